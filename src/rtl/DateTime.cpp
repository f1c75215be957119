// Date-time arithmetic over a linear count of milliseconds, and the date-time text of a locale.
#include "rtl/DateTime.h"

#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
#include "rtl/Utf8.h"

#include <locale.h>

#include <clocale>
#include <cmath>
#include <ctime>
#include <memory>

namespace rtl {

namespace {

// Days of the day 1-1-0001 and 31-12-9999, from 1899-12-30; decoding keeps within these, give or
// take a day, so that a stray value never overflows the calendar arithmetic.
constexpr int64_t kMinDays = -693594;
// Lies one day past 9999-12-31, just as the lower bound lies one day before 0001-01-01, so a
// clamped value can decode to year 0 or year 10000.
constexpr int64_t kMaxDays = 2958466;

// Rounds towards negative infinity where plain division truncates towards zero: FloorDiv(-1, 400)
// is -1, not 0. Days before an epoch therefore land in the period below, and the remainder taken
// from it is never negative for a positive b.
constexpr int64_t FloorDiv(int64_t a, int64_t b) noexcept {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1970-01-01 of a proleptic Gregorian date (the era-based algorithm: the year is
// shifted to start in March so that the leap day comes last).
int64_t UnixDaysFromCivil(int64_t y, int64_t m, int64_t d) noexcept {
    // January and February count as months 10 and 11 of the previous year, so 1970-01-01 is
    // computed with y = 1969.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0; (153 * m + 2) / 5 gives the days before each month: 0
    // for March, 31 for April, 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01. For
    // 1970-01-01: era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Inverse of UnixDaysFromCivil.
void CivilFromUnixDays(int64_t z, int32_t& year, int32_t& month, int32_t& day) noexcept {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on the final day
    // of an era: doe 146096 gives 145999 / 365 = 399, where without it 146000 / 365 would give
    // year 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Lets a unique_ptr own the locale_t, so it is freed on every exit, including an exception while
// the text is built.
struct TLocaleDeleter {
    void operator()(locale_t loc) const noexcept { freelocale(loc); }
};
using TLocalePtr = std::unique_ptr<std::remove_pointer_t<locale_t>, TLocaleDeleter>;

TLocalePtr OpenLocale(const std::string& name) {
    locale_t loc = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return TLocalePtr(loc);
}

// strftime_l into a buffer that grows until the text fits (an empty result is then taken as it is).
String Strftime(const String& pattern, const std::tm& tm, locale_t loc) {
    if (pattern.empty()) return String();
    const std::string fmt = Utf8Encode(pattern);
    std::string buf(64 + fmt.size() * 4, '\0');
    for (;;) {
        // Zero means either that the buffer was too small or that the text is really empty, and
        // the two can't be told apart. The size limit below is what ends the loop for an empty
        // text.
        const size_t n = strftime_l(buf.data(), buf.size(), fmt.c_str(), &tm, loc);
        if (n > 0 || buf.size() >= 8192) return Utf8Decode(std::string_view(buf.data(), n));
        buf.resize(buf.size() * 2);
    }
}

} // namespace

bool IsLeapYear(int32_t year) noexcept { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int32_t DaysInMonth(int32_t year, int32_t month) noexcept {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; with 0 days, no day of such a month is valid.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day) noexcept {
    return UnixDaysFromCivil(year, month, day) + kUnixEpochDays;
}

int64_t DateTimeToMSecs(TDateTime value) noexcept {
    double v = value.Value();
    // NaN and infinities become 1899-12-30 00:00. This must precede the clamping, since NaN fails
    // both comparisons and would reach llround.
    if (!std::isfinite(v)) v = 0;
    if (v < static_cast<double>(kMinDays)) v = static_cast<double>(kMinDays);
    if (v > static_cast<double>(kMaxDays)) v = static_cast<double>(kMaxDays);
    if (v >= 0) return std::llround(v * static_cast<double>(kMSecsPerDay));
    // Negative: the whole part is the day, the fraction (taken positive) the time of day.
    const double whole = std::trunc(v);
    // For -1.25: whole is -1 and the fraction 0.25, so -86400000 + 21600000 = -64800000, which is
    // 06:00 on the day before the epoch. Values between -1 and 0 have whole part 0, so -0.25 gives
    // the same result as 0.25.
    return static_cast<int64_t>(whole) * kMSecsPerDay +
           std::llround((whole - v) * static_cast<double>(kMSecsPerDay));
}

TDateTime MSecsToDateTime(int64_t msecs) noexcept {
    const int64_t days = FloorDiv(msecs, kMSecsPerDay);
    const double time = static_cast<double>(msecs - days * kMSecsPerDay) / static_cast<double>(kMSecsPerDay);
    // The time is subtracted on negative days to follow the sign convention: -64800000 gives day
    // -1 and time 0.25, hence -1.25 and not -0.75.
    return TDateTime(days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time);
}

bool TryEncodeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                       int32_t milli, TDateTime& value) noexcept {
    // The month is checked before DaysInMonth is asked, and the leap year rule applies: 29
    // February 1900 is refused. A refused argument leaves `value` untouched.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || milli < 0 ||
        milli > 999)
        return false;
    const int64_t ms = ((int64_t{hour} * 60 + minute) * 60 + second) * 1000 + milli;
    value = MSecsToDateTime(DaysFromCivil(year, month, day) * kMSecsPerDay + ms);
    return true;
}

TDateTime EncodeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second, int32_t milli) {
    TDateTime v;
    if (!TryEncodeDateTime(year, month, day, hour, minute, second, milli, v))
        throw EConvertError(String(SDateEncodeError));
    return v;
}

TDateTimeParts DecodeDateTime(TDateTime value) noexcept {
    // Rounding to milliseconds comes before the split into day and time, so a time that rounds up
    // to 24:00 carries into the next date instead of giving hour 24.
    const int64_t ms = DateTimeToMSecs(value);
    const int64_t days = FloorDiv(ms, kMSecsPerDay);
    int64_t time = ms - days * kMSecsPerDay;
    TDateTimeParts p;
    CivilFromUnixDays(days - kUnixEpochDays, p.Year, p.Month, p.Day);
    p.MilliSecond = static_cast<int32_t>(time % 1000);
    time /= 1000;
    p.Second = static_cast<int32_t>(time % 60);
    time /= 60;
    p.Minute = static_cast<int32_t>(time % 60);
    p.Hour = static_cast<int32_t>(time / 60);
    // This is (days + 6) modulo 7, kept non-negative by FloorDiv: day 0 gives 6, day 1 gives 0
    // (Sunday), day -1 gives 5 (Friday).
    p.DayOfWeek = static_cast<int32_t>(days - 7 * FloorDiv(days + 6, 7) + 6); // 1899-12-30 was a Saturday
    // Needs p.Year, so it must follow CivilFromUnixDays.
    p.DayOfYear = static_cast<int32_t>(days - DaysFromCivil(p.Year, 1, 1) + 1);
    return p;
}

String DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
    const TDateTimeParts p = DecodeDateTime(value);
    std::tm tm{};
    // The C struct counts years from 1900, and months and days of the year from 0, unlike
    // TDateTimeParts.
    tm.tm_year = p.Year - 1900;
    tm.tm_mon = p.Month - 1;
    tm.tm_mday = p.Day;
    tm.tm_hour = p.Hour;
    tm.tm_min = p.Minute;
    tm.tm_sec = p.Second;
    tm.tm_wday = p.DayOfWeek;
    tm.tm_yday = p.DayOfYear - 1;
    // Held to the end of the function, because both Strftime calls borrow the raw handle.
    const TLocalePtr loc = OpenLocale(fs.LocaleName);
    String text = Strftime(fs.ShortDateFormat, tm, loc.get());
    // Milliseconds count here although std::tm can't carry them: half a second past midnight still
    // gets a time part.
    if (p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.MilliSecond != 0) {
        text.push_back(u' ');
        text += Strftime(fs.LongTimeFormat, tm, loc.get());
    }
    return text;
}

} // namespace rtl
