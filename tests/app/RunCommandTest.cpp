// `json-primer run` end to end: the executable started as a user starts it, its output read byte
// for byte.
#include "RunExecutable.h"

#include <gtest/gtest.h>

namespace {

const std::string kAssembled =
    "{\"name\":\"张三\",\"age\":33,\"sex\":true,\"weight\":123.456,\"tel\":[\"86-1111111\",\"86-2222222\"],"
    "\"addresses\":{\"address\":\"A省B市\",\"pc\":\"100001\"}}";

TEST(RunCommand, AssemblePrintsBothMemosAndExitsZero) {
    const TRunResult r = RunJsonPrimer({"run", "assemble"});
    EXPECT_EQ(r.status, 0);
    // A memo is printed as its heading, its text and one closing line feed, so an empty Memo2
    // leaves a blank line at the end.
    EXPECT_EQ(r.out, "[Memo1]\n" + kAssembled + "\n[Memo2]\n\n");
}

TEST(RunCommand, ParseKeepsTheCrLfInsideEntriesAndJoinsEntriesWithLineFeeds) {
    const TRunResult r = RunJsonPrimer({"run", "parse"});
    EXPECT_EQ(r.status, 0);
    // The 8 skips "[Memo2]\n", seven characters and the line feed, so memo2 starts at the memo's
    // own first byte.
    const std::string memo2 = r.out.substr(r.out.find("[Memo2]\n") + 8);
    // rfind with start 0 can match at position 0 alone, which makes this a starts-with test. The
    // first entry ends in its own CR LF and the joining line feed follows, hence \r\n\n; the
    // second entry has no CR LF and is followed by a lone \n.
    EXPECT_EQ(memo2.rfind("遍历JSON数据：\r\n\nJSON数据数量：7\n\"name\":\"张三\"\r\n", 0), 0u) << memo2;
    EXPECT_NE(memo2.find("\r\n\n------------------------------\n按元素解析JSON数据：\r\n\nname = 张三\r\n\n"),
              std::string::npos);
    // Thirteen bytes: ten for "sex: false", two for the entry's CR LF, and the line feed printed
    // after the memo.
    EXPECT_EQ(memo2.substr(memo2.size() - 13), "sex: false\r\n\n");
}

TEST(RunCommand, Memo1FromAFileOrStandardInputExactlyAsItIsAndTheMessageBeforeTheMemos) {
    const std::string blank = " \r\n\t\r";
    const TRunResult r = RunJsonPrimer({"run", "modify", "--memo1", TempFile(blank, ".txt")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "[message]\n要解析数据不能为空！\n[Memo1]\n" + blank + "\n[Memo2]\n\n");

    EXPECT_EQ(RunJsonPrimer({"run", "assemble", "--memo1", "-"}, "\n \n").out,
              "[message]\n要解析数据不能为空！\n[Memo1]\n\n \n\n[Memo2]\n\n");

    // Text that does not parse stays exactly as the file had it, line breaks of every kind included;
    // the error says where it fails, and so does the diagnostic on standard error.
    const std::string broken = "{\"age\":\r\n 1,\r\x7F\n";
    const std::string brokenFile = TempFile(broken);
    const TRunResult failed = RunJsonPrimer({"run", "modify", "--memo1", brokenFile});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out,
              "[error]\nline 3, column 1: expected a member name in double quotes, found U+007F\n[Memo1]\n" +
                  broken + "\n[Memo2]\n\n");
    EXPECT_EQ(failed.err, brokenFile +
                              ":3:1: error: expected a member name in double quotes, found U+007F\n" +
                              "    3 | \xE2\x90\xA1\n      | ^\n");

    // A CR that a JSON escape put into a string is written out as the CR it is.
    const TRunResult modified =
        RunJsonPrimer({"run", "modify", "--memo1", TempFile("{\"age\":1,\r\n\"名\":\"x\\r\"}")});
    // The CR LF between the two members is gone because the document is written anew from the
    // parsed values; age 1 leaves its place and 38 is added at the end.
    EXPECT_EQ(modified.out, "[Memo1]\n{\"名\":\"x\r\",\"age\":38}\n[Memo2]\n\n");
}

TEST(RunCommand, AnExceptionLeavingTheHandlerPrintsTheErrorAndExitsOne) {
    // The text parses, but its root is an array where modify needs an object, so this failure
    // comes without a line and column.
    const TRunResult r = RunJsonPrimer({"run", "modify", "--memo1", TempFile("[1]"), "--edit1", "123"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "[error]\nInvalid class typecast\n[Memo1]\n[1]\n[Memo2]\n\n");
}

TEST(RunCommand, PathPrintsItsSixMessagesInOrder) {
    const TRunResult r = RunJsonPrimer({"run", "path"});
    EXPECT_EQ(r.status, 0);
    size_t at = 0;
    int messages = 0;
    while ((at = r.out.find("[message]\n", at)) != std::string::npos) {
        ++messages;
        // Without this step find would return the same match again and the loop would not end.
        ++at;
    }
    EXPECT_EQ(messages, 6);
    // The texts are checked from the second message on; the first is a date in the user's format,
    // which depends on the environment.
    EXPECT_NE(r.out.find("[message]\n2010-10-17T01:23:20\n[message]\n1\n[message]\niPhone 8s\n[message]\n3\n"
                         "[message]\nhello\n[Memo1]\n{\n  \"name\""),
              std::string::npos)
        << r.out;
}

TEST(RunCommand, UsageErrorsExitTwoAndPrintNothingOnStandardOutput) {
    const std::vector<std::vector<std::string>> cases = {{"run"},
                                                         {"run", "press"},
                                                         {"run", "parse", "--memo1"},
                                                         {"run", "parse", "--bogus"},
                                                         {"run", "parse", "--memo1", "/no/such/file"}};
    for (const auto& args : cases) {
        const TRunResult r = RunJsonPrimer(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.out, "") << args.back();
        EXPECT_NE(r.err.find("json-primer run:"), std::string::npos) << args.back();
    }
}

} // namespace
