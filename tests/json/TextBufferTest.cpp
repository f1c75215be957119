// The compact text buffer holds exactly the code units it was given, in every storage form.
#include "json/JsonTextBuffer.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <random>

using namespace json;

// Fills TJSONTextBuffer whole, from another buffer, one unit at a time and from bytes, and
// compares what it reads back with a plain String. Checking goes through the public calls, so the
// storage form in use is not inspected. Null and empty stay distinct throughout: both read back as
// empty text, but only IsNull tells them apart.
TEST(TextBuffer, AssignReadsBackEveryStorageForm) {
    const String texts[] = {
        u"",
        u"a",
        u"1234567890123",
        u"12345678901234",
        u"-65.613616999999977",
        u"12345678901234567890123456",
        u"123456789012345678901234567",
        u"86-1111111",
        u"\u00E9\u00FF",
        u"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9",
        u"张三",
        u"张三张三张三",
        u"张三张三张三张",
        u"\U0001F600",
        String(1, u'\0'),
        String(3, u'\0') + u"x",
        String(1000, u'x'),
        String(1000, u'\u4E09'),
    };
    for (const String& t : texts) {
        TJSONTextBuffer b;
        EXPECT_TRUE(b.IsNull());
        b.Assign(t);
        EXPECT_FALSE(b.IsNull());
        EXPECT_EQ(b.ToString(), t) << rtl::Utf8Encode(t);
        EXPECT_EQ(b.Length(), t.size());
        EXPECT_TRUE(b.Equals(t));
        EXPECT_FALSE(b.Equals(t + u"x"));
        TJSONTextBuffer copy;
        copy.AssignFrom(b);
        EXPECT_EQ(copy.ToString(), t);
        b.SetNull();
        EXPECT_TRUE(b.IsNull());
        EXPECT_EQ(b.ToString(), u"");
    }
}

// The fixed seed repeats the same sequence on every run, so a reported round and step can be
// reproduced.
TEST(TextBuffer, AppendMatchesAPlainStringUnderRandomInput) {
    // Appends mixing number characters, Latin-1 and wide units cross every storage change.
    std::mt19937 rng(12345);
    // The seven number characters must stay first, because number-only rounds draw from that
    // prefix.
    const char16_t alphabet[] = {u'0', u'7', u'.',      u'-',      u'e',   u'E', u'+',
                                 u'a', u'"', u'\u00E9', u'\u4E09', 0xD800, u'\0'};
    for (int round = 0; round < 300; ++round) {
        TJSONTextBuffer b;
        String expected;
        // Odd rounds append to a buffer that is still null. Round 0 is number-only from empty,
        // round 3 number-only from null.
        if (round % 2 == 0) {
            b.Assign(u"");
        }
        const int n = static_cast<int>(rng() % 60);
        // Some rounds use only number characters, so the half-byte storage is exercised.
        const size_t range = round % 3 == 0 ? 7 : sizeof alphabet / sizeof alphabet[0];
        for (int i = 0; i < n; ++i) {
            const char16_t c = alphabet[rng() % range];
            b.Append(c);
            expected.push_back(c);
            ASSERT_EQ(b.ToString(), expected) << "round " << round << " step " << i;
        }
        EXPECT_TRUE(b.Equals(expected));
    }
}

TEST(TextBuffer, Assign8KeepsLatin1Units) {
    const uint8_t bytes[] = {'a', 0xE9, 0xFF, 0x00, '1'};
    TJSONTextBuffer b;
    // The explicit size carries the zero byte at index 3 and the '1' after it.
    b.Assign8(bytes, sizeof bytes);
    EXPECT_EQ(b.ToString(), (String{u'a', u'\u00E9', u'\u00FF', u'\0', u'1'}));
}
