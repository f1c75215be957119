// The parser: trees, nil for syntax errors, UTF-8 errors with their positions, Parse results.
#include "json/JsonParser.h"
#include "json/JsonValue.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <memory>

using namespace json;

namespace {

TBytes Bytes(const std::string& s) { return TBytes(s.begin(), s.end()); }

// The display form of what ParseJSONValue gives for the bytes, or "nil".
std::string Parsed(const std::string& input, TJSONObject::TJSONParseOptions options = {TJSONObject::IsUTF8}) {
    const TBytes data = Bytes(input);
    std::unique_ptr<TJSONValue> v(
        TJSONObject::ParseJSONValue(data, 0, static_cast<int32_t>(data.size()), options));
    return v ? rtl::Utf8Encode(v->ToString()) : "nil";
}

// The message of the EJSONException the bytes raise in UTF-8 mode.
std::string Utf8Error(const std::string& input) {
    try {
        Parsed(input);
    } catch (const EJSONException& e) {
        return e.what();
    }
    return "no exception";
}

struct Case {
    std::string input;
    std::string expected;
};

void ExpectAll(const std::vector<Case>& cases,
               TJSONObject::TJSONParseOptions options = {TJSONObject::IsUTF8}) {
    for (const auto& c : cases) EXPECT_EQ(Parsed(c.input, options), c.expected) << "input: " << c.input;
}

} // namespace

TEST(Parser, RootsAndWhitespace) {
    ExpectAll({
        {"{}", "{}"},
        {"[]", "[]"},
        {" \t\r\n{} \r\n", "{}"},
        {"[ ]\n", "[]"},
        {"1", "1"},
        {"\"s\"", "\"s\""},
        {"true", "true"},
        {"false", "false"},
        {"null", "null"},
        // Whitespace after a scalar root is accepted, as after a container.
        {"1 ", "1"},
        {"\"s\"\n", "\"s\""},
        {"null\r\n", "null"},
        {"", "nil"},
        {"   ", "nil"},
        {"{} x", "nil"},
        {"1 2", "nil"},
        {"[1]]", "nil"},
        {"\f1", "nil"}, // form feed is no JSON whitespace
        {"\v[]", "nil"},
    });
}

TEST(Parser, Literals) {
    ExpectAll({
        {"tru", "nil"},
        {"nul", "nil"},
        {"truex", "nil"},
        {"[truex]", "nil"},
        {"{\"a\":nulll}", "nil"},
        {"[true,false,null]", "[true,false,null]"},
        {"True", "nil"},
        {"fals", "nil"},
    });
    const TBytes data = Bytes("[true,false]");
    std::unique_ptr<TJSONArray> plain(static_cast<TJSONArray*>(TJSONObject::ParseJSONValue(data, 0, true)));
    EXPECT_EQ(plain->Get(0)->ClassName(), u"TJSONTrue");
    EXPECT_EQ(plain->Get(1)->ClassName(), u"TJSONFalse");
    std::unique_ptr<TJSONArray> boolean(static_cast<TJSONArray*>(
        TJSONObject::ParseJSONValue(data, 0, {TJSONObject::IsUTF8, TJSONObject::UseBool})));
    EXPECT_EQ(boolean->Get(0)->ClassName(), u"TJSONBool");
    EXPECT_TRUE(static_cast<TJSONBool*>(boolean->Get(0))->AsBoolean());
    EXPECT_FALSE(static_cast<TJSONBool*>(boolean->Get(1))->AsBoolean());
    std::unique_ptr<TJSONValue> text(TJSONObject::ParseJSONValue(String(u"true"), true));
    EXPECT_EQ(text->ClassName(), u"TJSONBool");
}

TEST(Parser, NumbersKeepTheirTextExactly) {
    ExpectAll({
        {"0", "0"},
        {"-0", "-0"},
        {"10", "10"},
        {"1.5", "1.5"},
        {"1e5", "1e5"},
        {"1E+5", "1E+5"},
        {"1.5e-3", "1.5e-3"},
        {"-12.340E-0", "-12.340E-0"},
        {"[0,-0.0,1e0]", "[0,-0.0,1e0]"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        // 14 to 26 characters: held packed two a byte, every character of a number text.
        {"-65.613616999999977", "-65.613616999999977"},
        {"[-1234567.890123e+45,9.87654321098765E-12]", "[-1234567.890123e+45,9.87654321098765E-12]"},
        {"-0.123456789012345678901E+9", "-0.123456789012345678901E+9"},
        {"12345678901234567890123456", "12345678901234567890123456"},
        {"01", "nil"},
        {"-01", "nil"},
        {"1.", "nil"},
        {"1.e5", "nil"},
        {".5", "nil"},
        {"+1", "nil"},
        {"-", "nil"},
        {"-a", "nil"},
        {"[-]", "nil"},
        {"1e", "nil"},
        {"1e+", "nil"},
        {"[1e+]", "nil"},
        {"0x10", "nil"},
        {"[1.5.5]", "nil"},
        {"NaN", "nil"},
    });
    std::unique_ptr<TJSONValue> n(TJSONObject::ParseJSONValue(String(u"1.5e-3")));
    EXPECT_EQ(n->ClassName(), u"TJSONNumber");
}

TEST(Parser, StringsAndEscapes) {
    ExpectAll({
        {R"("\u00e9")", "\"\xC3\xA9\""},
        {R"("\u00E9\u5f20")", "\"\xC3\xA9\xE5\xBC\xA0\""},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\\"\\/\b\f\n\r\t\""},
        {R"("\uD83D\uDE00")", "\"\xF0\x9F\x98\x80\""},
        {"\"a\tb\nc\"", "\"a\tb\nc\""}, // raw control characters are taken as they are
        {"\"\x01\"", "\"\x01\""},
        {R"("\x")", "nil"},
        {R"("\uZZZZ")", "nil"}, // not four hexadecimal digits
        {R"("\u12G4")", "nil"},
        {R"("\u12")", "nil"},
        {R"("\u123")", "nil"},
        {"\"abc", "nil"},
        {"\"", "nil"},
        {"\"\\", "nil"},
        {"\"\\u0041", "nil"},
        {R"(["a","b" "c"])", "nil"},
        {"\"" + std::string(5000, 'x') + "\"", "\"" + std::string(5000, 'x') + "\""},
        {"\"" + std::string(40, 'y') + "\\n" + std::string(40, 'z') + "\"",
         "\"" + std::string(40, 'y') + "\n" + std::string(40, 'z') + "\""},
    });
    // Escaped surrogates are kept as they are, paired or not.
    std::unique_ptr<TJSONValue> lone(TJSONObject::ParseJSONValue(String(u"\"\\uDE00x\\uD800\"")));
    const char16_t expected[] = {0xDE00, u'x', 0xD800, 0};
    EXPECT_EQ(lone->Value(), expected);
    std::unique_ptr<TJSONValue> nul(TJSONObject::ParseJSONValue(String(u"\"a\\u0000b\"")));
    EXPECT_EQ(nul->Value(), String(u"a\0b", 3));
}

TEST(Parser, Structure) {
    ExpectAll({
        {R"({"a":1,"b":[true,{"c":null}]})", R"({"a":1,"b":[true,{"c":null}]})"},
        {" { \"a\" : [ 1 , 2 ] , \"b\" : { } } ", R"({"a":[1,2],"b":{}})"},
        {R"({"a":1,"a":2})", R"({"a":1,"a":2})"},
        {"[1,]", "nil"},
        {"[1 2]", "nil"},
        {"[,1]", "nil"},
        {"[", "nil"},
        {"[1", "nil"},
        {R"({"a":1,})", "nil"},
        {R"({"a":1 "b":2})", "nil"},
        {R"({"a" 1})", "nil"},
        {R"({"a":})", "nil"},
        {R"({a:1})", "nil"},
        {R"({1:1})", "nil"},
        {"{", "nil"},
        {"{\"a\"", "nil"},
        {"{,}", "nil"},
        {"]", "nil"},
    });
    std::unique_ptr<TJSONObject> dup(
        static_cast<TJSONObject*>(TJSONObject::ParseJSONValue(String(u"{\"a\":1,\"a\":2}"))));
    EXPECT_EQ(dup->Count(), 2);
    EXPECT_EQ(dup->GetValue(u"a")->Value(), u"1");
}

TEST(Parser, Utf8ModeTranslatesCharactersAndSkipsAByteOrderMark) {
    ExpectAll({
        {"\"\xC3\xA9\"", "\"\xC3\xA9\""},
        {"\"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\x80\""},
        {"\xF0\x9F\x98\x80", "nil"},
        {"[\xC3\xA9]", "nil"},
        {"\xEF\xBB\xBF{}", "{}"},
        {"\xEF\xBB\xBF", "nil"},
        {"\xEF\xBB\xBF 1", "1"},
        // A number or a container followed by one non-ASCII character is no complete document.
        {"1\xC3\xA9", "nil"},
        {"{}\xC3\xA9", "nil"},
        {"[] \xE2\x82\xAC", "nil"},
        // A backslash followed directly by a non-ASCII character is a syntax error.
        {"\"\\\xC3\xA9\"", "nil"},
        {"\"\\u00\xC3\xA9\"", "nil"},
    });
    std::unique_ptr<TJSONValue> pair(TJSONObject::ParseJSONValue(Bytes("\"\xF0\x9F\x98\x80\""), 0, true));
    EXPECT_EQ(pair->Value(), (String{0xD83D, 0xDE00}));
}

TEST(Parser, ByteModeReadsEveryByteAsOneCharacter) {
    ExpectAll(
        {
            {"\"\xC3\xA9\"", "\"\xC3\x83\xC2\xA9\""},
            {"\"\xFF\x80\"", "\"\xC3\xBF\xC2\x80\""},
            {"\xEF\xBB\xBF{}", "nil"},
            {"[\xC3]", "nil"},
        },
        {});
    std::unique_ptr<TJSONValue> v(TJSONObject::ParseJSONValue(Bytes("\"\xC3\xA9\""), 0, false));
    EXPECT_EQ(v->Value(), u"\u00C3\u00A9");
}

TEST(Parser, MalformedUtf8RaisesWithItsPosition) {
    const std::vector<Case> cases = {
        {"\"ab\xC3", "UTF8: A start byte not followed by enough continuation bytes in position 3"},
        {"\"\xC3\x41\"", "UTF8: An unexpected continuation byte in 2-byte UTF8 in position 2"},
        {"\"\x80\"", "UTF8: Type cannot be determined out of header byte at position 1"},
        {"[\"x\",\"\xFF\"]", "UTF8: Type cannot be determined out of header byte at position 6"},
        // Strict reading: overlong forms, encoded surrogates, code points above U+10FFFF.
        {"\"\xC0\xAF\"", "UTF8: Type cannot be determined out of header byte at position 1"},
        {"\"\xC1\xBF\"", "UTF8: Type cannot be determined out of header byte at position 1"},
        {"\"\xF5\x80\x80\x80\"", "UTF8: Type cannot be determined out of header byte at position 1"},
        {"\"\xE0\x9F\xBF\"", "UTF8: An unexpected continuation byte in 3-byte UTF8 in position 2"},
        {"\"\xED\xA0\x80\"", "UTF8: An unexpected continuation byte in 3-byte UTF8 in position 2"},
        {"\"\xF0\x8F\xBF\xBF\"", "UTF8: An unexpected continuation byte in 4-byte UTF8 in position 2"},
        {"\"\xF4\x90\x80\x80\"", "UTF8: An unexpected continuation byte in 4-byte UTF8 in position 2"},
        {"\"\xE5\xBC\x41\"", "UTF8: An unexpected continuation byte in 3-byte UTF8 in position 3"},
        {"\"\xF0\x9F\x98\"", "UTF8: An unexpected continuation byte in 4-byte UTF8 in position 4"},
        {"\"\xF0\x9F\x98", "UTF8: A start byte not followed by enough continuation bytes in position 1"},
        // Outside strings too, wherever the grammar looks at the byte.
        {"\x80", "UTF8: Type cannot be determined out of header byte at position 0"},
        {"{} \xFF", "UTF8: Type cannot be determined out of header byte at position 3"},
        {"1 \xC3", "UTF8: A start byte not followed by enough continuation bytes in position 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8Error(c.input), c.expected) << "input: " << c.input;
    // Without UTF-8 mode no such error is ever raised.
    EXPECT_EQ(Parsed("\"\xC3\x41\x80\xFF\"", {}), "\"\xC3\x83\x41\xC2\x80\xC3\xBF\"");
}

TEST(Parser, OffsetsAndEndIndexes) {
    // Offset 2 and end index 5 read exactly Data[2], Data[3] and Data[4].
    const TBytes data = Bytes("xx123yy");
    std::unique_ptr<TJSONValue> v(TJSONObject::ParseJSONValue(data, 2, 5, true));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ToString(), u"123");
    std::unique_ptr<TJSONValue> all(TJSONObject::ParseJSONValue(Bytes("  [1]"), 2, true));
    EXPECT_EQ(all->ToString(), u"[1]");
    std::unique_ptr<TJSONValue> utf8(TJSONObject::ParseJSONValueUTF8(Bytes("ab\"\xC3\xA9\"cd"), 2, 6));
    EXPECT_EQ(utf8->Value(), u"\u00E9");
    // Positions in messages count from the first byte of Data, not from Offset.
    try {
        std::unique_ptr<TJSONValue> bad(TJSONObject::ParseJSONValueUTF8(Bytes("....\"\x80\""), 4));
        FAIL();
    } catch (const EJSONException& e) {
        EXPECT_STREQ(e.what(), "UTF8: Type cannot be determined out of header byte at position 5");
    }
    // Offsets outside the data read nothing.
    EXPECT_EQ(TJSONObject::ParseJSONValue(data, -1, 5, true), nullptr);
    EXPECT_EQ(TJSONObject::ParseJSONValue(data, 3, 2, true), nullptr);
    EXPECT_EQ(TJSONObject::ParseJSONValue(data, 0, 8, true), nullptr);
    EXPECT_EQ(TJSONObject::ParseJSONValue(TBytes(), 0, true), nullptr);
}

TEST(Parser, TextAndByteStringOverloads) {
    std::unique_ptr<TJSONValue> text(TJSONObject::ParseJSONValue(String(u"{\"名\":\"值\"}")));
    EXPECT_EQ(text->ToJSON(), u"{\"\\u540D\":\"\\u503C\"}");
    std::unique_ptr<TJSONValue> bytes(TJSONObject::ParseJSONValue(std::string("[\"\xE5\x80\xBC\"]")));
    EXPECT_EQ(bytes->ToJSON(), u"[\"\\u503C\"]");
    // A lone surrogate in a text is encoded as U+FFFD before parsing.
    std::unique_ptr<TJSONValue> lone(TJSONObject::ParseJSONValue(String{u'"', 0xD800, u'"'}));
    EXPECT_EQ(lone->Value(), u"\uFFFD");
}

TEST(Parser, ObjectParseResults) {
    struct ParseCase {
        std::string input;
        int32_t expected;
    };
    const ParseCase cases[] = {
        {R"({"a":1})", 7},
        {R"({"a":1} x)", -8},
        {R"({"a":1}  )", 9},
        {"[1]", 0},
        {"", -1},
        {R"({"a":-)", -1},
        {R"({"a":)", -5},
        {R"({"a":1,)", -7},
        {"{}\xC3\xA9", -2}, // the object ended before the character it looked at
        // Where an exponent's sign may stand, a non-ASCII character reads as a backslash: the
        // number fails there, past the character, and the digit after it is not the number's.
        {"{\"a\":1e\xC3\xA9"
         "5}",
         -9},
        {"{\"a\":1E\xE2\x82\xAC"
         "5}",
         -10},
    };
    for (const auto& c : cases) {
        TJSONObject o;
        EXPECT_EQ(o.Parse(Bytes(c.input), 0), c.expected) << "input: " << c.input;
    }
    TJSONObject o;
    const TBytes data = Bytes("..{\"b\":2}..");
    EXPECT_EQ(o.Parse(data, 2, 9), 9);
    EXPECT_EQ(o.Parse(data, -1, 9), -1);
    EXPECT_EQ(o.Parse(data, 5, 5), -1);
    EXPECT_EQ(o.Parse(data, 0, 99), -1);
    EXPECT_EQ(o.ToString(), u"{\"b\":2}");
}

TEST(Parser, ObjectParseAppendsAndKeepsOnlyCompleteMembers) {
    struct ParseCase {
        std::string input;
        std::string members; // the object's display form after the call
    };
    TJSONObject appended;
    appended.AddPair(u"x", new TJSONNumber(0));
    EXPECT_EQ(appended.Parse(Bytes(R"({"b":2})"), 0), 7);
    EXPECT_EQ(appended.ToString(), u"{\"x\":0,\"b\":2}");
    const ParseCase cases[] = {
        {R"({"b":2,"c")", R"({"x":0,"b":2})"},              // the error came after the name
        {R"({"b":2,)", R"({"x":0,"b":2})"},                 // ... at the name
        {R"({"b":2,"c":tru})", R"({"x":0,"b":2})"},         // ... in the value
        {R"({"b":2,"c":"un)", R"({"x":0,"b":2,"c":"un"})"}, // the value was begun: it stays
        {R"({"b":{"c":1,"d":})", R"({"x":0,"b":{"c":1}})"}, // every level is cleaned
        {R"({"b":-)", R"({"x":0,"b":-})"},
        {"{\"b\":1e\xC3\xA9"
         "5}",
         R"({"x":0,"b":1e})"},
    };
    for (const auto& c : cases) {
        TJSONObject o;
        o.AddPair(u"x", new TJSONNumber(0));
        EXPECT_LE(o.Parse(Bytes(c.input), 0), 0) << c.input;
        EXPECT_EQ(rtl::Utf8Encode(o.ToString()), c.members) << "input: " << c.input;
    }
    // An exception from malformed UTF-8 leaves the members read so far, complete ones only.
    TJSONObject o;
    EXPECT_THROW(o.Parse(Bytes("{\"a\":1,\"b\":\"x\xFF\"}"), 0), EJSONException);
    EXPECT_EQ(o.ToString(), u"{\"a\":1,\"b\":\"x\"}");
    TJSONObject p;
    EXPECT_THROW(p.Parse(Bytes("{\"a\":1,\"\xFF\":2}"), 0), EJSONException);
    EXPECT_EQ(p.ToString(), u"{\"a\":1}");
}

TEST(Parser, NestingDepthIsLimited) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NE(Parsed(nested(kMaxJsonDepth)), "nil");
    EXPECT_EQ(Parsed(nested(kMaxJsonDepth + 1)), "nil");
    EXPECT_EQ(Parsed(std::string(1000000, '[')), "nil"); // never a stack overflow
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_EQ(Parsed(objects), "nil");
    TJSONObject o;
    std::string deep = "{\"a\":" + nested(kMaxJsonDepth - 1) + "}";
    EXPECT_GT(o.Parse(Bytes(deep), 0), 0);
    TJSONObject tooDeep;
    deep = "{\"a\":" + nested(kMaxJsonDepth) + "}";
    EXPECT_LE(tooDeep.Parse(Bytes(deep), 0), 0);
}

TEST(Parser, HexToDecimal) {
    for (int b = 0; b < 256; ++b) {
        int expected = 0;
        if (b >= '0' && b <= '9') expected = b - '0';
        if (b >= 'a' && b <= 'f') expected = b - 'a' + 10;
        if (b >= 'A' && b <= 'F') expected = b - 'A' + 10;
        EXPECT_EQ(TJSONObject::HexToDecimal(static_cast<uint8_t>(b)), expected) << b;
    }
}

TEST(ByteReader, PresentsCharactersAsEscapeText) {
    const TBytes data = Bytes("a\xC3\xA9\xF0\x9F\x98\x80");
    TJSONByteReader r(data, 0, static_cast<int32_t>(data.size()), true);
    std::string seen;
    std::vector<int32_t> offsets;
    while (!r.Empty()) {
        seen.push_back(static_cast<char>(r.ConsumeByte()));
        offsets.push_back(r.Offset());
    }
    EXPECT_EQ(seen, "a\\u00E9\\uD83D\\uDE00");
    // While a translated character is pending, the offset is already past its bytes.
    EXPECT_EQ(offsets[1], 3);
    EXPECT_EQ(offsets.back(), 7);

    TJSONByteReader more(data, 0, 3, true);
    EXPECT_TRUE(more.HasMore(2));
    EXPECT_FALSE(more.HasMore(3));
    more.ConsumeByte();
    EXPECT_EQ(more.PeekByte(), '\\');
    EXPECT_TRUE(more.HasMore(5)); // six bytes of escape text pending
    EXPECT_FALSE(more.HasMore(6));
}

TEST(ByteReader, ByteOrderMarkAndErrors) {
    const TBytes bom = Bytes("\xEF\xBB\xBF{}");
    TJSONByteReader automatic(bom, 0, 5); // the mark itself switches UTF-8 mode on
    EXPECT_EQ(automatic.Offset(), 3);
    TJSONByteReader latin1(bom, 0, 5, false);
    EXPECT_EQ(latin1.Offset(), 0);
    EXPECT_EQ(latin1.PeekByte(), 0xEF);
    TJSONByteReader markOnly(bom, 0, 3, true); // at least one byte must follow the mark
    EXPECT_EQ(markOnly.Offset(), 0);

    const TBytes bad = Bytes("x\xC3");
    TJSONByteReader r(bad, 0, 2, true);
    r.ConsumeByte();
    try {
        r.PeekByte();
        FAIL();
    } catch (const EJSONException& e) {
        EXPECT_STREQ(e.what(), "UTF8: A start byte not followed by enough continuation bytes in position 1");
    }
}

TEST(Parser, MalformedUtf8AfterANumberKeepsItsText) {
    TJSONObject o;
    EXPECT_THROW(o.Parse(Bytes("{\"age\":3\xDA,\"x\":1}"), 0), EJSONException);
    EXPECT_EQ(o.ToJSON(), u"{\"age\":3}");
}

TEST(Parser, ParsedTextsGrowWithAddChar) {
    // Texts read from a longer input are stored in every form (inline, packed two characters a
    // byte, in a heap block); each takes further characters as a text built by AddChar alone.
    const std::string padding(40, ' ');
    const std::string texts[] = {"7",   "-12.5e+3",       "12345678901234",    "-1234567890.1234567890e+12",
                                 "abc", "abcdefghijklmn", std::string(30, 'q')};
    const String more[] = {u"0", u"e", u"x", u"\u00E9", u"\u4E09"};
    for (const auto& text : texts) {
        const bool number = text[0] == '-' || (text[0] >= '0' && text[0] <= '9');
        const std::string element = number ? text : "\"" + text + "\"";
        for (const auto& m : more) {
            std::unique_ptr<TJSONValue> root(TJSONObject::ParseJSONValue("[" + element + ",1]" + padding));
            ASSERT_NE(root, nullptr) << text;
            auto* s = static_cast<TJSONString*>(static_cast<TJSONArray*>(root.get())->Get(0));
            for (char16_t u : m) s->AddChar(u);
            const String grown = String(text.begin(), text.end()) + m;
            EXPECT_EQ(s->ToString(), number ? grown : u"\"" + grown + u"\"") << text;
        }
    }
}

TEST(ByteReader, OffsetsNearThe32BitLimits) {
    const TBytes data = Bytes("\xEF\xBB\xBF{}");
    TJSONByteReader r(data, 0, 5, true);
    EXPECT_FALSE(r.HasMore(INT32_MAX));
    EXPECT_TRUE(r.HasMore(1)); // the mark was skipped: "{}" is left
    EXPECT_FALSE(r.HasMore(2));
    // An offset beyond the data and an end index at the limit: nothing is read, no mark skipped.
    TJSONByteReader far(data, INT32_MAX - 2, INT32_MAX, true);
    EXPECT_EQ(far.Offset(), INT32_MAX - 2);
    EXPECT_FALSE(far.HasMore(INT32_MAX));
    EXPECT_EQ(far.PeekByte(), 0);
}
