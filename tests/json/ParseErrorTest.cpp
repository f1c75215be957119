// The located diagnosis: line, column and reason for broken text, the strict check and the
// warnings. Where the diagnosis fails is checked against the parser and the reference reader in
// ParserReferenceTest.cpp; here, what it says.
#include "json/JsonParseError.h"
#include "json/JsonParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace json;

namespace {

// What a test checks of one diagnosis, or of one warning: the defaulted comparison needs line,
// column and reason text all equal, so a right message at a wrong place still fails. Offset and
// Code are not part of it and are checked separately where they matter.
struct Located {
    int32_t line;
    int32_t column;
    std::string reason;
    bool operator==(const Located&) const = default;
};

// Lets gtest print a mismatch as "1:31 expected a value..." in place of raw bytes. It has to sit
// in the same namespace as Located, since gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Located& l) {
    return os << l.line << ":" << l.column << " " << l.reason;
}

// Parses text that must be broken and returns where and why it failed. The checks are EXPECT, not
// ASSERT, because ASSERT returns without a value and so cannot be used in a function that returns
// one. The unique_ptr frees the tree if a text unexpectedly parses.
Located Diagnose(const std::string& text) {
    TJSONParseError e;
    std::unique_ptr<TJSONValue> v(TJSONObject::ParseJSONValue(text, e));
    EXPECT_EQ(v, nullptr) << text;
    EXPECT_TRUE(e.Failed()) << text;
    return {e.Line, e.Column, e.Reason};
}

} // namespace

// Lines and columns count from 1, while the position inside a UTF8 message is a byte offset from
// 0: for the stray 0xFF both appear, as column 4 and position 3. A misspelt literal is located at
// its first letter ("[tru]" at 2), a broken number at the character that breaks it ("[-x]" at 3),
// and an unterminated string at the end of the input, with its opening quote named in the reason.
// In the nesting case the 513th bracket is the first one refused, so 512 levels are still
// accepted.
TEST(ParseError, EveryReasonLocated) {
    struct Case {
        std::string text;
        Located expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"{\"name\": \"Ann\", \"tags\": [1, 2,], }", {1, 31, "expected a value, found ']'"}},
        {"[1, 2}", {1, 6, "expected ',' or ']' after an array element, found '}'"}},
        {"{\"a\": 1 \"b\": 2}", {1, 9, "expected ',' or '}' after a member, found '\"'"}},
        {"{\"a\": 1,}", {1, 9, "expected a member name in double quotes, found '}'"}},
        {"{'a': 1}", {1, 2, "expected a member name in double quotes, found \"'\""}},
        {"{\"a\" 1}", {1, 6, "expected ':' after the member name, found '1'"}},
        {"[True]", {1, 2, "expected a value, found 'True'"}},
        {"[tru]", {1, 2, "expected true, found 'tru'"}},
        {"{\"a\": nul}", {1, 7, "expected null, found 'nul'"}},
        {"[-x]", {1, 3, "expected a digit after '-', found 'x'"}},
        {"[1.e5]", {1, 4, "expected a digit after the decimal point, found 'e5'"}},
        {"[1e+]", {1, 5, "expected a digit in the exponent, found ']'"}},
        {"[012]", {1, 3, "expected no digit after a leading 0, found '12'"}},
        {"[-012]", {1, 4, "expected no digit after a leading 0, found '12'"}},
        {"[\"abc", {1, 6, "unterminated string opened at 1:2"}},
        {"[\"abc\\", {1, 7, "unterminated string opened at 1:2"}},
        {"[\"a\\x\"]", {1, 5, "invalid escape '\\x'"}},
        {"[\"a\\\t\"]", {1, 5, "invalid escape: '\\' followed by U+0009"}},
        {"[\"\\u12G4\"]", {1, 7, "invalid \\u escape: expected four hexadecimal digits, found 'G4'"}},
        {"\"\\u12\"", {1, 4, "invalid \\u escape: expected four hexadecimal digits, found '12'"}},
        {"", {1, 1, "unexpected end of input: the text is empty"}},
        {" \n ", {2, 2, "unexpected end of input: the text is empty"}},
        {"[1,", {1, 4, "unexpected end of input inside the array opened at 1:1"}},
        {"{\"a\": [1],\n \"b\": {\"c\":", {2, 12, "unexpected end of input inside the object opened at 2:7"}},
        {"-", {1, 2, "unexpected end of input"}},
        {"{} {}", {1, 4, "text after the JSON value, found '{'"}},
        {std::string(513, '['), {1, 513, "nesting deeper than 512"}},
        {"[\"a\xFF\"]", {1, 4, "UTF8: Type cannot be determined out of header byte at position 3"}},
        {"[1 \xC3(]", {1, 5, "UTF8: An unexpected continuation byte in 2-byte UTF8 in position 4"}},
        // Found characters shown printable.
        {"[\x07]", {1, 2, "expected a value, found U+0007"}},
        {"{\"a\":1\t\x01}", {1, 8, "expected ',' or '}' after a member, found U+0001"}},
        {"[\"a\" \xE5\xBC\xA0]", {1, 6, "expected ',' or ']' after an array element, found '\xE5\xBC\xA0'"}},
        {"[1\xEF\xBC\x8C 2]", {1, 3, "expected ',' or ']' after an array element, found '\xEF\xBC\x8C'"}},
        {"[\xC2\xA0" "1]", {1, 2, "expected a value, found U+00A0"}},
        // Line ends LF, CR LF and CR; columns in characters; the last line without a line feed.
        {"{\n  \"tags\": [1, 2,],\n}", {2, 17, "expected a value, found ']'"}},
        {"{\r\n  \"a\": 1,\r\n  \"b\": ]\r\n}", {3, 8, "expected a value, found ']'"}},
        {"{\r  \"a\": 1,\r  \"b\": ]\r}", {3, 8, "expected a value, found ']'"}},
        {"{\"名字\": \"张三\", \"x\": ]}", {1, 19, "expected a value, found ']'"}},
        {"[\"\xF0\x9F\x98\x80\", x]", {1, 7, "expected a value, found 'x'"}},
        {"[1,\n2,\n3 4", {3, 3, "expected ',' or ']' after an array element, found '4'"}},
        {"\xEF\xBB\xBF[x]", {1, 2, "expected a value, found 'x'"}},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(Diagnose(c.text), c.expected) << c.text;
}

// On success the error object reports no failure and its Offset is -1, so 0 stays free to mean a
// fault at the first byte.
TEST(ParseError, ParseWithErrorGivesTheSameTreeAndRaisesNothing) {
    TJSONParseError e;
    std::unique_ptr<TJSONValue> v(TJSONObject::ParseJSONValue("{\"a\":[1,true]}", e, true));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ToJSON(), u"{\"a\":[1,true]}");
    EXPECT_FALSE(e.Failed());
    EXPECT_EQ(e.Offset, -1);

    // A part of the data, read in Latin-1 mode: offsets are indices into the data, columns
    // count bytes.
    const std::string all = "xx[\"\xE9\xE9\", ?]";
    // The part starts at index 2, just after "xx". The '?' is at index 9 of the data, which gives
    // Offset 9, and at column 9 - 2 + 1 = 8, because columns start with the part.
    const TBytes data(all.begin(), all.end());
    // The third number is an end index, not a length: 2 plus the whole size would run past the
    // data. The empty options leave out IsUTF8, so each 0xE9 is read as one character of its own.
    v.reset(TJSONObject::ParseJSONValue(data, 2, static_cast<int32_t>(data.size()), {}, e));
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(e.Offset, 9);
    EXPECT_EQ(e.Column, 8);
    EXPECT_EQ(e.Describe(), "line 1, column 8: expected a value, found '?'");

    // Malformed UTF-8 is an error like any other here.
    EXPECT_NO_THROW(v.reset(TJSONObject::ParseJSONValue(std::string_view("[\"\xC0\xAF\"]"), e)));
    // 0xC0 can never begin a valid UTF-8 sequence, so the fault is at that byte, index 2, after
    // the bracket and the quote.
    EXPECT_EQ(e.Code, TJSONParseErrorCode::MalformedUtf8);
    EXPECT_EQ(e.Offset, 2);

    // The end, 3, lies before the start, 5. Such a range is reported through the error object with
    // a code of its own, not as a syntax fault.
    v.reset(TJSONObject::ParseJSONValue(data, 5, 3, {}, e));
    EXPECT_EQ(e.Code, TJSONParseErrorCode::OutsideData);
}

// Columns must count characters, not bytes, even far along a single line. Each repeated element is
// 9 bytes but 5 characters: two quotes, two three-byte characters and a comma. The loop stops at
// exactly 1000000 bytes after 111111 elements, so the characters number 1 + 555555 and the bracket
// after the last comma is at column 555557.
TEST(ParseError, ColumnOnAMegabyteLine) {
    std::string text = "[";
    while (text.size() < 1000000) text += "\"\xE5\xBC\xA0\xE4\xB8\x89\",";
    const size_t characters = 1 + (text.size() - 1) / 9 * 5;
    text += "]";
    const Located l = Diagnose(text);
    EXPECT_EQ(l, (Located{1, static_cast<int32_t>(characters) + 1, "expected a value, found ']'"}));
}

TEST(ParseError, StrictRefusesWhatRfc8259DoesNotAllow) {
    struct Case {
        std::string text;
        Located strict; // the lenient check takes every one of them
    };
    // The case with U+0000 passes its length, 5, because a std::string made from the bare literal
    // would stop at the zero byte and test an unterminated string instead.
    const std::vector<Case> cases = {
        {"{\"a\": \"x\ny\"}", {1, 9, "raw control character U+000A in a string: write it as \\n"}},
        {"[\"\t\"]", {1, 3, "raw control character U+0009 in a string: write it as \\t"}},
        {"[\"a\",\n\"\x01\"]", {2, 2, "raw control character U+0001 in a string: write it as \\u0001"}},
        {std::string("[\"\0\"]", 5), {1, 3, "raw control character U+0000 in a string: write it as \\u0000"}},
        {"\xEF\xBB\xBF{}", {1, 1, "byte order mark before the JSON text"}},
    };
    // Each text is checked twice with the same error object: the lenient pass must accept it, and
    // the strict pass then fills in the location that is compared.
    for (const auto& c : cases) {
        TJSONParseError e;
        EXPECT_TRUE(CheckJSONText(c.text, {}, e)) << c.text;
        EXPECT_FALSE(CheckJSONText(c.text, {.Strict = true}, e)) << c.text;
        EXPECT_EQ((Located{e.Line, e.Column, e.Reason}), c.strict) << c.text;
    }
    TJSONParseError e;
    // Strict mode still takes escaped control characters, an escaped lone surrogate and a line end
    // after the value.
    EXPECT_TRUE(
        CheckJSONText("{\"a\":[1,-0.5e+3,\"\\u00e9\\ud800\\n\",true,false,null]} \r\n", {.Strict = true}, e));
}

TEST(ParseError, WarningsForValidButSurprisingText) {
    const std::string text = "\xEF\xBB\xBF{\"a\": 1,\n \"b\": {\"a\": 9007199254740993, \"\\u0061\": 0.1},\n"
                             " \"a\": \"tab\there\", \"n\": [1.5, 3.141592653589793238, 1e400, 1e-400, "
                             "-0, 12345678901234567890, 100e-2]}";
    TJSONParseError e;
    std::vector<TJSONParseWarning> warnings;
    // Warnings do not make the check fail: it returns true however many it collects.
    EXPECT_TRUE(CheckJSONText(text, {.Warnings = true}, e, &warnings));
    std::vector<Located> got;
    for (const auto& w : warnings) got.push_back({w.Line, w.Column, w.Reason});
    // Warnings come in text order. 9007199254740993 is 2^53 + 1, which a double rounds to ...992.
    // 0.1 draws no warning although it has no exact binary form, nor do -0 and 100e-2. 1e-400
    // underflows to zero and is reported as lost precision, while 1e400 has a reason of its own.
    const std::vector<Located> expected = {
        {1, 1, "byte order mark at the start of the text"},
        {2, 13, "9007199254740993 loses precision as a double"},
        {2, 31, "duplicate member \"a\": lookups return the first, at 2:8"},
        {3, 2, "duplicate member \"a\": lookups return the first, at 1:2"},
        {3, 11, "raw control character U+0009 in a string: write it as \\t"},
        {3, 30, "3.141592653589793238 loses precision as a double"},
        {3, 52, "1e400 is too large for a double"},
        {3, 59, "1e-400 loses precision as a double"},
        {3, 71, "12345678901234567890 loses precision as a double"},
    };
    EXPECT_EQ(got, expected);

    // Warnings before a fault are kept; none are collected unless asked for.
    warnings.clear();
    // The number is warned about before the parser reaches the ']' that follows the comma, so the
    // failed check still leaves one warning.
    EXPECT_FALSE(CheckJSONText("[9007199254740993, ]", {.Warnings = true}, e, &warnings));
    EXPECT_EQ(warnings.size(), 1u);
    warnings.clear();
    // Passing a vector is not enough: with default options it stays empty, even for a number that
    // would draw a warning.
    EXPECT_TRUE(CheckJSONText("[9007199254740993]", {}, e, &warnings));
    EXPECT_TRUE(warnings.empty());
}
