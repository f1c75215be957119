// Date-time values: TDateTime, TDate and TTime, their calendar parts and their text form.
//
// A date-time is a double counting days from 1899-12-30 00:00: the whole part is the day, the
// fraction the time of day (0.5 is noon). Before that day the whole part is negative and the
// fraction still counts forward from midnight, with the sign of the whole: 1899-12-29 06:00 is
// -1.25. Dates run from 0001-01-01 to 9999-12-31. Parts are decoded to the nearest millisecond.
#pragma once

#include "rtl/FormatSettings.h"
#include "rtl/Strings.h"

#include <compare>
#include <cstdint>

namespace rtl {

namespace detail {

// The common shape of the three date-time types; each is a distinct type over one double.
template <class Self> class TDateTimeValue {
public:
    constexpr TDateTimeValue() noexcept = default;
    constexpr explicit TDateTimeValue(double value) noexcept : FValue(value) {}

    // The days since 1899-12-30 as a double.
    constexpr double Value() const noexcept { return FValue; }
    constexpr explicit operator double() const noexcept { return FValue; }

    friend constexpr bool operator==(Self a, Self b) noexcept { return a.Value() == b.Value(); }
    friend constexpr auto operator<=>(Self a, Self b) noexcept { return a.Value() <=> b.Value(); }

private:
    double FValue = 0;
};

} // namespace detail

class TDateTime : public detail::TDateTimeValue<TDateTime> {
public:
    using TDateTimeValue::TDateTimeValue;
};

class TDate : public detail::TDateTimeValue<TDate> {
public:
    using TDateTimeValue::TDateTimeValue;
};

class TTime : public detail::TDateTimeValue<TTime> {
public:
    using TDateTimeValue::TDateTimeValue;
};

inline constexpr int64_t kMSecsPerDay = 86400000;
// Days from 1899-12-30 to 1970-01-01, where the C library's time_t counts from.
inline constexpr int64_t kUnixEpochDays = 25569;

// The calendar parts of a date-time.
struct TDateTimeParts {
    int32_t Year = 0, Month = 0, Day = 0;
    int32_t Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
    int32_t DayOfWeek = 0; // 0 is Sunday
    int32_t DayOfYear = 0; // 1 is 1 January
};

bool IsLeapYear(int32_t year) noexcept;
int32_t DaysInMonth(int32_t year, int32_t month) noexcept;

// Days from 1899-12-30 to the given day of the proleptic Gregorian calendar (no range check).
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day) noexcept;

// Milliseconds from 1899-12-30 00:00 to a date-time and back, following the sign convention
// above; the conversion to milliseconds rounds to the nearest one.
int64_t DateTimeToMSecs(TDateTime value) noexcept;
TDateTime MSecsToDateTime(int64_t msecs) noexcept;

// Date 0001-01-01 to 9999-12-31, hour 0 to 23, minute and second 0 to 59, milli 0 to 999;
// false for anything else.
bool TryEncodeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                       int32_t milli, TDateTime& value) noexcept;
// As above; invalid parts raise EConvertError "Invalid argument to date encode".
TDateTime EncodeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                         int32_t second = 0, int32_t milli = 0);

TDateTimeParts DecodeDateTime(TDateTime value) noexcept;

// The user's short date format, a blank and the long time format; the time is left out when the
// value decodes to 00:00:00.000. The patterns are strftime patterns, written in the locale named
// by the settings (the "C" locale when that one is not installed); a locale whose character set
// is not UTF-8 may give U+FFFD for its non-ASCII characters.
String DateTimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());

} // namespace rtl
