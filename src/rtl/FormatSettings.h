// Format settings: the user's, read from the process locale, and the invariant one.
#pragma once

#include "rtl/Strings.h"

namespace rtl {

struct TFormatSettings {
    Char DecimalSeparator = u'.';
    Char ThousandSeparator = u',';
    // Date and time patterns in the C library's strftime notation, as the locale gives them
    // ("%m/%d/%y", "%H:%M:%S"); used with the locale named by LocaleName.
    String ShortDateFormat = u"%m/%d/%y";
    String LongTimeFormat = u"%H:%M:%S";
    // The locale the settings were read from ("C" for the invariant settings).
    std::string LocaleName = "C";

    // "." and ",", the C locale's date and time patterns.
    static TFormatSettings Invariant() { return TFormatSettings(); }
    // Reads the settings of a locale; "" is the locale the environment selects (LC_ALL,
    // LC_NUMERIC, LC_TIME, LANG). A locale that is not installed gives the invariant settings.
    static TFormatSettings FromLocale(const std::string& name);
};

// The process-wide user settings, read from the environment's locale on first use. The program
// only reads them; tests replace them (see TFormatSettingsOverride).
TFormatSettings& FormatSettings();

// Replaces the user settings for the lifetime of the object (tests use it for a decimal comma).
class TFormatSettingsOverride {
public:
    explicit TFormatSettingsOverride(const TFormatSettings& replacement) : FSaved(FormatSettings()) {
        FormatSettings() = replacement;
    }
    ~TFormatSettingsOverride() { FormatSettings() = FSaved; }
    TFormatSettingsOverride(const TFormatSettingsOverride&) = delete;
    TFormatSettingsOverride& operator=(const TFormatSettingsOverride&) = delete;

private:
    TFormatSettings FSaved;
};

} // namespace rtl
