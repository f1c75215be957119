// Date-time numbers, their calendar parts and their text in the user's formats.
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using rtl::TDateTime;

// The whole part of the number counts days and the fraction is the time of day: 01:23:20 is 5000
// of 86400 seconds. Before day 0 the two parts are joined by magnitude, so 06:00 on day -1 is
// -1.25 and not -0.75. Each case is also decoded again to show that the parts survive the round
// trip.
TEST(DateTime, EncodesDaysFrom1899December30) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0},
        {1899, 12, 31, 0, 0, 0, 0, 1.0},
        {1900, 3, 1, 12, 0, 0, 0, 61.5}, // 1900 is no leap year
        {2010, 10, 17, 1, 23, 20, 0, 40468.0 + 5000.0 / 86400},
        {2000, 2, 29, 18, 0, 0, 0, 36585.75}, // 2000 is one
        {1899, 12, 29, 6, 0, 0, 0, -1.25},    // before day 0 the fraction keeps counting forward
        {1, 1, 1, 0, 0, 0, 0, -693593.0},
        {9999, 12, 31, 0, 0, 0, 0, 2958465.0},
    };
    for (const Case& c : cases) {
        const TDateTime v = rtl::EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        // The tolerance is in days and equals about 0.09 milliseconds, finer than the smallest
        // part that can be encoded.
        EXPECT_NEAR(v.Value(), c.expected, 1e-9) << c.y << '-' << c.mo << '-' << c.d;
        const rtl::TDateTimeParts p = rtl::DecodeDateTime(v);
        EXPECT_EQ(p.Year, c.y);
        EXPECT_EQ(p.Month, c.mo);
        EXPECT_EQ(p.Day, c.d);
        EXPECT_EQ(p.Hour, c.h);
        EXPECT_EQ(p.Minute, c.mi);
        EXPECT_EQ(p.Second, c.s);
    }
}

TEST(DateTime, DecodesWeekdayYearDayAndMilliseconds) {
    const rtl::TDateTimeParts p = rtl::DecodeDateTime(rtl::EncodeDateTime(2010, 10, 17, 23, 59, 59, 999));
    EXPECT_EQ(p.DayOfWeek, 0); // a Sunday
    // The nine months before October 2010 have 273 days, and 273 + 17 is 290, so the count starts
    // at 1. The weekday starts at 0 for Sunday.
    EXPECT_EQ(p.DayOfYear, 290);
    EXPECT_EQ(p.MilliSecond, 999);
    // Day 0 was a Saturday. The next check takes the day before it, where the weekday must come
    // from day -1 and not from the fraction.
    EXPECT_EQ(rtl::DecodeDateTime(TDateTime(0)).DayOfWeek, 6);
    EXPECT_EQ(rtl::DecodeDateTime(TDateTime(-1.25)).DayOfWeek, 5);
}

TEST(DateTime, RejectsInvalidParts) {
    // The 7 must survive all five refused calls.
    TDateTime v(7);
    EXPECT_FALSE(rtl::TryEncodeDateTime(2011, 2, 29, 0, 0, 0, 0, v));
    EXPECT_FALSE(rtl::TryEncodeDateTime(0, 1, 1, 0, 0, 0, 0, v));
    EXPECT_FALSE(rtl::TryEncodeDateTime(2010, 13, 1, 0, 0, 0, 0, v));
    EXPECT_FALSE(rtl::TryEncodeDateTime(2010, 1, 1, 24, 0, 0, 0, v));
    // Second 60 is refused here, although the ISO 8601 reader accepts it and carries it into the
    // next minute.
    EXPECT_FALSE(rtl::TryEncodeDateTime(2010, 1, 1, 0, 0, 60, 0, v));
    EXPECT_EQ(v.Value(), 7);
    try {
        rtl::EncodeDateTime(2010, 2, 30);
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"Invalid argument to date encode");
    }
}

TEST(DateTime, TextUsesShortDateAndLongTimeFormats) {
    rtl::TFormatSettings fs;
    fs.ShortDateFormat = u"%d.%m.%Y";
    fs.LongTimeFormat = u"%H:%M:%S";
    // Names produced by the formats, such as the weekday and PM further down, depend on this
    // locale, so it is fixed for the expected texts to hold.
    fs.LocaleName = "C";
    EXPECT_EQ(rtl::DateTimeToStr(rtl::EncodeDateTime(2010, 10, 17, 1, 23, 20), fs), u"17.10.2010 01:23:20");
    // Exactly midnight: the date alone.
    EXPECT_EQ(rtl::DateTimeToStr(rtl::EncodeDateTime(2010, 10, 17), fs), u"17.10.2010");
    // One millisecond past midnight is not midnight, though the time format shows no milliseconds.
    EXPECT_EQ(rtl::DateTimeToStr(rtl::EncodeDateTime(2010, 10, 17, 0, 0, 0, 1), fs), u"17.10.2010 00:00:00");

    fs.ShortDateFormat = u"%a %Y-%j";
    fs.LongTimeFormat = u"%I:%M %p";
    EXPECT_EQ(rtl::DateTimeToStr(rtl::EncodeDateTime(2010, 10, 17, 13, 5, 0), fs), u"Sun 2010-290 01:05 PM");
}

TEST(DateTime, TextFallsBackToTheCLocale) {
    rtl::TFormatSettings fs;
    fs.ShortDateFormat = u"%b %d";
    fs.LongTimeFormat = u"";
    fs.LocaleName = "xx_NOWHERE.UTF-8";
    // The trailing space is expected: the time is not midnight, so the separator is written even
    // though the empty time format adds nothing after it.
    EXPECT_EQ(rtl::DateTimeToStr(rtl::EncodeDateTime(2010, 10, 17, 9, 0, 0), fs), u"Oct 17 ");
}

TEST(DateTime, DefaultSettingsAreTheUsers) {
    rtl::TFormatSettings fs = rtl::TFormatSettings::Invariant();
    fs.ShortDateFormat = u"%Y/%m/%d";
    fs.LongTimeFormat = u"%T";
    // Named so that it lives to the end of the test; the call below passes no settings and must
    // pick these up.
    const rtl::TFormatSettingsOverride user(fs);
    EXPECT_EQ(rtl::DateTimeToStr(rtl::EncodeDateTime(2010, 10, 17, 1, 23, 20)), u"2010/10/17 01:23:20");
}

} // namespace
