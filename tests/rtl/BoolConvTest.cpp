// Text to boolean: a number in the user's locale first, then "true" or "false" in any case.
#include "rtl/BoolConv.h"
#include "rtl/Exceptions.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

namespace {

// "true", "false" or "error".
const char* Read(const char16_t* text) {
    // Callers do not see this start value: a failed conversion returns before v is read.
    bool v = false;
    if (!rtl::TryStrToBool(text, v)) return "error";
    return v ? "true" : "false";
}

// Each row gives the decimal separator in force, the text and the outcome. Any nonzero number is
// true, so -1 and 2.5 are, while 0e5 and -0 are zero and false. Spaces are accepted around a
// number but not before a word.
TEST(BoolConv, ReadsNumbersAndWords) {
    const struct {
        char16_t separator;
        const char16_t* text;
        const char* expected;
    } cases[] = {
        {u'.', u"true", "true"},
        {u'.', u"TRUE", "true"},
        {u'.', u"tRuE", "true"},
        {u'.', u"false", "false"},
        {u'.', u"False", "false"},
        {u'.', u"0", "false"},
        {u'.', u"1", "true"},
        {u'.', u"-1", "true"},
        {u'.', u"0.0", "false"},
        {u'.', u"2.5", "true"},
        {u'.', u" 0 ", "false"},
        {u'.', u"1e3", "true"},
        {u'.', u"0e5", "false"},
        {u'.', u"-0", "false"},
        {u'.', u"yes", "error"},
        {u'.', u"", "error"},
        {u'.', u" true", "error"},
        {u'.', u"t", "error"},
        {u'.', u"0x1", "error"},
        {u'.', u"1,5", "error"},
        {u'.', u"truee", "error"},
        // Under a decimal comma the number is read with the comma.
        {u',', u"0,0", "false"},
        {u',', u"0,5", "true"},
        {u',', u"1", "true"},
        {u',', u"0.5", "error"},
        {u',', u"1.0", "error"},
        {u',', u"FALSE", "false"},
    };
    for (const auto& c : cases) {
        rtl::TFormatSettings fs;
        fs.DecimalSeparator = c.separator;
        // The thousand separator takes the other character, so the two never coincide. "1.0" under
        // a decimal comma is still an error: the point is not skipped as grouping.
        fs.ThousandSeparator = c.separator == u',' ? u'.' : u',';
        // TryStrToBool takes no settings argument, so the row's settings are put in force by this
        // object, which must stay alive until Read has returned.
        const rtl::TFormatSettingsOverride user(fs);
        EXPECT_STREQ(Read(c.text), c.expected) << rtl::Utf8Encode(c.text) << " with " << char(c.separator);
    }
}

TEST(BoolConv, FailureRaisesAndLeavesTheResult) {
    // Starts as true so that a failed call storing false would be noticed.
    bool v = true;
    EXPECT_FALSE(rtl::TryStrToBool(u"yes", v));
    EXPECT_TRUE(v);
    try {
        rtl::StrToBool(u"yes");
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'yes' is not a valid boolean value");
    }
}

} // namespace
