// The program's settings: the table of known names with their defaults, the settings file, the
// overrides given with --set, and the settings of the running program that the screens read.
//
// The file is UTF-8 text of NAME = VALUE lines (spaces around both trimmed; the value is the rest
// of the line as it stands, `;` and `#` included, since connection strings hold them). A line
// that is empty or starts with `#` or `;` is a comment. There are no [sections]: the names are
// few and flat. A name set twice is an error, since one of the two lines would be ignored
// unseen; with --set the last one counts, as on any command line. Nothing ever writes the file.
#pragma once

#include "rtl/Exceptions.h"
#include "rtl/Strings.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A settings file that cannot be read or holds a fault, or an unknown name or a bad value. The
// message names the file and the line, or the --set argument; it never shows a secret's value.
RTL_DECLARE_EXCEPTION(ESettingsError, rtl::Exception);

enum class TSettingKind : uint8_t {
    Text,     // any text, checked where it is used
    Seconds,  // a whole number of seconds, 1 to 2147483647, checked when the settings load
    Language, // zh or en, checked when the settings load
};

struct TSettingInfo {
    std::u16string_view Name;
    std::u16string_view Default;
    TSettingKind Kind;
    bool Secret;           // its value is never shown: not in messages, help or logs
    std::string_view Help; // one line for json-primer --help
};

// Every setting the program knows, with its default.
inline constexpr TSettingInfo kSettingInfos[] = {
    {u"Database", u"", TSettingKind::Text, false,
     "the dataset screen's database: a SQLite file, an .mdb/.accdb file or odbc:CONNECTION "
     "(empty: data.db beside the program or in its installation's share/json-primer)"},
    {u"IpLocationHost", u"", TSettingKind::Text, false,
     "IP location service, scheme://host[:port] (empty: the bundled sample service)"},
    {u"IpLocationAddress", u"203.0.113.8", TSettingKind::Text, false,
     "the IP address the IP location asks about"},
    {u"WeatherHost", u"", TSettingKind::Text, false, "weather service (empty: the bundled sample service)"},
    {u"WeatherAccessKey", u"", TSettingKind::Text, true, "the weather service's access key (a secret)"},
    {u"ParcelTrackingHost", u"", TSettingKind::Text, false,
     "parcel tracking service (empty: the bundled sample service)"},
    {u"HttpConnectTimeout", u"10", TSettingKind::Seconds, false, "seconds to wait for a connection"},
    {u"HttpTimeout", u"30", TSettingKind::Seconds, false, "seconds a whole web request may take"},
    {u"Language", u"zh", TSettingKind::Language, false,
     "the window's language: zh (its texts as designed) or en (captions, labels and buttons in English)"},
};

// The entry of a known name, or absent.
const TSettingInfo* FindSetting(std::u16string_view Name) noexcept;

// One value per known setting.
class TSettings {
public:
    // Every setting at its default.
    TSettings();

    // The value of a known setting; raises ESettingsError for a name not in the table.
    rtl::String Value(std::u16string_view Name) const;
    // A Seconds setting as a number (checked when it was set).
    int32_t Seconds(std::u16string_view Name) const;
    // Sets a known setting after checking its value; raises ESettingsError with Where (the file
    // and line, or the --set argument) in front of the message.
    void Set(std::u16string_view Name, rtl::String Value, std::string_view Where = {});

private:
    std::array<rtl::String, std::size(kSettingInfos)> FValues;
};

// The file the settings are read from: $JSON_PRIMER_SETTINGS when set, else
// $XDG_CONFIG_HOME/json-primer/settings.ini (an absolute XDG_CONFIG_HOME only), else
// $HOME/.config/json-primer/settings.ini; empty when none of them is set.
std::string SettingsFilePath();

// Reads the lines of a settings file's Text on top of Settings; Source names the file in messages.
void ReadSettingsText(TSettings& Settings, std::string_view Text, const std::string& Source);

// The defaults, then the settings file (a missing file at the usual place is no error; a file
// named by JSON_PRIMER_SETTINGS must exist), then each NAME=VALUE of Overrides in order.
TSettings LoadSettings(std::span<const std::string> Overrides);

// The settings of the running program: the defaults until a command that uses them sets them at
// start-up (SetSettings). The screens read them here.
const TSettings& Settings();
void SetSettings(const TSettings& Settings);

} // namespace app
