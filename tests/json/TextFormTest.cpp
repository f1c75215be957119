// The text forms of a node: display form, JSON text form, byte form and its size estimate, and
// number text.
#include "json/JsonNumber.h"
#include "json/JsonValue.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace json;

namespace {

std::unique_ptr<TJSONAncestor> Str(const String& s) { return std::make_unique<TJSONString>(s); }

} // namespace

TEST(TextForms, StringEscapesInBothForms) {
    struct Case {
        String text;
        String display; // between the quotation marks
        String json;
    };
    const Case cases[] = {
        {u"a/b", u"a/b", u"a\\/b"},
        {u"张三", u"张三", u"\\u5F20\\u4E09"},
        {u"C:\\", u"C:\\", u"C:\\\\"},
        {u"x\ty", u"x\ty", u"x\\ty"},
        {String(1, u'\x01'), String(1, u'\x01'), u"\\u0001"},
        {String(1, u'\x7F'), String(1, u'\x7F'), String(1, u'\x7F')},
        {u"\U0001F600", u"\U0001F600", u"\\uD83D\\uDE00"},
        {u"", u"", u""},
        {u"say \"hi\"", u"say \\\"hi\\\"", u"say \\\"hi\\\""},
        {u"\b\f\n\r", u"\b\f\n\r", u"\\b\\f\\n\\r"},
        {u"\u00E9\u00FF\u0080", u"\u00E9\u00FF\u0080", u"\\u00E9\\u00FF\\u0080"},
        {u"0123456789abcdefghijklmnopqrstuvwxyz/", u"0123456789abcdefghijklmnopqrstuvwxyz/",
         u"0123456789abcdefghijklmnopqrstuvwxyz\\/"},
    };
    for (const auto& c : cases) {
        const auto node = Str(c.text);
        EXPECT_EQ(node->ToString(), u"\"" + c.display + u"\"") << rtl::Utf8Encode(c.text);
        EXPECT_EQ(node->ToJSON(), u"\"" + c.json + u"\"") << rtl::Utf8Encode(c.text);
    }
    const char16_t lone[] = {u'a', 0xDC00, 0};
    EXPECT_EQ(Str(lone)->ToJSON(), u"\"a\\uDC00\"");
    TJSONString null;
    EXPECT_EQ(null.ToString(), u"");
    EXPECT_EQ(null.ToJSON(), u"null");
}

TEST(TextForms, StructureIsCompactInBothForms) {
    auto o = std::make_unique<TJSONObject>();
    o->AddPair(u"a", (new TJSONArray())->Add(1)->Add(true)->AddElement(new TJSONNull()));
    EXPECT_EQ(o->ToString(), u"{\"a\":[1,true,null]}");
    EXPECT_EQ(o->ToJSON(), u"{\"a\":[1,true,null]}");
    EXPECT_EQ(TJSONObject().ToString(), u"{}");
    EXPECT_EQ(TJSONArray().ToJSON(), u"[]");
    EXPECT_EQ(TJSONNumber(123.456).ToJSON(), u"123.456");
    EXPECT_EQ(TJSONFalse().ToJSON(), u"false");
    EXPECT_EQ(TJSONBool(true).ToString(), u"true");
}

TEST(TextForms, AssembledDocumentInBothForms) {
    auto root = std::make_unique<TJSONObject>();
    root->AddPair(new TJSONPair(u"name", u"张三"));
    root->AddPair(new TJSONPair(u"age", new TJSONNumber(33)));
    root->AddPair(new TJSONPair(u"sex", new TJSONTrue()));
    root->AddPair(new TJSONPair(u"weight", new TJSONNumber(123.456)));
    root->AddPair(new TJSONPair(u"tel", (new TJSONArray())->Add(u"86-1111111")->Add(u"86-2222222")));
    root->AddPair(new TJSONPair(
        u"addresses", (new TJSONObject())->AddPair(u"address", u"A省B市")->AddPair(u"pc", u"100001")));
    EXPECT_EQ(root->ToString(),
              u"{\"name\":\"张三\",\"age\":33,\"sex\":true,\"weight\":123.456,\"tel\":[\"86-1111111\","
              u"\"86-2222222\"],\"addresses\":{\"address\":\"A省B市\",\"pc\":\"100001\"}}");
    EXPECT_EQ(root->ToJSON(),
              u"{\"name\":\"\\u5F20\\u4E09\",\"age\":33,\"sex\":true,\"weight\":123.456,\"tel\":["
              u"\"86-1111111\",\"86-2222222\"],\"addresses\":{\"address\":\"A\\u7701B\\u5E02\","
              u"\"pc\":\"100001\"}}");
}

TEST(TextForms, EstimatedByteSizeAndToBytes) {
    EXPECT_EQ(TJSONString(u"ab").EstimatedByteSize(), 14);
    EXPECT_EQ(TJSONNumber(33).EstimatedByteSize(), 2);
    EXPECT_EQ(TJSONTrue().EstimatedByteSize(), 4);
    EXPECT_EQ(TJSONFalse().EstimatedByteSize(), 5);
    EXPECT_EQ(TJSONNull().EstimatedByteSize(), 4);
    EXPECT_EQ(TJSONString().EstimatedByteSize(), 4);
    EXPECT_EQ(TJSONObject().EstimatedByteSize(), 2);
    EXPECT_EQ(TJSONArray().EstimatedByteSize(), 2);

    TJSONObject o(new TJSONPair(u"a", new TJSONNumber(1)));
    EXPECT_EQ(o.EstimatedByteSize(), 12);
    TBytes buf(o.EstimatedByteSize() + 3, 0xEE);
    EXPECT_EQ(o.ToBytes(buf, 3), 3 + 7);
    EXPECT_EQ(std::string(buf.begin() + 3, buf.begin() + 10), "{\"a\":1}");
    EXPECT_EQ(buf[2], 0xEE);
    EXPECT_EQ(buf[10], 0xEE);

    TJSONArray tf(new TJSONTrue(), new TJSONFalse());
    TBytes exact(12);
    EXPECT_EQ(tf.EstimatedByteSize(), 12);
    EXPECT_EQ(tf.ToBytes(exact, 0), 12);
    EXPECT_EQ(std::string(exact.begin(), exact.end()), "[true,false]");
}

TEST(TextForms, ToBytesNeverWritesPastTheEnd) {
    TJSONArray a(u"\u00E9\u00E9", u"x");
    const std::string expected = "[\"\\u00E9\\u00E9\",\"x\"]";
    // Exactly enough room (less than the estimate) works; one byte less raises and leaves the
    // guard bytes after the buffer's end untouched.
    for (size_t room : {expected.size(), expected.size() - 1, size_t{5}, size_t{0}}) {
        TBytes buf(room + 8, 0xEE);
        buf.resize(room);
        const uint8_t* guard = buf.data() + room;
        if (room == expected.size()) {
            EXPECT_EQ(a.ToBytes(buf, 0), static_cast<int32_t>(room));
            EXPECT_EQ(std::string(buf.begin(), buf.end()), expected);
        } else {
            EXPECT_THROW(a.ToBytes(buf, 0), rtl::EArgumentOutOfRangeException) << room;
        }
        for (int i = 0; i < 8; ++i) EXPECT_EQ(guard[i], 0xEE) << room;
    }
    TBytes small(4);
    EXPECT_THROW(TJSONNull().ToBytes(small, 5), rtl::EArgumentOutOfRangeException);
    EXPECT_THROW(TJSONNull().ToBytes(small, -1), rtl::EArgumentOutOfRangeException);
    EXPECT_EQ(TJSONNull().ToBytes(small, 0), 4);
}

TEST(TextForms, TheEstimateBoundsANumberTextThatIsNotAscii) {
    // Only AddChar can put such characters into a number; ToBytes escapes them to stay 7-bit, and
    // the estimate counts the escapes, so a buffer of the estimated size is always enough.
    struct Case {
        String text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"12", "12"},
        {u"1\u00E9", "1\\u00E9"},
        {u"1\"", "1\""}, // ASCII is written as it stands, as in every number text
        {String(u"2") + u'\u4E09' + u'"', "2\\u4E09\\\""},
    };
    for (const auto& c : cases) {
        TJSONNumber n;
        for (char16_t u : c.text) n.AddChar(u);
        TBytes buf(static_cast<size_t>(n.EstimatedByteSize()));
        ASSERT_GE(buf.size(), c.bytes.size()) << c.bytes;
        const int32_t end = n.ToBytes(buf, 0);
        EXPECT_EQ(std::string(buf.begin(), buf.begin() + end), c.bytes);
        EXPECT_EQ(rtl::Utf8Encode(n.ToJSON()), c.bytes);
    }
}

TEST(TextForms, FormatJsonNumberWorkedResults) {
    struct Case {
        double value;
        const char16_t* text;
    };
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
        {NAN, u"NAN"},
        {INFINITY, u"INF"},
        {-INFINITY, u"-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatJsonNumber(c.value), c.text) << c.value;
    rtl::TFormatSettings comma = rtl::FormatSettings();
    comma.DecimalSeparator = u',';
    rtl::TFormatSettingsOverride decimalComma(comma);
    EXPECT_EQ(FormatJsonNumber(123.456), u"123.456"); // the invariant format, whatever the locale
    EXPECT_EQ(ScanJsonNumber(u" 1.5e1 "), 15.0);
    EXPECT_EQ(TJSONNumber(NAN).ToJSON(), u"NAN");
}

TEST(TextForms, ScanJsonNumberRejectsWhatIsNoNumber) {
    for (const char16_t* bad : {u"", u"1,5", u"1,000", u"abc", u"1e", u"--1", u"0x1"}) {
        try {
            ScanJsonNumber(bad);
            ADD_FAILURE() << rtl::Utf8Encode(bad);
        } catch (const rtl::EConvertError& e) {
            EXPECT_EQ(e.Message(), u"'" + String(bad) + u"' is not a valid floating point value");
        }
    }
    EXPECT_EQ(ScanJsonNumber(u"-0.5"), -0.5);
    EXPECT_EQ(ScanJsonNumber(u"+1E2"), 100.0);
    EXPECT_TRUE(std::isinf(ScanJsonNumber(u"1e400")));
}

TEST(TextForms, HexDigits) {
    const char* digits = "0123456789ABCDEF";
    for (int d = 0; d < 16; ++d) EXPECT_EQ(TJSONString::Hex(d), static_cast<uint8_t>(digits[d]));
}
