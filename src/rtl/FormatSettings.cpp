// Reading format settings out of the C library's locale data.
#include "rtl/FormatSettings.h"

#include "rtl/Utf8.h"

#include <langinfo.h>
#include <locale.h>

#include <clocale>
#include <cstdlib>

namespace rtl {

namespace {

// The first character of a locale item, or the fallback when the item is empty.
Char FirstChar(const char* item, Char fallback) {
    if (item == nullptr || *item == '\0') return fallback;
    const String s = Utf8Decode(item);
    return s.empty() ? fallback : s[0];
}

} // namespace

TFormatSettings TFormatSettings::FromLocale(const std::string& name) {
    TFormatSettings fs;
    locale_t loc = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return fs;
    fs.DecimalSeparator = FirstChar(nl_langinfo_l(RADIXCHAR, loc), u'.');
    // Locales without a grouping character still get one distinct from the decimal separator.
    fs.ThousandSeparator = FirstChar(nl_langinfo_l(THOUSEP, loc), fs.DecimalSeparator == u',' ? u'.' : u',');
    if (const char* d = nl_langinfo_l(D_FMT, loc); d != nullptr && *d != '\0')
        fs.ShortDateFormat = Utf8Decode(d);
    if (const char* t = nl_langinfo_l(T_FMT, loc); t != nullptr && *t != '\0')
        fs.LongTimeFormat = Utf8Decode(t);
    if (name.empty()) {
        // Record the name of the time category, which the date-time text is made with.
        const char* chosen = nullptr;
        for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
            const char* v = std::getenv(var);
            if (v != nullptr && *v != '\0') {
                chosen = v;
                break;
            }
        }
        fs.LocaleName = chosen != nullptr ? chosen : "C";
    } else {
        fs.LocaleName = name;
    }
    freelocale(loc);
    return fs;
}

TFormatSettings& FormatSettings() {
    static TFormatSettings settings = TFormatSettings::FromLocale("");
    return settings;
}

} // namespace rtl
