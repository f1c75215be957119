// `get` end to end: typed reads by path, their output forms, errors and exit statuses.
#include "RunExecutable.h"

#include <gtest/gtest.h>

namespace {

// The built-in document of the path walkthrough, on one line as the program has it.
const std::string kWalkthrough =
    std::string("{ \"o\": {") + std::string(5, ' ') + "\"1234567890\": {" + std::string(4, ' ') +
    "\"last use date\": \"2010-10-17T01:23:20\"," + std::string(4, ' ') +
    "\"create date\": \"2010-10-17T01:23:20\"," + std::string(4, ' ') + "\"name\": \"iPhone 8s\"" +
    std::string(8, ' ') + "}" + std::string(2, ' ') + "}," + std::string(2, ' ') + "\"Index\": 0," +
    std::string(3, ' ') + "\"Data\": {\"Index2\": 1}," + std::string(3, ' ') + "\"a\": [{" +
    std::string(4, ' ') + "\"last use date\": \"2010-10-17T01:23:20\"," + std::string(4, ' ') +
    "\"create date\": \"2010-11-17T01:23:20\"," + std::string(4, ' ') + "\"name\": \"iPhone 8s\"," +
    std::string(4, ' ') + "\"arr\": [1,2,3]" + std::string(3, ' ') + "}," + std::string(3, ' ') + "{" +
    std::string(4, ' ') + "\"message\": \"hello\"" + std::string(2, ' ') + "}]}";

// Without --as a date prints as it is written; as datetime it gains milliseconds, so
// 2010-10-17T01:23:20 comes out as 2010-10-17T01:23:20.000. The rows also cover both spellings of
// the option, --as datetime and --as=datetime.
TEST(GetCommand, ReadsTheWalkthroughDocument) {
    // The values read below would not show a lost padding space, so the length is checked first.
    // ASSERT ends the test here if the text has drifted.
    ASSERT_EQ(kWalkthrough.size(), 358u);
    const std::string doc = TempFile(kWalkthrough);
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--as", "datetime", doc, "o.1234567890.last use date"}, "2010-10-17T01:23:20.000\n"},
        {{doc, "o.1234567890.create date"}, "2010-10-17T01:23:20\n"},
        {{doc, "Data.Index2"}, "1\n"},
        {{doc, "a[0].name"}, "iPhone 8s\n"},
        {{doc, "a[0].arr[2]"}, "3\n"},
        {{doc, "a[1].message"}, "hello\n"},
        {{"--as=datetime", doc, "a[0].create date"}, "2010-11-17T01:23:20.000\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"get"};
        // A case holds everything after the command name, with the path last, which is why
        // args.back() can label a failure.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TRunResult r = RunJsonPrimer(args);
        EXPECT_EQ(r.status, 0) << c.args.back();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// Each row sets either out or err. Conversions are strict about form: 1.50 is refused as int32
// rather than cut to 1, while true reads as 1 and 1 reads as true. Currency keeps four decimals,
// so 12.34567 gives 12.3457. A datetime with an offset is printed in UTC: 09:23:20+08:00 becomes
// 01:23:20. A null reads as an empty string but is refused as a datetime, an array or an object.
TEST(GetCommand, EachTypePrintsItsValueOrTheException) {
    // The text has no spaces between its tokens because the last row expects the whole document
    // back byte for byte. The value of big is 2^64-1, the largest uint64, so the same digits pass
    // there and fail as int64. The trailing zero of 1.50 tells the number's own text, kept by a
    // string read, from a converted one, printed as 1.5.
    const std::string text = "{\"s\":\"abc\",\"u\":\"\xE5\xBC\xA0\xE4\xB8\x89\",\"i\":-5,\"big\":"
                             "\"18446744073709551615\",\"f\":1.50,"
                             "\"t\":true,\"c\":\"12.34567\",\"d\":\"2010-10-17T09:23:20+08:00\",\"o\":{\"k\":"
                             "[1,\"x\"]},\"n\":null,"
                             "\"ch\":\"A\",\"\xE5\x90\x8D\":7}";
    const std::string doc = TempFile(text);
    const struct {
        const char* type;
        const char* path;
        std::string out, err;
    } cases[] = {
        {"string", "s", "abc\n", ""},
        {"string", "u", "\xE5\xBC\xA0\xE4\xB8\x89\n", ""},
        {"string", "f", "1.50\n", ""},
        {"string", "n", "\n", ""},
        {"string", "t", "true\n", ""},
        {"string", "\xE5\x90\x8D", "7\n", ""},
        {"string", "o", "", "EJSONException: Conversion from TJSONObject to string is not supported\n"},
        {"string", "o.missing", "", "EJSONException: Value 'o.missing' not found\n"},
        {"string", "o..k", "", "EJSONPathException: Empty name not allowed in dot notation, use ['']\n"},
        {"int8", "i", "-5\n", ""},
        {"uint8", "i", "", "EConvertError: '-5' is not a valid integer value\n"},
        {"int16", "o.k[0]", "1\n", ""},
        {"uint16", "t", "1\n", ""},
        {"int32", "f", "", "EConvertError: '1.50' is not a valid integer value\n"},
        {"uint32", "o.k[0]", "1\n", ""},
        {"int64", "big", "", "EConvertError: '18446744073709551615' is not a valid integer value\n"},
        {"uint64", "big", "18446744073709551615\n", ""},
        {"char", "ch", "A\n", ""},
        {"char", "s", "", "EJSONException: Conversion from TJSONString to Char is not supported\n"},
        {"boolean", "t", "true\n", ""},
        {"boolean", "o.k[0]", "true\n", ""},
        {"boolean", "s", "", "EConvertError: 'abc' is not a valid boolean value\n"},
        {"single", "f", "1.5\n", ""},
        {"double", "i", "-5\n", ""},
        {"extended", "s", "", "EConvertError: 'abc' is not a valid floating point value\n"},
        {"currency", "c", "12.3457\n", ""},
        {"currency", "f", "1.5\n", ""},
        {"datetime", "d", "2010-10-17T01:23:20.000\n", ""},
        {"datetime", "n", "", "EJSONException: Conversion from TJSONNull to TDateTime is not supported\n"},
        {"datetime", "i", "", "EDateTimeException: Invalid date string: -5\n"},
        {"object", "o", "{\"k\":[1,\"x\"]}\n", ""},
        {"object", "o.k", "", "EInvalidCast: Invalid class typecast: expected an object, found an array\n"},
        {"array", "o.k", "[1,\"x\"]\n", ""},
        {"array", "n", "", "EInvalidCast: Invalid class typecast: expected an array, found null\n"},
        {"array", "o", "", "EInvalidCast: Invalid class typecast: expected an array, found an object\n"},
        {"object", "f", "", "EInvalidCast: Invalid class typecast: expected an object, found a number\n"},
        {"value", "o.k[1]", "\"x\"\n", ""},
        {"value", "", text + "\n", ""}, // the empty path: the document itself
    };
    for (const auto& c : cases) {
        const TRunResult r = RunJsonPrimer({"get", "--as", c.type, doc, c.path});
        EXPECT_EQ(r.out, c.out) << c.type << " " << c.path;
        // The table holds only the exception's class and message; the command name and the
        // document's path are put in front here, since the path is known only at run time.
        EXPECT_EQ(r.err, c.err.empty() ? "" : "json-primer get: " + doc + ": " + c.err)
            << c.type << " " << c.path;
        // An empty err marks a row that succeeds. The null read as a string is such a row: it
        // prints just a newline and exits with 0.
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 1) << c.type << " " << c.path;
    }
}

TEST(GetCommand, TryIsQuietOnFailureButNotOnMalformedPaths) {
    const std::string doc = TempFile("{\"a\":[1,{\"b\":\"x\"}]}");
    // A read that succeeds is the same with --try: the value is printed and the status is 0.
    TRunResult r = RunJsonPrimer({"get", "--try", "--as", "int32", doc, "a[0]"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1\n");
    for (const char* path : {"a.b", "a[5]", "a[1].b"}) { // missing, missing, does not convert
        r = RunJsonPrimer({"get", "--try", "--as", "int32", doc, path});
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.out, "") << path;
        EXPECT_EQ(r.err, "") << path;
    }
    // The bracket is never closed, so the path itself is wrong and --try does not silence it. The
    // option comes after the operands here, so it must be recognised there too.
    r = RunJsonPrimer({"get", doc, "a[0", "--try"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "json-primer get: " + doc + ": EJSONPathException: Path ended with an open bracket\n");
    // A malformed tail the walk never reaches stays unread.
    r = RunJsonPrimer({"get", "--try", doc, "missing.["});
    EXPECT_EQ(r.status, 1);
    // The status is 1 in both cases, so the empty error output is what shows that the walk ended
    // at the absent name instead of reporting the bracket.
    EXPECT_EQ(r.err, "");
}

TEST(GetCommand, InputThatDoesNotParseAndUsageErrors) {
    const std::string doc = TempFile("{\"a\":1}");
    TRunResult r = RunJsonPrimer({"get", TempFile("{\"a\":"), "a"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The text is five bytes long, so its end is column 6. The file's name is not kept, so only
    // the part of the message after it is searched for.
    EXPECT_NE(r.err.find(":1:6: error: unexpected end of input inside the object opened at 1:1\n"),
              std::string::npos);

    // C3 opens a two-byte UTF-8 sequence, but 41 is a plain A and cannot continue it.
    const std::string malformed = TempFile("[\"\xC3\x41\"]");
    r = RunJsonPrimer({"get", malformed, "[0]"});
    EXPECT_EQ(r.status, 1);
    // The column counts from 1 and the position from 0, so the A is column 4 and position 3. The
    // bad byte is shown as U+FFFD, which takes one column and leaves the caret under the A. The
    // literal is split after BD because the A would otherwise be read as another hex digit of that
    // escape.
    EXPECT_EQ(r.err, malformed +
                         ":1:4: error: UTF8: An unexpected continuation byte in 2-byte UTF8 in position 3\n" +
                         "    1 | [\"\xEF\xBF\xBD"
                         "A\"]\n" +
                         "      |    ^\n");

    // A dash in place of the file reads the document from standard input, which the second
    // argument supplies.
    r = RunJsonPrimer({"get", "-", "a"}, "{\"a\":\"from stdin\"}");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "from stdin\n");
    // A bare -- ends the options; the document and the path after it are still read as operands.
    r = RunJsonPrimer({"get", "--", doc, "a"});
    EXPECT_EQ(r.out, "1\n");

    // Status 2 covers wrong usage and also a file that cannot be opened, whereas a document that
    // opens but does not parse gives 1, as above. Only the first list spells out its type: the
    // element type is deduced from it, and the other braces convert to it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"get"},
                                                 {"get", doc},
                                                 {"get", doc, "a", "b"},
                                                 {"get", "--as", "float", doc, "a"},
                                                 {"get", doc, "a", "--as"},
                                                 {"get", "--bogus", doc, "a"},
                                                 {"get", "/nonexistent/x.json", "a"}}) {
        r = RunJsonPrimer(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_EQ(r.out, "");
        // The wording is left open; some message must appear on the error output and nothing on
        // the standard one.
        EXPECT_NE(r.err, "");
    }
    // Help that was asked for is a normal result: it goes to standard output with status 0, unlike
    // the usage errors above.
    r = RunJsonPrimer({"get", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("currency, datetime"), std::string::npos);
}

} // namespace
