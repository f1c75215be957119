// `validate` and `print` end to end.
#include "RunExecutable.h"

#include <gtest/gtest.h>

// Runs the program with chosen arguments and input, then checks its exit status, standard output
// and standard error against expected text. The `validate` tests move from verdict lines to the
// position, excerpt and caret of a diagnostic, then to the strict and warning modes. The `print`
// tests compare the escaped and plain forms, also for surrogates in a long output. Status 0 means
// success, 1 a text that fails, and 2 wrong arguments or an unreadable file.
TEST(ValidateCommand, OneLinePerFileAndTheExitStatus) {
    const std::string good = TempFile("{\"a\": [1, 2]}\n");
    const std::string scalar = TempFile("42 \n");
    const std::string bad = TempFile("[1,]");
    // The bytes are 22 C3 41 22: C3 opens a two-byte sequence that 41 cannot continue, so the
    // error belongs at column 3.
    const std::string malformed = TempFile("\"\xC3\x41\"");

    auto r = RunJsonPrimer({"validate", good, scalar});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, good + ": valid\n" + scalar + ": valid\n");

    // Malformed UTF-8 is an error of its own, told on standard error only; the next file is read.
    r = RunJsonPrimer({"validate", good, malformed, bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, good + ": valid\n" + bad + ": invalid\n");
    // rfind with start 0 can match only at the beginning, so the result 0 means "starts with".
    EXPECT_EQ(r.err.rfind(malformed + ":1:3: error: UTF8: An unexpected continuation byte in 2-byte UTF8 in "
                                      "position 2\n",
                          0),
              0u);

    // Byte mode reads the same bytes as two characters and raises nothing.
    r = RunJsonPrimer({"validate", "--latin1", malformed});
    EXPECT_EQ(r.status, 0);

    // A dash reads standard input; the verdict line calls it "-", while diagnostics call it
    // "<stdin>".
    r = RunJsonPrimer({"validate", "-"}, "[true]");
    EXPECT_EQ(r.out, "-: valid\n");

    r = RunJsonPrimer({"validate", "/nonexistent/file.json"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos);
    EXPECT_EQ(RunJsonPrimer({"validate"}).status, 2);
    EXPECT_EQ(RunJsonPrimer({"validate", "--bogus", good}).status, 2);
}

TEST(ValidateCommand, SaysWhereAndWhyOnStandardErrorAndKeepsTheVerdictLine) {
    const std::string bad = TempFile("{\n  \"name\": \"Ann\",\n\t\"tags\": [1, 2,],\n}\n");
    auto r = RunJsonPrimer({"validate", bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, bad + ": invalid\n");
    EXPECT_EQ(r.err, bad + ":3:16: error: expected a value, found ']'\n" +
                         "    3 | \t\"tags\": [1, 2,],\n" + //
                         "      | \t              ^\n");

    // Wide characters take two cells before the caret; the last line has no line feed.
    r = RunJsonPrimer({"validate", "-"}, "[\"a\",\n\"\xE5\xBC\xA0\xE4\xB8\x89\" x]");
    EXPECT_EQ(r.out, "-: invalid\n");
    // Columns count characters, not bytes or cells: quote 1, two wide characters 2 and 3, quote 4,
    // space 5, x 6. The caret needs 1 + 2 + 2 + 1 + 1 = 7 cells before it.
    EXPECT_EQ(r.err, "<stdin>:2:6: error: expected ',' or ']' after an array element, found 'x'\n"
                     "    2 | \"\xE5\xBC\xA0\xE4\xB8\x89\" x]\n"
                     "      |        ^\n");
}

TEST(ValidateCommand, AMegabyteLineIsCutAroundTheColumn) {
    // One bracket and 111111 groups of nine characters make exactly 1000000, so the closing
    // bracket is at column 1000001, where the last comma calls for a value.
    std::string text = "[";
    while (text.size() < 1000000) text += "12345678,";
    text += "]";
    const auto column = static_cast<int>(text.size());
    const TRunResult r = RunJsonPrimer({"validate", "-"}, text);
    EXPECT_EQ(r.status, 1);
    // The excerpt keeps the last 120 characters behind "...". Three spaces under the dots and 119
    // more put the caret under the last character.
    EXPECT_EQ(r.err, "<stdin>:1:" + std::to_string(column) + ": error: expected a value, found ']'\n" +
                         "    1 | ..." + text.substr(text.size() - 120) + "\n" + "      |    " +
                         std::string(119, ' ') + "^\n");
}

TEST(ValidateCommand, StrictAndWarn) {
    // Three doubtful things that plain validation accepts silently: a raw line feed inside a
    // string, 2^53 + 1, which no double can hold, and a second member "a".
    const std::string raw = "{\"a\": \"x\ny\",\n \"b\": 9007199254740993, \"a\": 2}";
    TRunResult r = RunJsonPrimer({"validate", "-"}, raw);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");

    r = RunJsonPrimer({"validate", "--strict", "-"}, raw);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "-: invalid\n");
    // The line feed is itself the ninth character, so the caret stands just past the shown part of
    // the line.
    EXPECT_EQ(r.err, "<stdin>:1:9: error: raw control character U+000A in a string: write it as \\n\n"
                     "    1 | {\"a\": \"x\n"
                     "      |         ^\n");
    r = RunJsonPrimer({"validate", "--strict", "-"}, "{\"a\": \"x\\ny\"}");
    EXPECT_EQ(r.status, 0);

    r = RunJsonPrimer({"validate", "--warn", "-"}, raw);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "-: valid\n");
    EXPECT_EQ(r.err, "<stdin>:1:9: warning: raw control character U+000A in a string: write it as \\n\n"
                     "    1 | {\"a\": \"x\n"
                     "      |         ^\n"
                     "<stdin>:3:7: warning: 9007199254740993 loses precision as a double\n"
                     "    3 |  \"b\": 9007199254740993, \"a\": 2}\n"
                     "      |       ^\n"
                     "<stdin>:3:25: warning: duplicate member \"a\": lookups return the first, at 1:2\n"
                     "    3 |  \"b\": 9007199254740993, \"a\": 2}\n"
                     "      |                         ^\n");

    // Warnings come before the error; the exit status is as without them.
    r = RunJsonPrimer({"validate", "--warn", "-"}, "\xEF\xBB\xBF[1,]");
    EXPECT_EQ(r.status, 1);
    // The byte order mark takes no column and is left out of the excerpt: the bracket after "1,"
    // is still column 4.
    EXPECT_EQ(r.err, "<stdin>:1:1: warning: byte order mark at the start of the text\n"
                     "    1 | [1,]\n"
                     "      | ^\n"
                     "<stdin>:1:4: error: expected a value, found ']'\n"
                     "    1 | [1,]\n"
                     "      |    ^\n");
}

TEST(PrintCommand, WritesEitherTextFormWithOneLineFeed) {
    const std::string doc =
        TempFile("{ \"name\" : \"\xE5\xBC\xA0\\u4E09\", \"t\":\"a/b\\tc\", \"n\": 1.50e0 }");
    auto r = RunJsonPrimer({"print", doc});
    EXPECT_EQ(r.status, 0);
    // The default form is pure ASCII: a literal character and an escaped one both come out as
    // upper-case escapes, and the slash is escaped. The number keeps its spelling, 1.50e0.
    EXPECT_EQ(r.out, "{\"name\":\"\\u5F20\\u4E09\",\"t\":\"a\\/b\\tc\",\"n\":1.50e0}\n");
    r = RunJsonPrimer({"print", "--string", doc});
    // Here the tab goes out as a raw character, not as an escape.
    EXPECT_EQ(r.out, "{\"name\":\"\xE5\xBC\xA0\xE4\xB8\x89\",\"t\":\"a/b\tc\",\"n\":1.50e0}\n");
    r = RunJsonPrimer({"print", "--use-bool", "-"}, "[true]");
    EXPECT_EQ(r.out, "[true]\n");

    const std::string open = TempFile("{");
    r = RunJsonPrimer({"print", open});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    // The text is one character long, so the end of input is reported one column past it, at 1:2.
    EXPECT_EQ(r.err, open + ":1:2: error: unexpected end of input inside the object opened at 1:1\n" +
                         "    1 | {\n" + "      |  ^\n");
    EXPECT_EQ(RunJsonPrimer({"print"}).status, 2);
    EXPECT_EQ(RunJsonPrimer({"print", doc, doc}).status, 2);
}

// Texts go out as UTF-8: a surrogate pair as its character, a lone half as U+FFFD, also where the
// output is long enough to leave in several parts; `get` writes a value's display form the same way.
TEST(PrintCommand, SurrogatesInUtf8) {
    // 70000 pairs are 840000 bytes of escapes in the input and 280000 bytes of UTF-8 in the
    // output.
    std::string pairs, pairsOut;
    for (int i = 0; i < 70000; ++i) {
        pairs += "\\ud83d\\ude00";
        pairsOut += "\xF0\x9F\x98\x80";
    }
    const std::string doc = TempFile(
        "{\"a\":[\"\\ud83d\\ude00\",\"\\ud800\",\"x\\udc00y\",\"\\ud800\\ud800\"],\"b\":\"" + pairs + "\"}");
    const std::string a =
        "[\"\xF0\x9F\x98\x80\",\"\xEF\xBF\xBD\",\"x\xEF\xBF\xBDy\",\"\xEF\xBF\xBD\xEF\xBF\xBD\"]";
    auto r = RunJsonPrimer({"print", "--string", doc});
    EXPECT_EQ(r.status, 0);
    // EXPECT_TRUE keeps a failure from printing both long texts.
    EXPECT_TRUE(r.out == "{\"a\":" + a + ",\"b\":\"" + pairsOut + "\"}\n");
    r = RunJsonPrimer({"get", "--as", "value", doc, "a"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, a + "\n");
    // Without --string each half is written as its own escape, so lone halves survive instead of
    // becoming U+FFFD.
    r = RunJsonPrimer({"print", doc});
    const std::string start =
        "{\"a\":[\"\\uD83D\\uDE00\",\"\\uD800\",\"x\\uDC00y\",\"\\uD800\\uD800\"],\"b\":\"\\uD83D";
    EXPECT_EQ(r.out.substr(0, start.size()), start);
}

TEST(Executable, HelpAndVersion) {
    auto r = RunJsonPrimer({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("validate"), std::string::npos);
    r = RunJsonPrimer({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("json-primer ", 0), 0u);
    EXPECT_EQ(RunJsonPrimer({"no-such-command"}).status, 2);
}
