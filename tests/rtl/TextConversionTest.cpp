// The runtime's text services: the UTF-8 codec, Format, and the integer and float conversions.
#include "rtl/Exceptions.h"
#include "rtl/FloatConv.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "rtl/Strings.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace rtl;

TEST(Utf8, EncodesEveryPlaneAndReplacesLoneSurrogates) {
    EXPECT_EQ(Utf8Encode(u"a\u00E9\u5F20"), "a\xC3\xA9\xE5\xBC\xA0");
    EXPECT_EQ(Utf8Encode(u"\U0001F600"), "\xF0\x9F\x98\x80");
    const char16_t lone[] = {u'x', 0xD83D, u'y', 0xDE00, 0};
    EXPECT_EQ(Utf8Encode(lone), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
    const char16_t reversed[] = {0xDE00, 0xD83D, 0};
    EXPECT_EQ(Utf8Encode(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, DecodesValidTextAndReplacesEveryIllFormedSequence) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // A sequence cut short gives one U+FFFD for the part that could still have become a character,
    // so 0xE5 0xBC gives one. Where the second byte cannot follow the lead, as 0x80 after 0xE0,
    // 0xA0 after 0xED or 0x90 after 0xF4, every byte is replaced separately, which gives three,
    // three and four.
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9\xE5\xBC\xA0", u"\u00E9\u5F20"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\x80", u"\uFFFD"},                               // stray continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong lead byte
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE5\xBC", u"\uFFFD"},                           // truncated at the end
        {"\xE5\xBCx", u"\uFFFDx"},                         // truncated before ASCII
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8Decode(c.in), c.out) << c.in;
}

TEST(Format, FillsPlainAndIndexedPlaceholders) {
    EXPECT_EQ(Format(u"'%s' is not a valid integer value", {u"x1"}), u"'x1' is not a valid integer value");
    EXPECT_EQ(Format(u"Conversion from %0:s to %1:s is not supported", {u"TJSONObject", u"string"}),
              u"Conversion from TJSONObject to string is not supported");
    // An indexed placeholder also moves the running position: after %0:s the next plain %s takes
    // argument 1, hence the closing "b".
    EXPECT_EQ(Format(u"%1:s-%0:s-%s", {u"a", u"b"}), u"b-a-b");
    EXPECT_EQ(Format(u"%s-byte at %s; %d%%", {2, 17, -5}), u"2-byte at 17; -5%");
    EXPECT_EQ(Format(u"[%5s|%-3d]", {u"ab", 7}), u"[   ab|7  ]");
    EXPECT_THROW(Format(u"%s %s", {u"only one"}), EConvertError);
    EXPECT_THROW(Format(u"%d", {u"text"}), EConvertError);
}

TEST(IntConv, ReadsDecimalAndHexadecimalWithinTheWidth) {
    struct Case {
        const char16_t* text;
        bool ok32;
        int32_t v32;
        bool ok64;
        int64_t v64;
    };
    // A sign stands before the hexadecimal prefix, so -$10 is -16. The negative range reaches one
    // further than the positive, so 2147483648 fits 32 bits only with a minus. A sign or prefix
    // without digits fails, and so does a blank at either end.
    const Case cases[] = {
        {u"0", true, 0, true, 0},
        {u"+42", true, 42, true, 42},
        {u"-42", true, -42, true, -42},
        {u"$A", true, 10, true, 10},
        {u"x1f", true, 31, true, 31},
        {u"X1F", true, 31, true, 31},
        {u"0x0A", true, 10, true, 10},
        {u"0X0a", true, 10, true, 10},
        {u"-$10", true, -16, true, -16},
        {u"2147483647", true, INT32_MAX, true, INT32_MAX},
        {u"-2147483648", true, INT32_MIN, true, INT32_MIN},
        {u"2147483648", false, 0, true, 2147483648LL},
        {u"9223372036854775807", false, 0, true, INT64_MAX},
        {u"-9223372036854775808", false, 0, true, INT64_MIN},
        {u"9223372036854775808", false, 0, false, 0},
        {u"99999999999999999999999", false, 0, false, 0},
        {u"", false, 0, false, 0},
        {u"-", false, 0, false, 0},
        {u"$", false, 0, false, 0},
        {u"0x", false, 0, false, 0},
        {u" 1", false, 0, false, 0},
        {u"1 ", false, 0, false, 0},
        {u"1.5", false, 0, false, 0},
        {u"1e3", false, 0, false, 0},
        {u"$G", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        // No row expects 7, so a call that returned true without storing its result would be
        // caught. After a failure the variable is not examined.
        int32_t v32 = 7;
        int64_t v64 = 7;
        EXPECT_EQ(TryStrToInt(c.text, v32), c.ok32) << Utf8Encode(c.text);
        if (c.ok32) {
            EXPECT_EQ(v32, c.v32) << Utf8Encode(c.text);
        }
        EXPECT_EQ(TryStrToInt64(c.text, v64), c.ok64) << Utf8Encode(c.text);
        if (c.ok64) {
            EXPECT_EQ(v64, c.v64) << Utf8Encode(c.text);
        }
    }
    uint64_t u = 0;
    EXPECT_TRUE(TryStrToUInt64(u"18446744073709551615", u));
    EXPECT_EQ(u, UINT64_MAX);
    EXPECT_FALSE(TryStrToUInt64(u"18446744073709551616", u));
    EXPECT_FALSE(TryStrToUInt64(u"-1", u));
    // What is refused is a value below zero, not the minus sign, so "-0" is accepted where "-1" is
    // not.
    EXPECT_TRUE(TryStrToUInt64(u"-0", u));
}

TEST(IntConv, FailureRaisesTheConversionErrorWithTheText) {
    try {
        StrToInt(u"1.5");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'1.5' is not a valid integer value");
        EXPECT_EQ(e.ClassName(), u"EConvertError");
        EXPECT_STREQ(e.what(), "'1.5' is not a valid integer value");
    }
    // The magnitude of INT64_MIN is one more than INT64_MAX, so the digits cannot be obtained by
    // negating the number as an int64_t.
    EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(UIntToStr(UINT64_MAX), u"18446744073709551615");
}

TEST(FloatConv, GeneralFormatWithFifteenDigits) {
    const TFormatSettings fs = TFormatSettings::Invariant();
    struct Case {
        double value;
        const char16_t* text;
    };
    // Rounding to 15 digits comes before the choice of notation: 999999999999999.9 rounds up to a
    // number with 16 integer digits and so takes the exponent form, while 999999999999999 stays
    // plain. At the small end 0.0001 is still plain and 0.00001 is not. Negative zero loses its
    // sign.
    const Case cases[] = {
        {123.456, u"123.456"},
        {33.0, u"33"},
        {0.1 + 0.2, u"0.3"},
        {1.0 / 3, u"0.333333333333333"},
        {2.0 / 3, u"0.666666666666667"},
        {0.0001, u"0.0001"},
        {0.00001, u"1E-5"},
        {-2.5e-7, u"-2.5E-7"},
        {1e15 - 1, u"999999999999999"},
        {1e15, u"1E15"},
        {123456789012345678.0, u"1.23456789012346E17"},
        {0.0, u"0"},
        {-0.0, u"0"},
        {-1.5, u"-1.5"},
        {0.00012345, u"0.00012345"},
        {999999999999999.9, u"1E15"},
        {NAN, u"NAN"},
        {INFINITY, u"INF"},
        {-INFINITY, u"-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStrGeneral(c.value, 15, fs), c.text) << c.value;
    TFormatSettings comma = fs;
    comma.DecimalSeparator = u',';
    EXPECT_EQ(FloatToStrGeneral(123.456, 15, comma), u"123,456");
    EXPECT_EQ(FloatToStrGeneral(-2.5e-7, 15, comma), u"-2,5E-7");
}

TEST(FloatConv, AcceptsExactlyTheNumberGrammar) {
    const TFormatSettings fs = TFormatSettings::Invariant();
    struct Case {
        const char16_t* text;
        bool ok;
        double value;
    };
    // A number needs a digit before the separator but none after it, and an exponent needs at
    // least one. Blanks around the number are skipped, a tab is not. Values out of range succeed
    // as an infinity or zero, yet the words NAN and INF, which FloatToStrGeneral writes, cannot be
    // read back.
    const Case cases[] = {
        {u"1", true, 1},
        {u"  -1.5  ", true, -1.5},
        {u"+2", true, 2},
        {u"1.", true, 1},
        {u".5", false, 0},
        {u"1e3", true, 1000},
        {u"1E+3", true, 1000},
        {u"2.5e-1", true, 0.25},
        {u"007", true, 7},
        {u"1e999", true, INFINITY},
        {u"-1e999", true, -INFINITY},
        {u"1e-999", true, 0},
        {u"", false, 0},
        {u" ", false, 0},
        {u".", false, 0},
        {u"-", false, 0},
        {u"1,5", false, 0},
        {u"1,000", false, 0},
        {u"1e", false, 0},
        {u"1e+", false, 0},
        {u"1.2.3", false, 0},
        {u"\t1", false, 0},
        {u"0x10", false, 0},
        {u"NAN", false, 0},
        {u"INF", false, 0},
        {u"1 2", false, 0},
    };
    for (const auto& c : cases) {
        double v = 42;
        EXPECT_EQ(TryTextToFloat(c.text, v, fs), c.ok) << Utf8Encode(c.text);
        if (c.ok) {
            EXPECT_EQ(v, c.value) << Utf8Encode(c.text);
        }
    }
    TFormatSettings comma = fs;
    comma.DecimalSeparator = u',';
    double v = 0;
    EXPECT_TRUE(TryTextToFloat(u"1,5", v, comma));
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(TryTextToFloat(u"1.5", v, comma));
    try {
        StrToFloat(u"abc", fs);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'abc' is not a valid floating point value");
    }
}

// However many zeros stand after the point, the exponent outweighs them as it should: the value,
// an infinity of its sign beyond the range, zero below it.
TEST(FloatConv, LongFractionsAndLargeExponentsReadAsTheirValue) {
    const TFormatSettings fs = TFormatSettings::Invariant();
    const String zeros(999999, u'0');
    // In the first text the 1 stands at decimal place 1000000, so the exponent 1000010 leaves
    // 10^10; in the second, 10^999999 times 10^-1000000 is 0.1. Neither part may be clamped before
    // the two are combined. The next rows come to 10^400, above the range of a double, and
    // 10^-401, below it. The last two exponents do not fit 64 bits, so reading their digits must
    // not wrap.
    const struct {
        String text;
        double value;
    } cases[] = {
        {u"0." + zeros + u"1e1000010", 1e10},     {u"1" + zeros + u"e-1000000", 0.1},
        {u"0." + zeros + u"1e1000400", INFINITY}, {u"-0." + zeros + u"1e1000400", -INFINITY},
        {u"1" + zeros + u"e-1000400", 0},         {u"1e-99999999999999999999", 0},
        {u"1e99999999999999999999", INFINITY},
    };
    for (const auto& c : cases) {
        double v = 42;
        EXPECT_TRUE(TryTextToFloat(c.text, v, fs)) << Utf8Encode(c.text.substr(c.text.size() - 9));
        EXPECT_EQ(v, c.value) << Utf8Encode(c.text.substr(c.text.size() - 9));
    }
}

// One definition of the code point split serves the codec and the parser: check the planes' ends.
// Bytes that need not be UTF-8 (file names) go through text and back unchanged.
TEST(Utf8, BytesKeptWholeThroughText) {
    // Each byte that is not part of valid UTF-8 becomes the unit 0xDC00 plus its value, so 0xE9
    // reads as 0xDCE9. Valid input never decodes to a lone low surrogate, so the way back is
    // unambiguous. A truncated sequence gives one unit per byte here, where Utf8Decode gives a
    // single U+FFFD.
    const std::pair<std::string, std::u16string> cases[] = {
        {"plain \xC3\xA9\xF0\x9F\x98\x80", u"plain \u00E9\U0001F600"},
        {"caf\xE9", u"caf\xDCE9"},
        {"\xE5\xBC"
         "x\xFF\x80",
         u"\xDCE5\xDCBCx\xDCFF\xDC80"},
        {"\xED\xA0\x80\xF0\x9F\x98\x80\xC0", u"\xDCED\xDCA0\xDC80\U0001F600\xDCC0"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(rtl::Utf8DecodeBytes(bytes), text) << bytes;
        EXPECT_EQ(rtl::Utf8EncodeBytes(text), bytes) << bytes;
    }
}

TEST(Utf8, SurrogatePairsSplitAndJoinAtThePlanesEnds) {
    for (uint32_t cp : {0x10000u, 0x1F600u, 0x10FFFFu}) {
        const TSurrogatePair pair = SplitSurrogatePair(cp);
        EXPECT_TRUE(IsHighSurrogate(pair.High) && IsLowSurrogate(pair.Low)) << cp;
        EXPECT_EQ(JoinSurrogatePair(pair.High, pair.Low), cp);
    }
    // Fixed values are needed besides the round trip, which would also succeed if splitting and
    // joining shared the same wrong offset.
    EXPECT_EQ(SplitSurrogatePair(0x10000).High, 0xD800);
    EXPECT_EQ(SplitSurrogatePair(0x10FFFF).Low, 0xDFFF);
}

TEST(Strings, TrimRemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(Trim(u" \r\n\t x y \x01"), u"x y");
    EXPECT_EQ(Trim(u"   "), u"");
    EXPECT_EQ(Trim(u"\u3000x\u3000"), u"\u3000x\u3000"); // only characters up to U+0020
}

TEST(FloatConv, GeneralFormatAgreesWithPlainRoundingOnRandomValues) {
    // The shortest round-trip digits stand in for the rounding when they are few enough; compare
    // with rounding through printf-style digits on values of every magnitude.
    const TFormatSettings fs = TFormatSettings::Invariant();
    // A fixed start gives every run the same values, so a failure can be repeated. It must not be
    // zero, which the shifts would never leave.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        double v;
        if (i % 2 == 0) {
            // The mask clears the sign and the lowest exponent bit, so the exponent field stays at
            // 0x7FE or below and never reaches 0x7FF, which marks infinities and NaN.
            uint64_t bits = state & 0x7FEFFFFFFFFFFFFFull; // finite, any exponent
            std::memcpy(&v, &bits, sizeof v);
        } else {
            v = static_cast<double>(static_cast<int64_t>(state % 2000000000)) / 1000.0; // short decimals
        }
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.14e", v);
        const double rounded = std::strtod(buf, nullptr);
        // Both must denote the same 15-digit value.
        const String text = FloatToStrGeneral(v, 15, fs);
        const std::string narrow(text.begin(), text.end());
        // Comparing the numbers read back, not the texts, keeps the choice between plain and
        // exponent notation out of the test.
        ASSERT_EQ(std::strtod(narrow.c_str(), nullptr), rounded) << buf << " -> " << narrow;
    }
}
