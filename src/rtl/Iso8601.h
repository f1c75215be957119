// The ISO 8601 reader: a date, or a date and a time with an optional offset, to a TDateTime.
//
// The text is cut at its first 'T': the date before it, the time after it; without 'T' the time
// is midnight. Accepted:
//   date    YYYY-MM-DD, YYYYMMDD, YYYY-MM (day 1), YYYY (1 January), YYYY-DDD and YYYYDDD (ordinal
//           day); a leading '-' is dropped; years 0001 to 9999. Week dates are not read.
//   time    hh:mm:ss, hhmmss, hh:mm, hhmm or hh; after the seconds an optional fraction of a
//           second after '.' or ',' (any number of digits, rounded to the nearest millisecond).
//           Hour 24 is midnight of the next day and is taken only with zero minutes, seconds
//           and fraction (24, 24:00, 24:00:00.000); second 60 is the first second of the next
//           minute (23:59:60 is the next day).
//   offset  'Z', or '+' or '-' followed by hh, hh:mm or hhmm (hours 00 to 23, minutes 00 to 59).
// A text that fails raises EDateTimeException with the whole text in the message: "Invalid date
// string: %s" for the date (fewer than four characters included), "Invalid time string: %s" for
// the time, "Invalid time Offset string: %s" for the offset. A result outside the calendar,
// 0001-01-01 00:00:00.000 to 9999-12-31 23:59:59.999 (an offset, hour 24, second 60 or a rounded
// fraction can carry a date at either end past it), is an invalid date.
//
// With AReturnUTC the offset is taken away, giving the same instant in UTC (a text without one is
// taken as written); the machine's time zone plays no part. Without AReturnUTC that UTC instant
// (a text without an offset again taken as UTC) is turned into the machine's local time.
#pragma once

#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"

namespace rtl {

RTL_DECLARE_EXCEPTION(EDateTimeException, Exception);

TDateTime ISO8601ToDate(StringView AISODate, bool AReturnUTC = true);
// As above, answering false instead of raising; Value is written only on success.
bool TryISO8601ToDate(StringView AISODate, TDateTime& Value, bool AReturnUTC = true);

} // namespace rtl
