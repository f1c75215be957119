// The text forms of a node: display form, JSON text form, byte form and its size estimate, and
// number text.
#include "json/JsonNumber.h"
#include "json/JsonValue.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

using namespace json;

namespace {

std::unique_ptr<TJSONAncestor> Str(const String& s) { return std::make_unique<TJSONString>(s); }

// n code units mixing what the forms write differently: plain characters, escapes with a letter,
// \u escapes (a control, Latin-1, CJK, a lone surrogate) and quotation marks.
String Mixed(size_t n) {
    static const char16_t kinds[] = {u'a', u'"', u'\n', u'\x01', u'\u00E9', u'\u5F20',
                                     u'/', u'z', u'\\', 0xD83D,  u'q'};
    String s(n, u'a');
    for (size_t i = 0; i < n; ++i) s[i] = kinds[(i * 7 + i / 13) % 11];
    return s;
}

// What lies between the quotation marks of a string's form.
String Inner(const String& quoted) { return quoted.substr(1, quoted.size() - 2); }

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
        {String(1, u'\x1F'), String(1, u'\x1F'), u"\\u001F"}, // the last control character
        {String(1, u'\x7F'), String(1, u'\x7F'), String(1, u'\x7F')},
        {String(1, u'\x80'), String(1, u'\x80'), u"\\u0080"},                   // the first beyond ASCII
        {String(1, char16_t(0xD800)), String(1, char16_t(0xD800)), u"\\uD800"}, // lone surrogates
        {String(1, char16_t(0xDFFF)) + u"x", String(1, char16_t(0xDFFF)) + u"x", u"\\uDFFFx"},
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

// Long texts are escaped a slice at a time and long outputs move into the result in parts: each
// form still gives what it gives for short pieces of the same text, joined.
TEST(TextForms, LongTextsAndLongOutputsAreWrittenWhole) {
    for (size_t n : {4095, 4096, 4097, 3 * 4096 + 5}) {
        const String text = Mixed(n);
        String json = u"\"", display = u"\"";
        for (size_t at = 0; at < n; at += 100) {
            const TJSONString piece(text.substr(at, 100));
            json += Inner(piece.ToJSON());
            display += Inner(piece.ToString());
        }
        json += u'"';
        display += u'"';
        const TJSONString node(text);
        EXPECT_EQ(node.ToJSON(), json) << n;
        EXPECT_EQ(node.ToString(), display) << n;
        // The byte form, with exactly its room; a byte less raises before any of the text is written.
        TBytes bytes(json.size());
        EXPECT_EQ(node.ToBytes(bytes, 0), static_cast<int32_t>(json.size()));
        EXPECT_EQ(String(bytes.begin(), bytes.end()), json);
        TBytes tooSmall(json.size() - 1, 0xEE);
        EXPECT_THROW(node.ToBytes(tooSmall, 0), rtl::EArgumentOutOfRangeException);
        EXPECT_EQ(std::count(tooSmall.begin(), tooSmall.end(), 0xEE), static_cast<long>(tooSmall.size()));
    }

    // A long number text, alone and in a document whose forms are longer than the writers' buffer
    // (8 Mi units) in both forms.
    TJSONNumber number;
    String digits;
    for (int i = 0; i < 10000; ++i)
        digits.push_back(static_cast<char16_t>(u'0' + i % 10)), number.AddChar(digits.back());
    EXPECT_EQ(number.ToJSON(), digits);
    EXPECT_EQ(number.ToString(), digits);
    TBytes numberBytes(digits.size() - 1);
    EXPECT_THROW(number.ToBytes(numberBytes, 0), rtl::EArgumentOutOfRangeException);

    TJSONArray document;
    String json = u"[", display = u"[";
    for (int i = 0; i < 420; ++i) {
        TJSONValue* element =
            i % 7 == 3 ? static_cast<TJSONValue*>(number.Clone()) : new TJSONString(Mixed(22000 + i));
        document.AddElement(element);
        json += (i == 0 ? u"" : u",") + element->ToJSON();
        display += (i == 0 ? u"" : u",") + element->ToString();
    }
    json += u']';
    display += u']';
    ASSERT_GT(display.size(), size_t{8} << 20);
    EXPECT_TRUE(document.ToJSON() == json);
    EXPECT_TRUE(document.ToString() == display);
    EXPECT_TRUE(document.ToJSON() ==
                json); // the writers' buffer, given back after the long text, serves again
}

#if defined(__SANITIZE_ADDRESS__)
#define JP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JP_ADDRESS_SANITIZER 1
#endif
#endif

// Runs `work` in a child process whose address space may grow by `room` bytes beyond what it
// holds at the start. Gives the child's exit code: 0 when work() answered true, 1 when it ran out
// of memory, 2 when it answered false, 3 when no limit could be set.
int InBoundedChild(size_t room, const std::function<bool()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == -1) return 3;
    if (child == 0) {
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
        const rlimit both{limit, limit};
        if (pages == 0 || setrlimit(RLIMIT_AS, &both) != 0) _exit(3);
        try {
            _exit(work() ? 0 : 2);
        } catch (const std::bad_alloc&) {
            _exit(1);
        }
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 3;
    return WEXITSTATUS(status);
}

// The writers ask for no room ahead of what they write: in a child process whose address space
// has room for a long string's JSON text and a few megabytes more, but not for six output units
// a character, ToJSON writes it; and WriteJSON writes a string of control characters, whose JSON
// text is six times as long, in bounded parts without holding it whole.
TEST(TextForms, LongStringsNeedLittleMoreThanTheirOutput) {
#ifdef JP_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer keeps address space of its own";
#endif
    constexpr size_t kLength = size_t{40} << 20;
    const auto plain = std::make_unique<TJSONString>(String(kLength, u'a'));
    EXPECT_EQ(InBoundedChild(2 * kLength + (size_t{64} << 20),
                             [&] {
                                 const String json = plain->ToJSON();
                                 return json.size() == kLength + 2 && json[1] == u'a' &&
                                        json[kLength] == u'a';
                             }),
              0)
        << "1: out of memory, 2: a wrong text, 3: no limit set";

    const auto controls = std::make_unique<TJSONString>(String(kLength, u'\x01'));
    EXPECT_EQ(InBoundedChild(size_t{64} << 20,
                             [&] {
                                 size_t units = 0;
                                 bool escaped = true;
                                 controls->WriteJSON([&](StringView part) {
                                     units += part.size();
                                     escaped &= part.size() < 6 || part.find(u"\\u0001") != StringView::npos;
                                 });
                                 return units == 6 * kLength + 2 && escaped;
                             }),
              0)
        << "1: out of memory, 2: a wrong text, 3: no limit set";
}

// The parts a sink receives join to the text, each a bounded part of it; an exception from the
// sink passes on, and the writers work as before afterwards.
TEST(TextForms, SinksReceiveTheTextInParts) {
    TJSONArray document;
    for (int i = 0; i < 300; ++i) document.Add(Mixed(10000 + i));
    for (const bool json : {true, false}) {
        String joined;
        size_t parts = 0, largest = 0;
        const auto sink = [&](StringView part) {
            joined += part;
            ++parts;
            largest = std::max(largest, part.size());
        };
        if (json)
            document.WriteJSON(sink);
        else
            document.WriteString(sink);
        EXPECT_TRUE(joined == (json ? document.ToJSON() : document.ToString())) << json;
        EXPECT_GT(parts, 1u) << json;
        EXPECT_LE(largest, size_t{2} << 20) << json;
    }
    int calls = 0;
    EXPECT_THROW(document.WriteJSON([&](StringView) {
        if (++calls == 2) throw std::runtime_error("disk full");
    }),
                 std::runtime_error);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(TJSONString(u"\u00E9").ToJSON(), u"\"\\u00E9\"");
    TJSONString small(u"x");
    String once;
    small.WriteJSON([&](StringView part) { once += part; });
    EXPECT_EQ(once, u"\"x\"");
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
