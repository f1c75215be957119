// `json-primer run` end to end: the executable started as a user starts it, its output read byte
// for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    std::string Out;
    int Status = -1;
};

// Runs the executable with Args (already quoted for the shell); standard error is dropped.
Result Exe(const std::string& args) {
    const std::string command = std::string("'") + JP_EXE + "' " + args + " 2>/dev/null";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.Out.append(buf, n);
    const int status = pclose(p);
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const std::string kAssembled =
    "{\"name\":\"张三\",\"age\":33,\"sex\":true,\"weight\":123.456,\"tel\":[\"86-1111111\",\"86-2222222\"],"
    "\"addresses\":{\"address\":\"A省B市\",\"pc\":\"100001\"}}";

TEST(RunCommand, AssemblePrintsBothMemosAndExitsZero) {
    const Result r = Exe("run assemble");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "[Memo1]\n" + kAssembled + "\n[Memo2]\n\n");
}

TEST(RunCommand, ParseKeepsTheCrLfInsideEntriesAndJoinsEntriesWithLineFeeds) {
    const Result r = Exe("run parse");
    EXPECT_EQ(r.Status, 0);
    const std::string memo2 = r.Out.substr(r.Out.find("[Memo2]\n") + 8);
    EXPECT_EQ(memo2.rfind("遍历JSON数据：\r\n\nJSON数据数量：7\n\"name\":\"张三\"\r\n", 0), 0u) << memo2;
    EXPECT_NE(memo2.find("\r\n\n------------------------------\n按元素解析JSON数据：\r\n\nname = 张三\r\n\n"),
              std::string::npos);
    EXPECT_EQ(memo2.substr(memo2.size() - 13), "sex: false\r\n\n");
}

TEST(RunCommand, Memo1FromAFileExactlyAsItIsAndTheMessageBeforeTheMemos) {
    const std::string blank = " \r\n\t\r";
    const Result r = Exe("run modify --memo1 '" + WriteFile("blank.txt", blank) + "'");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "[message]\n要解析数据不能为空！\n[Memo1]\n" + blank + "\n[Memo2]\n\n");

    // Text that does not parse stays exactly as the file had it, line breaks of every kind included.
    const std::string broken = "{\"age\":\r\n 1,\r\x7F\n";
    EXPECT_EQ(Exe("run modify --memo1 '" + WriteFile("broken.json", broken) + "'").Out,
              "[Memo1]\n" + broken + "\n[Memo2]\n\n");

    // A CR that a JSON escape put into a string is written out as the CR it is.
    const Result modified =
        Exe("run modify --memo1 '" + WriteFile("doc.json", "{\"age\":1,\r\n\"名\":\"x\\r\"}") + "'");
    EXPECT_EQ(modified.Out, "[Memo1]\n{\"名\":\"x\r\",\"age\":38}\n[Memo2]\n\n");
}

TEST(RunCommand, AnExceptionLeavingTheHandlerPrintsTheErrorAndExitsOne) {
    const Result r = Exe("run modify --memo1 '" + WriteFile("array.json", "[1]") + "' --edit1 123");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "[error]\nInvalid class typecast\n[Memo1]\n[1]\n[Memo2]\n\n");
}

TEST(RunCommand, PathPrintsItsSixMessagesInOrder) {
    const Result r = Exe("run path");
    EXPECT_EQ(r.Status, 0);
    size_t at = 0;
    int messages = 0;
    while ((at = r.Out.find("[message]\n", at)) != std::string::npos) {
        ++messages;
        ++at;
    }
    EXPECT_EQ(messages, 6);
    EXPECT_NE(r.Out.find("[message]\n2010-10-17T01:23:20\n[message]\n1\n[message]\niPhone 8s\n[message]\n3\n"
                         "[message]\nhello\n[Memo1]\n{\n  \"name\""),
              std::string::npos)
        << r.Out;
}

TEST(RunCommand, UsageErrorsExitTwo) {
    for (const char* args :
         {"run", "run press", "run parse --memo1", "run parse --bogus", "run parse --memo1 /no/such"})
        EXPECT_EQ(Exe(args).Status, 2) << args;
}

} // namespace
