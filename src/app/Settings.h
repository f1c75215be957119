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
#include "web/WebBackend.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A settings file that cannot be read or holds a fault, or an unknown name or a bad value. The
// message names the file and the line, or the --set argument; it never shows a secret's value.
RTL_DECLARE_EXCEPTION(ESettingsError, rtl::Exception);

// Every setting the program knows. Adding one: a name here and its row in kSettingInfos.
enum class TSetting : uint8_t {
    Database,
    IpLocationHost,
    IpLocationAddress,
    WeatherHost,
    WeatherAccessKey,
    ParcelTrackingHost,
    HttpConnectTimeout,
    HttpTimeout,
    Language,
};
inline constexpr size_t kSettingCount = static_cast<size_t>(TSetting::Language) + 1;

// How a setting's text is checked when it is set: what it accepts, and what the message says it
// must be ("HttpTimeout must be a whole number of seconds from 1 to 2147483647, not 'x'").
struct TSettingParser {
    bool (*Accepts)(std::u16string_view Text) noexcept;
    std::string_view Expected; // empty: any text (checked where it is used)
};
bool AcceptsAnyText(std::u16string_view Text) noexcept;
// A whole number of seconds, 1 to 2147483647.
bool AcceptsSeconds(std::u16string_view Text) noexcept;
inline constexpr TSettingParser kAnyText{AcceptsAnyText, {}};
inline constexpr TSettingParser kSeconds{AcceptsSeconds, "a whole number of seconds from 1 to 2147483647"};
// zh or en.
bool AcceptsLanguage(std::u16string_view Text) noexcept;
inline constexpr TSettingParser kLanguage{AcceptsLanguage, "zh or en"};

namespace detail {
// A number's decimal text at compile time, so that a default the program holds as a number (the
// web layer's time-outs) stands once.
template <int32_t N> struct TDecimalText {
    static_assert(N >= 0);
    static constexpr size_t Length = [] {
        size_t n = 1;
        for (int32_t v = N; v >= 10; v /= 10) ++n;
        return n;
    }();
    static constexpr std::array<char16_t, Length> Digits = [] {
        std::array<char16_t, Length> d{};
        int32_t v = N;
        for (size_t i = Length; i-- > 0; v /= 10) d[i] = static_cast<char16_t>(u'0' + v % 10);
        return d;
    }();
    static constexpr std::u16string_view Text{Digits.data(), Length};
};
} // namespace detail

struct TSettingInfo {
    TSetting Id;
    std::u16string_view Name;
    std::u16string_view Default;
    TSettingParser Parser;
    bool Secret;           // its value is never shown: not in messages, help or logs
    std::string_view Help; // one line for json-primer --help
};

// Every setting the program knows, in the order of TSetting, with its default.
inline constexpr TSettingInfo kSettingInfos[] = {
    {TSetting::Database, u"Database", u"", kAnyText, false,
     "the dataset screen's database: a SQLite file, an .mdb/.accdb file or odbc:CONNECTION "
     "(empty: data.db beside the program or in its installation's share/json-primer)"},
    {TSetting::IpLocationHost, u"IpLocationHost", u"", kAnyText, false,
     "IP location service, scheme://host[:port] (empty: the bundled sample service)"},
    {TSetting::IpLocationAddress, u"IpLocationAddress", u"203.0.113.8", kAnyText, false,
     "the IP address the IP location asks about"},
    {TSetting::WeatherHost, u"WeatherHost", u"", kAnyText, false,
     "weather service (empty: the bundled sample service)"},
    {TSetting::WeatherAccessKey, u"WeatherAccessKey", u"", kAnyText, true,
     "the weather service's access key (a secret)"},
    {TSetting::ParcelTrackingHost, u"ParcelTrackingHost", u"", kAnyText, false,
     "parcel tracking service (empty: the bundled sample service)"},
    {TSetting::HttpConnectTimeout, u"HttpConnectTimeout",
     detail::TDecimalText<web::kDefaultConnectTimeout>::Text, kSeconds, false,
     "seconds to wait for a connection"},
    {TSetting::HttpTimeout, u"HttpTimeout", detail::TDecimalText<web::kDefaultTimeout>::Text, kSeconds, false,
     "seconds a whole web request may take"},
    {TSetting::Language, u"Language", u"zh", kLanguage, false,
     "the window's language: zh (its texts as designed) or en (captions, labels and buttons in English)"},
};
// A setting added to TSetting without its row, or rows out of order, does not compile.
static_assert(std::size(kSettingInfos) == kSettingCount, "every setting has its row");
static_assert(
    [] {
        for (size_t i = 0; i < std::size(kSettingInfos); ++i)
            if (static_cast<size_t>(kSettingInfos[i].Id) != i) return false;
        return true;
    }(),
    "the rows stand in the order of TSetting");

// The entry of a setting, and of a known name or absent.
constexpr const TSettingInfo& SettingInfo(TSetting Setting) noexcept {
    return kSettingInfos[static_cast<size_t>(Setting)];
}
const TSettingInfo* FindSetting(std::u16string_view Name) noexcept;

// One value per known setting.
class TSettings {
public:
    // Every setting at its default.
    TSettings();

    const rtl::String& Value(TSetting Setting) const noexcept {
        return FValues[static_cast<size_t>(Setting)];
    }
    // A setting parsed as seconds (checked when it was set).
    int32_t Seconds(TSetting Setting) const;
    // Sets a setting after checking its value; raises ESettingsError with Where (the file and
    // line, or the --set argument) in front of the message.
    void Set(TSetting Setting, rtl::String Value, std::string_view Where = {});
    // The same by the setting's name, as the file and --set give it; an unknown name raises
    // ESettingsError (naming a known one that differs only in letter case).
    void Set(std::u16string_view Name, rtl::String Value, std::string_view Where = {});

private:
    std::array<rtl::String, kSettingCount> FValues;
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
