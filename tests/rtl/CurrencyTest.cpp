// Currency: exact decimal reading with rounding to four places, and its text.
#include "rtl/Currency.h"
#include "rtl/Exceptions.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the conversion between decimal text and a 64-bit count of ten-thousandths, in both
// directions and up to the ends of the range. Reading is tried with exact, rounded, malformed and
// oversized input, and writing with the shortest text expected. The tests share these settings
// with a decimal point; those that need a comma make their own.
const rtl::TFormatSettings kDot = rtl::TFormatSettings::Invariant();
// As an amount this is 922337203685477.5807; the lower limit reaches one ten-thousandth further
// from zero.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Rounding is judged on the ten-thousandths: 1.00005 is 10000.5 and goes to the even 10000,
// 1.00015 is 10001.5 and goes to the even 10002. In the last row the digits before the exponent
// exceed the range, but e-2 brings the amount back to the maximum, so the range can be judged only
// after scaling.
TEST(Currency, ReadsExactlyAndRoundsHalfToEven) {
    const struct {
        const char16_t* text;
        int64_t raw;
    } cases[] = {
        {u"12.34", 123400},
        {u"0.1", 1000},
        {u"-0.0001", -1},
        {u"00012.5000", 125000},
        {u"  +7  ", 70000},
        {u"7.", 70000},
        {u".5", 5000},
        {u"1.00005", 10000},  // half, to the even neighbour below
        {u"1.00015", 10002},  // half, to the even neighbour above
        {u"1.000051", 10001}, // beyond half
        {u"-1.00015", -10002},
        {u"0.00005", 0},
        {u"0.00006", 1},
        {u"1e3", 10000000},
        {u"1.5E-2", 150},
        {u"25e-5", 2}, // 0.00025: half, to even
        {u"1e-400", 0},
        {u"922337203685477.5807", kMax},
        {u"-922337203685477.5808", kMin},
        {u"92233720368547758.07e-2", kMax},
    };
    for (const auto& c : cases) {
        rtl::Currency v;
        ASSERT_TRUE(rtl::TryStrToCurr(c.text, v, kDot)) << rtl::Utf8Encode(c.text);
        EXPECT_EQ(v.Raw(), c.raw) << rtl::Utf8Encode(c.text);
    }
}

// The range applies to the rounded amount: 922337203685477.58075 lies halfway above the maximum
// and rounds to an even last digit, 8, which no longer fits.
TEST(Currency, RejectsOtherTextAndAmountsOutOfRange) {
    for (const char16_t* text : {u"", u" ", u".", u"-", u"1e", u"e3", u"abc", u"1.2.3", u"1,5", u"1 000",
                                 u"0x10", u"922337203685477.5808", u"-922337203685477.5809",
                                 u"922337203685477.58075", u"1e400", u"99999999999999999999"}) {
        // 77 is an arbitrary mark that shows whether a refused text has touched the result.
        rtl::Currency v = rtl::Currency::FromRaw(77);
        EXPECT_FALSE(rtl::TryStrToCurr(text, v, kDot)) << rtl::Utf8Encode(text);
        EXPECT_EQ(v.Raw(), 77);
    }
    try {
        rtl::StrToCurr(u"abc", kDot);
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'abc' is not a valid floating point value");
    }
    rtl::TFormatSettings comma;
    comma.DecimalSeparator = u',';
    EXPECT_EQ(rtl::StrToCurr(u"1,5", comma).Raw(), 15000);
}

// The digits after the point and the exponent are counted alike, however long either is, so the
// amount is exact or out of range, never scaled wrongly.
TEST(Currency, LongFractionsAndLargeExponentsScaleExactly) {
    // With these zeros, "0." + zeros + "1" is 10 to the power -1000000. The exponent 1000010 turns
    // it into 10 to the power 10, while 1000400 leaves 10 to the power 400, which is out of range.
    const rtl::String zeros(999999, u'0');
    const struct {
        rtl::String text;
        bool ok;
        int64_t raw;
    } cases[] = {
        {u"0." + zeros + u"1e1000010", true, 10'000'000'000 * rtl::Currency::Scale},
        {u"0." + zeros + u"1e1000000", true, rtl::Currency::Scale},
        {u"0." + zeros + u"5e999996", true, 5},
        {u"1" + zeros + u"e-1000000", true, 1000},
        {u"1e-99999999999999999999", true, 0},
        {u"0." + zeros + u"1e1000400", false, 0},
        {u"1" + zeros + u"e-999980", false, 0},
        {u"1e99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // A failure message with a million zeros would be unreadable, so only the first three and
        // last nine characters are shown. Each text must therefore have at least nine characters.
        const std::string shown =
            rtl::Utf8Encode(c.text.substr(0, 3)) + "..." + rtl::Utf8Encode(c.text.substr(c.text.size() - 9));
        rtl::Currency v = rtl::Currency::FromRaw(77);
        EXPECT_EQ(rtl::TryStrToCurr(c.text, v, kDot), c.ok) << shown;
        EXPECT_EQ(v.Raw(), c.ok ? c.raw : 77) << shown;
    }
}

TEST(Currency, TextHasAtMostFourDecimalsAndNoTrailingZeros) {
    EXPECT_EQ(rtl::CurrToStr(rtl::Currency::FromRaw(123400), kDot), u"12.34");
    EXPECT_EQ(rtl::CurrToStr(rtl::Currency::FromRaw(10000), kDot), u"1");
    EXPECT_EQ(rtl::CurrToStr(rtl::Currency::FromRaw(0), kDot), u"0");
    EXPECT_EQ(rtl::CurrToStr(rtl::Currency::FromRaw(-1), kDot), u"-0.0001");
    // The magnitude of the minimum does not fit in int64_t, so this value catches a conversion
    // that simply negates the raw number first.
    EXPECT_EQ(rtl::CurrToStr(rtl::Currency::FromRaw(kMin), kDot), u"-922337203685477.5808");
    rtl::TFormatSettings comma;
    comma.DecimalSeparator = u',';
    EXPECT_EQ(rtl::CurrToStr(rtl::Currency::FromRaw(125000), comma), u"12,5");
}

TEST(Currency, WholeAmountsWithinRange) {
    rtl::Currency v;
    // Times 10000 this gives -9223372036854770000, which fits; one unit further from zero, as in
    // the positive case below, passes the limit.
    ASSERT_TRUE(rtl::Currency::TryFromInt64(-922337203685477, v));
    EXPECT_EQ(v.Raw(), -9223372036854770000);
    EXPECT_FALSE(rtl::Currency::TryFromInt64(922337203685478, v));
}

} // namespace
