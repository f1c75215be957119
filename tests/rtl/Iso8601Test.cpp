// The ISO 8601 reader: the forms it takes, offsets, hour 24, second 60, and its three errors.
#include "rtl/Iso8601.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The parts of a date-time as "YYYY-MM-DD hh:mm:ss.zzz".
std::string Show(rtl::TDateTime v) {
    // Decoding first makes the comparison one of whole milliseconds, free of the rounding in the
    // underlying floating-point number.
    const rtl::TDateTimeParts p = rtl::DecodeDateTime(v);
    char buf[40];
    // Four-digit years give 23 characters, well within the buffer, and snprintf cuts off anything
    // longer.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute, p.Second, p.MilliSecond);
    return buf;
}

// An offset is subtracted to reach UTC: 09:23:20+08:00 becomes 01:23:20, and 05:00+05:30 falls on
// the evening before. Text without an offset is taken as UTC already. The number of digits selects
// the date form: 2010290 is year and day of year, 20101017 is year, month and day. Fractions are
// rounded to milliseconds, so .123456 gives .123 while .9996 carries into the next second.
TEST(Iso8601, ReadsDatesTimesAndOffsetsToUtc) {
    const struct {
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u"2010-10-17T01:23:20", "2010-10-17 01:23:20.000"},
        {u"2010-10-17T09:23:20+08:00", "2010-10-17 01:23:20.000"},
        {u"2010-10-17T09:23:20+0800", "2010-10-17 01:23:20.000"},
        {u"2010-10-17T09:23:20+08", "2010-10-17 01:23:20.000"},
        {u"2010-10-16T20:23:20-05:00", "2010-10-17 01:23:20.000"},
        {u"2010-10-17T01:23:20Z", "2010-10-17 01:23:20.000"},
        {u"2010-10-17T05:00:00+05:30", "2010-10-16 23:30:00.000"}, // the offset crosses midnight
        {u"2010-12-31T23:00:00-01:00", "2011-01-01 00:00:00.000"},
        {u"20101017T012320", "2010-10-17 01:23:20.000"},
        {u"20101017T012320+0800", "2010-10-16 17:23:20.000"},
        {u"2010-10-17", "2010-10-17 00:00:00.000"},
        {u"20101017", "2010-10-17 00:00:00.000"},
        {u"-2010-10-17", "2010-10-17 00:00:00.000"}, // a leading '-' is dropped
        {u"2010-10", "2010-10-01 00:00:00.000"},
        {u"2010", "2010-01-01 00:00:00.000"},
        {u"2012-060", "2012-02-29 00:00:00.000"},
        {u"2010290", "2010-10-17 00:00:00.000"},
        {u"2010-10-17T01:23", "2010-10-17 01:23:00.000"},
        {u"2010-10-17T01", "2010-10-17 01:00:00.000"},
        {u"2010-10-17T01:23:20.5", "2010-10-17 01:23:20.500"},
        {u"2010-10-17T01:23:20.123456", "2010-10-17 01:23:20.123"},
        {u"2010-10-17T01:23:20.9996", "2010-10-17 01:23:21.000"},
        {u"2010-10-17T01:23:20,25+01:00", "2010-10-17 00:23:20.250"},
        {u"2010-10-17T24:00:00", "2010-10-18 00:00:00.000"},
        {u"2010-12-31T24:00", "2011-01-01 00:00:00.000"},
        {u"2010-10-17T01:23:60", "2010-10-17 01:24:00.000"},
        {u"2016-12-31T23:59:60Z", "2017-01-01 00:00:00.000"},
        {u"2016-12-31T23:59:60.5", "2017-01-01 00:00:00.500"},
        {u"1899-12-29T06:00:00", "1899-12-29 06:00:00.000"},
        // the first and the last millisecond of the calendar, also reached through an offset
        {u"0001-01-01T00:00:00", "0001-01-01 00:00:00.000"},
        {u"0001-01-01T00:00:00-00:01", "0001-01-01 00:01:00.000"},
        {u"9999-12-31T23:59:59.999", "9999-12-31 23:59:59.999"},
        {u"9999-12-31T23:59:59.9994", "9999-12-31 23:59:59.999"},
        {u"9999-12-31T23:59:59.999+00:00", "9999-12-31 23:59:59.999"},
        {u"9999-12-31T12:00+12:00", "9999-12-31 00:00:00.000"},
    };
    // The second argument asks for the result in UTC, so the expected texts hold in any zone.
    for (const auto& c : cases)
        EXPECT_EQ(Show(rtl::ISO8601ToDate(c.text, true)), c.expected) << rtl::Utf8Encode(c.text);
}

TEST(Iso8601, ValueIsTheDateTimeNumber) {
    // 40468 is the day number of 2010-10-17 and 01:23:20 is 5000 seconds. This fraction has no
    // exact binary form, hence the tolerance; -1.25 below has one.
    EXPECT_NEAR(rtl::ISO8601ToDate(u"2010-10-17T01:23:20").Value(), 40468 + 5000.0 / 86400, 1e-9);
    EXPECT_DOUBLE_EQ(rtl::ISO8601ToDate(u"1899-12-29T06:00").Value(), -1.25);
}

// The error names the part that failed: date, time or offset. A result outside years 1 to 9999
// counts as a date error even when the time or the offset pushed it there, as with
// 9999-12-31T24:00. Hour 24 is accepted only as exactly 24:00:00, so 24:00:01 is a time error. A
// space instead of T leaves the date with extra text and is a date error too.
TEST(Iso8601, RaisesOneOfThreeErrorsWithTheWholeText) {
    const struct {
        const char16_t* text;
        const char16_t* message;
    } cases[] = {
        {u"1", u"Invalid date string: 1"},
        {u"", u"Invalid date string: "},
        {u"201", u"Invalid date string: 201"},
        {u"2010-13-01", u"Invalid date string: 2010-13-01"},
        {u"2011-02-29", u"Invalid date string: 2011-02-29"},
        {u"2010-10-17x", u"Invalid date string: 2010-10-17x"},
        {u"2010/10/17", u"Invalid date string: 2010/10/17"},
        {u"2010-1017", u"Invalid date string: 2010-1017"},
        {u"201010", u"Invalid date string: 201010"},
        {u"0000-01-01", u"Invalid date string: 0000-01-01"},
        {u"2010-367", u"Invalid date string: 2010-367"},
        {u"2010-10-17 01:23:20", u"Invalid date string: 2010-10-17 01:23:20"},
        // a result beyond either end of the calendar
        {u"9999-12-31T12:00-23:00", u"Invalid date string: 9999-12-31T12:00-23:00"},
        {u"0001-01-01T00:00:00+00:01", u"Invalid date string: 0001-01-01T00:00:00+00:01"},
        {u"9999-12-31T23:59:59.9995", u"Invalid date string: 9999-12-31T23:59:59.9995"},
        {u"9999-12-31T23:59:59.9999", u"Invalid date string: 9999-12-31T23:59:59.9999"},
        {u"9999-12-31T24:00", u"Invalid date string: 9999-12-31T24:00"},
        {u"9999-12-31T23:59:60", u"Invalid date string: 9999-12-31T23:59:60"},
        {u"2010-10-17T", u"Invalid time string: 2010-10-17T"},
        {u"2010-10-17T1:23:20", u"Invalid time string: 2010-10-17T1:23:20"},
        {u"2010-10-17T25:00:00", u"Invalid time string: 2010-10-17T25:00:00"},
        {u"2010-10-17T24:00:01", u"Invalid time string: 2010-10-17T24:00:01"},
        {u"2010-10-17T01:60:00", u"Invalid time string: 2010-10-17T01:60:00"},
        {u"2010-10-17T01:23:61", u"Invalid time string: 2010-10-17T01:23:61"},
        {u"2010-10-17T01:23.5", u"Invalid time string: 2010-10-17T01:23.5"},
        {u"2010-10-17T01:23:20.", u"Invalid time string: 2010-10-17T01:23:20."},
        {u"2010-10-17T01:23:20x", u"Invalid time string: 2010-10-17T01:23:20x"},
        {u"2010-10-17T01:2320", u"Invalid time string: 2010-10-17T01:2320"},
        {u"2010-10-17T01:23:20+8", u"Invalid time Offset string: 2010-10-17T01:23:20+8"},
        {u"2010-10-17T01:23:20+08:0", u"Invalid time Offset string: 2010-10-17T01:23:20+08:0"},
        {u"2010-10-17T01:23:20+24:00", u"Invalid time Offset string: 2010-10-17T01:23:20+24:00"},
        {u"2010-10-17T01:23:20+08:60", u"Invalid time Offset string: 2010-10-17T01:23:20+08:60"},
        {u"2010-10-17T01:23:20+08:00x", u"Invalid time Offset string: 2010-10-17T01:23:20+08:00x"},
        {u"2010-10-17T01:23:20Z+01", u"Invalid time Offset string: 2010-10-17T01:23:20Z+01"},
    };
    for (const auto& c : cases) {
        try {
            rtl::ISO8601ToDate(c.text);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no exception for " << rtl::Utf8Encode(c.text);
        } catch (const rtl::EDateTimeException& e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.ClassName(), u"EDateTimeException");
        }
        // The variant that reports by its return value must refuse the same texts and leave the 42
        // in place.
        rtl::TDateTime untouched(42);
        EXPECT_FALSE(rtl::TryISO8601ToDate(c.text, untouched));
        EXPECT_EQ(untouched.Value(), 42);
    }
}

// The UTC result never depends on the machine's zone; the local one does.
TEST(Iso8601, LocalResultFollowsTheMachinesZone) {
    const char* saved = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer that getenv returned. From then
    // on the pointer serves only to tell an unset variable from an empty one.
    const std::string savedValue = saved != nullptr ? saved : "";
    setenv("TZ", "UTC-08", 1); // POSIX: eight hours east of UTC
    // Makes the C library take up the changed variable before any local time is computed.
    tzset();
    EXPECT_EQ(Show(rtl::ISO8601ToDate(u"2010-10-17T01:23:20", true)), "2010-10-17 01:23:20.000");
    EXPECT_EQ(Show(rtl::ISO8601ToDate(u"2010-10-17T01:23:20.250", false)), "2010-10-17 09:23:20.250");
    // The text's own offset is applied first, giving 03:23:20 UTC, and the machine's eight hours
    // are added after that.
    EXPECT_EQ(Show(rtl::ISO8601ToDate(u"2010-10-17T01:23:20-02:00", false)), "2010-10-17 11:23:20.000");
    // The calendar's ends apply to the local result.
    rtl::TDateTime v;
    // Eight hours later it is already the year 10000 locally, so the local result is refused,
    // while the same text in UTC on the next line is fine.
    EXPECT_FALSE(rtl::TryISO8601ToDate(u"9999-12-31T20:00:00Z", v, false));
    EXPECT_EQ(Show(rtl::ISO8601ToDate(u"9999-12-31T20:00:00Z", true)), "9999-12-31 20:00:00.000");
    // In UTC this moment lies an hour before the calendar begins, but locally it is 07:00 on the
    // first day. Only the requested result is held to the limits, not the UTC value on the way;
    // asking for UTC below therefore fails.
    EXPECT_EQ(Show(rtl::ISO8601ToDate(u"0001-01-01T00:00:00+01:00", false)), "0001-01-01 07:00:00.000");
    EXPECT_FALSE(rtl::TryISO8601ToDate(u"0001-01-01T00:00:00+01:00", v, true));
    // A variable that was unset before is removed again, since an empty TZ is not the same as
    // none.
    if (saved != nullptr)
        setenv("TZ", savedValue.c_str(), 1);
    else
        unsetenv("TZ");
    // Without this second call the C library could keep the test's zone for the tests that run
    // later in the same process.
    tzset();
}

} // namespace
