// `validate` and `print` end to end.
#include "RunExecutable.h"

#include <gtest/gtest.h>

TEST(ValidateCommand, OneLinePerFileAndTheExitStatus) {
    const std::string good = TempFile("{\"a\": [1, 2]}\n");
    const std::string scalar = TempFile("42 \n");
    const std::string bad = TempFile("[1,]");
    const std::string malformed = TempFile("\"\xC3\x41\"");

    auto r = RunJsonPrimer({"validate", good, scalar});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, good + ": valid\n" + scalar + ": valid\n");

    // Malformed UTF-8 is an error of its own, reported on standard error; the next file is read.
    r = RunJsonPrimer({"validate", good, malformed, bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, good + ": valid\n" + bad + ": invalid\n");
    EXPECT_EQ(r.err,
              "json-primer validate: " + malformed +
                  ": EJSONException: UTF8: An unexpected continuation byte in 2-byte UTF8 in position 2\n");

    // Byte mode reads the same bytes as two characters and raises nothing.
    r = RunJsonPrimer({"validate", "--latin1", malformed});
    EXPECT_EQ(r.status, 0);

    r = RunJsonPrimer({"validate", "-"}, "[true]");
    EXPECT_EQ(r.out, "-: valid\n");

    r = RunJsonPrimer({"validate", "/nonexistent/file.json"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos);
    EXPECT_EQ(RunJsonPrimer({"validate"}).status, 2);
    EXPECT_EQ(RunJsonPrimer({"validate", "--bogus", good}).status, 2);
}

TEST(PrintCommand, WritesEitherTextFormWithOneLineFeed) {
    const std::string doc =
        TempFile("{ \"name\" : \"\xE5\xBC\xA0\\u4E09\", \"t\":\"a/b\\tc\", \"n\": 1.50e0 }");
    auto r = RunJsonPrimer({"print", doc});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"name\":\"\\u5F20\\u4E09\",\"t\":\"a\\/b\\tc\",\"n\":1.50e0}\n");
    r = RunJsonPrimer({"print", "--string", doc});
    EXPECT_EQ(r.out, "{\"name\":\"\xE5\xBC\xA0\xE4\xB8\x89\",\"t\":\"a/b\tc\",\"n\":1.50e0}\n");
    r = RunJsonPrimer({"print", "--use-bool", "-"}, "[true]");
    EXPECT_EQ(r.out, "[true]\n");

    r = RunJsonPrimer({"print", TempFile("{")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("not valid JSON"), std::string::npos);
    EXPECT_EQ(RunJsonPrimer({"print"}).status, 2);
    EXPECT_EQ(RunJsonPrimer({"print", doc, doc}).status, 2);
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
