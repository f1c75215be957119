// The ISO 8601 reader. Every part is turned into milliseconds from 1899-12-30 00:00 first, so that
// hour 24, second 60 and offsets that cross midnight all carry over by plain addition.
#include "rtl/Iso8601.h"

#include "rtl/Format.h"
#include "rtl/Messages.h"

#include <ctime>

namespace rtl {

namespace {

enum class TIsoError { None, Date, Time, Offset };

// The first and the last millisecond of the calendar, 0001-01-01 00:00:00.000 and
// 9999-12-31 23:59:59.999, from 1899-12-30.
const int64_t kFirstInstant = DaysFromCivil(1, 1, 1) * kMSecsPerDay;
const int64_t kLastInstant = (DaysFromCivil(9999, 12, 31) + 1) * kMSecsPerDay - 1;

// Reads exactly `count` decimal digits at `pos`.
bool ReadDigits(StringView s, size_t& pos, size_t count, int32_t& value) {
    if (pos + count > s.size()) return false;
    int32_t v = 0;
    for (size_t i = 0; i < count; ++i) {
        const char16_t c = s[pos + i];
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    pos += count;
    value = v;
    return true;
}

bool IsDigits(StringView s) {
    for (char16_t c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

int32_t TwoDigits(StringView s, size_t at) { return (s[at] - u'0') * 10 + (s[at + 1] - u'0'); }

// The date part: days from 1899-12-30.
bool ReadDate(StringView s, int64_t& days) {
    if (!s.empty() && s[0] == u'-') s.remove_prefix(1);
    size_t pos = 0;
    int32_t year;
    if (!ReadDigits(s, pos, 4, year) || year < 1) return false;
    StringView rest = s.substr(4);
    const bool extended = !rest.empty() && rest[0] == u'-';
    if (extended) rest.remove_prefix(1);
    int32_t month = 1, day = 1;
    if (rest.size() == 3 && IsDigits(rest)) { // YYYY-DDD, YYYYDDD
        const int32_t ordinal = (rest[0] - u'0') * 100 + TwoDigits(rest, 1);
        if (ordinal < 1 || ordinal > (IsLeapYear(year) ? 366 : 365)) return false;
        days = DaysFromCivil(year, 1, 1) + ordinal - 1;
        return true;
    }
    if (extended && rest.size() == 2 && IsDigits(rest)) { // YYYY-MM
        month = TwoDigits(rest, 0);
    } else if (extended && rest.size() == 5 && rest[2] == u'-' && IsDigits(rest.substr(0, 2)) &&
               IsDigits(rest.substr(3))) { // YYYY-MM-DD
        month = TwoDigits(rest, 0);
        day = TwoDigits(rest, 3);
    } else if (!extended && rest.size() == 4 && IsDigits(rest)) { // YYYYMMDD
        month = TwoDigits(rest, 0);
        day = TwoDigits(rest, 2);
    } else if (extended || !rest.empty()) { // anything but YYYY alone
        return false;
    }
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    days = DaysFromCivil(year, month, day);
    return true;
}

// The time part with its offset: milliseconds of the day (up to 24:00:00.000 and a minute
// beyond it for second 60) and the offset in milliseconds, east of UTC positive.
TIsoError ReadTime(StringView s, int64_t& msecs, int64_t& offset) {
    size_t pos = 0;
    int32_t hour, minute = 0, second = 0, fraction = 0;
    bool hasSeconds = false;
    if (!ReadDigits(s, pos, 2, hour)) return TIsoError::Time;
    const bool extended = pos < s.size() && s[pos] == u':';
    if (extended) {
        ++pos;
        if (!ReadDigits(s, pos, 2, minute)) return TIsoError::Time;
        if (pos < s.size() && s[pos] == u':') {
            ++pos;
            if (!ReadDigits(s, pos, 2, second)) return TIsoError::Time;
            hasSeconds = true;
        }
    } else if (ReadDigits(s, pos, 2, minute)) {
        hasSeconds = ReadDigits(s, pos, 2, second);
    }
    if (hasSeconds && pos < s.size() && (s[pos] == u'.' || s[pos] == u',')) {
        ++pos;
        const size_t first = pos;
        int32_t scaled = 0; // the first four digits, as ten-thousandths
        for (; pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9'; ++pos)
            if (pos - first < 4) scaled = scaled * 10 + (s[pos] - u'0');
        if (pos == first) return TIsoError::Time;
        for (size_t n = pos - first; n < 4; ++n) scaled *= 10;
        fraction = (scaled + 5) / 10; // to the nearest millisecond, half up
    }
    if (hour > 24 || minute > 59 || second > 60) return TIsoError::Time;
    if (hour == 24 && (minute != 0 || second != 0 || fraction != 0)) return TIsoError::Time;
    msecs = ((int64_t{hour} * 60 + minute) * 60 + second) * 1000 + fraction;

    offset = 0;
    if (pos == s.size()) return TIsoError::None;
    if (s[pos] == u'Z') return pos + 1 == s.size() ? TIsoError::None : TIsoError::Offset;
    if (s[pos] != u'+' && s[pos] != u'-') return TIsoError::Time;
    const int64_t sign = s[pos] == u'-' ? -1 : 1;
    ++pos;
    int32_t offHours, offMinutes = 0;
    if (!ReadDigits(s, pos, 2, offHours)) return TIsoError::Offset;
    if (pos < s.size()) {
        if (s[pos] == u':') ++pos;
        if (!ReadDigits(s, pos, 2, offMinutes) || pos != s.size()) return TIsoError::Offset;
    }
    if (offHours > 23 || offMinutes > 59) return TIsoError::Offset;
    offset = sign * (int64_t{offHours} * 60 + offMinutes) * 60000;
    return TIsoError::None;
}

// The UTC instant in milliseconds from 1899-12-30, to the same instant in local time.
int64_t UtcToLocal(int64_t msecs) {
    const int64_t ms = msecs - kUnixEpochDays * kMSecsPerDay; // from 1970-01-01
    const int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return msecs;
    const int64_t days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const int64_t secOfDay = (int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + local.tm_sec;
    return days * kMSecsPerDay + secOfDay * 1000 + (ms - secs * 1000);
}

TIsoError ReadIso8601(StringView text, bool returnUTC, TDateTime& value) {
    const size_t t = text.find(u'T');
    const StringView datePart = t == StringView::npos ? text : text.substr(0, t);
    int64_t days;
    if (datePart.size() < 4 || !ReadDate(datePart, days)) return TIsoError::Date;
    int64_t msecs = 0, offset = 0;
    if (t != StringView::npos)
        if (const TIsoError e = ReadTime(text.substr(t + 1), msecs, offset); e != TIsoError::None) return e;
    int64_t instant = days * kMSecsPerDay + msecs - offset;
    if (!returnUTC) instant = UtcToLocal(instant);
    // An offset, hour 24, second 60 or a fraction rounded up can carry a date at either end of
    // the calendar beyond it; such a result is no date of the calendar.
    if (instant < kFirstInstant || instant > kLastInstant) return TIsoError::Date;
    value = MSecsToDateTime(instant);
    return TIsoError::None;
}

} // namespace

bool TryISO8601ToDate(StringView AISODate, TDateTime& Value, bool AReturnUTC) {
    return ReadIso8601(AISODate, AReturnUTC, Value) == TIsoError::None;
}

TDateTime ISO8601ToDate(StringView AISODate, bool AReturnUTC) {
    TDateTime v;
    switch (ReadIso8601(AISODate, AReturnUTC, v)) {
    case TIsoError::None: return v;
    case TIsoError::Date: throw EDateTimeException(Format(SInvalidDateString, {AISODate}));
    case TIsoError::Time: throw EDateTimeException(Format(SInvalidTimeString, {AISODate}));
    case TIsoError::Offset: break;
    }
    throw EDateTimeException(Format(SInvalidOffsetString, {AISODate}));
}

} // namespace rtl
