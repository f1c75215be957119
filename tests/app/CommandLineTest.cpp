// The executable at its limits and in its one style: help and usage errors of every command,
// settings on the command line, output that cannot be written, inputs over the size limit,
// memory running out, and a window asked for where no display opens.
#include "RunExecutable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Runs the executable through RunJsonPrimer and compares its exit status, standard output and
// standard error with whole texts or parts of them. Inputs come from TempFile or standard input,
// and a TRunOptions sets what surrounds the run: environment, a shell command put in front, where
// standard output goes. Several tests loop over a table of cases and label the checks with the
// arguments. Status 2 is expected for usage errors, unreadable inputs and lost output, status 1
// for the other failures. The names below drive the help tests, so a new command is covered there
// once it joins the list.
const std::vector<std::string> kCommandNames = {"validate",   "print",      "get",        "run",
                                                "screenshot", "table2json", "json2table", "serve-samples"};

TEST(CommandLine, EveryCommandHasItsHelpAndOneStyleOfUsageError) {
    for (const std::string& name : kCommandNames) {
        for (const char* help : {"--help", "-h"}) {
            const TRunResult r = RunJsonPrimer({name, help});
            EXPECT_EQ(r.status, 0) << name;
            // rfind(text, 0) can match at index 0 alone, so a result of 0 means that the output
            // starts with the text.
            EXPECT_EQ(r.out.rfind("usage: json-primer " + name + " ", 0), 0u) << r.out;
            EXPECT_EQ(r.err, "");
        }
        const TRunResult r = RunJsonPrimer({name, "--bogus", "x"});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.out, "");
        const std::string start =
            "json-primer " + name + ": unknown option '--bogus'\nusage: json-primer " + name;
        EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
        // The report is two lines: the search starts behind the command's name in the usage line,
        // and the first line feed found there must be the last character.
        EXPECT_EQ(r.err.find('\n', start.size()), r.err.size() - 1) << r.err;
    }
    const TRunResult r = RunJsonPrimer({"--help"});
    for (const std::string& name : kCommandNames)
        EXPECT_NE(r.out.find("\n  json-primer " + name + " ["), std::string::npos) << name;
    EXPECT_NE(r.out.find("HttpTimeout"), std::string::npos);
}

TEST(CommandLine, OptionsStandBeforeOrAfterTheOperands) {
    // E5 BC A0 is the UTF-8 form of U+5F20. --string prints the character itself and --json its
    // escape, so the output tells which form was in force.
    const std::string doc = TempFile("{\"a\":\"\xE5\xBC\xA0\"}");
    EXPECT_EQ(RunJsonPrimer({"print", doc, "--string"}).out, "{\"a\":\"\xE5\xBC\xA0\"}\n");
    EXPECT_EQ(RunJsonPrimer({"print", "--string", "--json", doc}).out, "{\"a\":\"\\u5F20\"}\n");
    // A lone - is an operand, standard input, even right after an option. The results come in the
    // order of the operands.
    EXPECT_EQ(RunJsonPrimer({"validate", doc, "--latin1", "-"}, "[1]").out, doc + ": valid\n-: valid\n");
    // The name modify stands between two options with values, and --memo1 - takes the text from
    // standard input. The click turns age from 1 to 38; Memo2 is empty but still gets its heading
    // and an empty line.
    const TRunResult run = RunJsonPrimer({"run", "--memo1", "-", "modify", "--edit1", "x"}, "{\"age\":1}");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "[Memo1]\n{\"age\":38}\n[Memo2]\n\n");
}

TEST(CommandLine, SettingsOnTheCommandLineAndFromTheFile) {
    // In --set=Database=x.db the first = ends the option's name and the second the setting's name.
    // The test makes no x.db; the parse run succeeds all the same.
    TRunResult r = RunJsonPrimer({"run", "parse", "--set", "HttpTimeout=5", "--set=Database=x.db"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = RunJsonPrimer({"run", "parse", "--set", "Colour=red"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "json-primer run: --set Colour: unknown setting 'Colour'\n");

    // The comment line and the spaces around = are accepted. The third line has no =, and the
    // error gives its number with the comment line counted.
    const std::string file = TempFile("# mine\nHttpTimeout = 5\nWeatherHost\n", ".ini");
    TRunOptions options;
    options.env = {{"JSON_PRIMER_SETTINGS", file}};
    r = RunJsonPrimer({"run", "parse"}, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "json-primer run: " + file + ":3: not a NAME = VALUE line\n");
    // Commands that use no settings do not read them.
    options.input = "[1]";
    // The options still name the broken settings file, so status 0 shows that validate did not
    // read it.
    r = RunJsonPrimer({"validate", "-"}, options);
    EXPECT_EQ(r.status, 0);
}

TEST(CommandLine, HelpCommandIsTheSameAsHelpOption) {
    EXPECT_EQ(RunJsonPrimer({"help"}).out, RunJsonPrimer({"--help"}).out);
    for (const std::string& name : kCommandNames) {
        const TRunResult r = RunJsonPrimer({"help", name});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, RunJsonPrimer({name, "--help"}).out) << name;
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"help", "nothing"}, {"help", "get", "print"}, {"help", ""}}) {
        const TRunResult r = RunJsonPrimer(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_EQ(r.out, "") << args[1];
        EXPECT_EQ(r.err.rfind("json-primer: unknown command '", 0), 0u) << r.err;
    }
}

// Every failure but a usage error reads the same on every command: json-primer COMMAND: FILE:
// MESSAGE on standard error, the exception's class in front of its message; 2 for an input that
// cannot be read, 1 for everything else. Text that is no JSON (malformed UTF-8 included) is the
// one exception: its diagnostic is located, FILE:LINE:COLUMN: error: REASON with the line.
TEST(CommandLine, EveryCommandReportsAFailureInOneForm) {
    const std::string text = TempFile("{\"a\":\"text\",\"o\":{}}");
    // C3 opens a two-byte UTF-8 sequence, but 41 (the letter A) is no continuation byte, so
    // decoding fails at the A.
    const std::string malformed = TempFile("[\"\xC3\x41\"]");
    const std::string missing = TempFile("") + ".none";
    const std::string dir = "/";
    // The A is at position 3 counted from 0 and at column 4 counted from 1. The excerpt shows
    // U+FFFD (EF BF BD) for the broken byte. The literal is split before the A because a hex
    // escape takes in the hex digits that follow it, and A is one.
    const std::string utf8 =
        ":1:4: error: UTF8: An unexpected continuation byte in 2-byte UTF8 in position 3\n"
        "    1 | [\"\xEF\xBF\xBD"
        "A\"]\n"
        "      |    ^\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"validate", dir}, 2, "json-primer validate: /: cannot read: Is a directory\n"},
        {{"validate", malformed}, 1, malformed + utf8},
        {{"print", dir}, 2, "json-primer print: /: cannot read: Is a directory\n"},
        {{"print", missing},
         2,
         "json-primer print: " + missing + ": cannot read: No such file or directory\n"},
        {{"print", malformed}, 1, malformed + utf8},
        {{"get", "--as", "int32", text, "a"},
         1,
         "json-primer get: " + text +
             ": EConvertError: 'text' is not a valid integer value\n"
             "note: a resolved (TJSONString: text); it does not read as int32\n"},
        {{"get", "--as", "array", text, "o"},
         1,
         "json-primer get: " + text +
             ": EInvalidCast: Invalid class typecast: expected an array, found an object\n"
             "note: o resolved (TJSONObject, no members); it does not read as array\n"},
        {{"get", dir, "a"}, 2, "json-primer get: /: cannot read: Is a directory\n"},
        {{"json2table", text},
         1,
         "json-primer json2table: " + text +
             ": EInvalidCast: Invalid class typecast: expected an array, found an object\n"},
        {{"json2table", dir}, 2, "json-primer json2table: /: cannot read: Is a directory\n"},
        {{"table2json", "--set", "Database=" + missing},
         1,
         "json-primer table2json: " + missing + ": EDatabaseError: Database file not found: " + missing +
             "\n"},
        {{"run", "parse", "--memo1", dir}, 2, "json-primer run: /: cannot read: Is a directory\n"},
#ifdef JP_WITH_GUI
        {{"screenshot", "/nonexistent/x.png"},
         1,
         "json-primer screenshot: /nonexistent/x.png: cannot write\n"},
#endif
    };
    // The toolkit warns on standard error when it has no runtime folder.
    char runtime[] = "/tmp/jp-runtime-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the path must be a writable array.
    // The folder keeps the toolkit's warning out of standard error, which is compared whole.
    ASSERT_NE(mkdtemp(runtime), nullptr);
    TRunOptions options;
    options.env = {{"XDG_RUNTIME_DIR", runtime}};
    for (const auto& c : cases) {
        const TRunResult r = RunJsonPrimer(c.args, options);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_EQ(r.out, "") << c.args[0] << " " << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
}

// ---------------------------------------------------------------------------------------------
// Output that cannot be written
// ---------------------------------------------------------------------------------------------
TEST(CommandLine, OutputThatCannotBeWrittenIsAnError) {
    const std::string doc = TempFile("{\"a\":[1,2]}");
    const std::vector<std::vector<std::string>> lines = {
        {"--help"},     {"--version"},        {"get", "--help"},   {"validate", doc},
        {"print", doc}, {"get", doc, "a[1]"}, {"run", "assemble"},
    };
    // A write to /dev/full fails with ENOSPC and a write to a closed descriptor with EBADF; the
    // reasons expected below are the system's texts for these two.
    for (const auto mode : {TRunOptions::TStdout::Full, TRunOptions::TStdout::Closed}) {
        for (const auto& args : lines) {
            TRunOptions options;
            options.stdoutTo = mode;
            const TRunResult r = RunJsonPrimer(args, options);
            const std::string label =
                args[0] + (mode == TRunOptions::TStdout::Full ? " > /dev/full" : " >&-");
            EXPECT_EQ(r.status, 2) << label;
            // Arguments that start with a dash name no command: --help reports as "json-primer: ",
            // while get --help reports as "json-primer get: ".
            const std::string who = args[0][0] == '-' ? "json-primer: " : "json-primer " + args[0] + ": ";
            const std::string reason =
                mode == TRunOptions::TStdout::Full ? "No space left on device" : "Bad file descriptor";
            EXPECT_EQ(r.err, who + "cannot write standard output: " + reason + "\n") << label;
        }
    }
    // Nothing written, nothing lost: a closed standard output is no error then.
    TRunOptions closed;
    closed.stdoutTo = TRunOptions::TStdout::Closed;
    // get --try finds no member called missing and exits with 1 and no message. Status 2 would
    // mean that the closed output was reported although there was nothing to write.
    EXPECT_EQ(RunJsonPrimer({"get", "--try", doc, "missing"}, closed).status, 1);
    EXPECT_EQ(RunJsonPrimer({"get", "--try", doc, "missing"}, closed).err, "");
}

// ---------------------------------------------------------------------------------------------
// Inputs over the size limit
// ---------------------------------------------------------------------------------------------
TEST(CommandLine, AFileOverTheLimitIsRefusedBeforeItIsRead) {
    const std::string huge = TempFile("");
    // << binds tighter than |, so the size is 4294967296 + 2 = 4294967298; off_t keeps the shift
    // out of int, which could not hold it. Cut to 32 bits the size would be 2 and would pass for a
    // tiny file.
    ASSERT_EQ(truncate(huge.c_str(), off_t{4} << 30 | 2), 0); // 4 GiB + 2, sparse
    const std::string small = TempFile("[0]");
    const std::string tooLarge = ": too large: the limit is 2147483647 bytes\n";
    // validate goes on to the next operand after a refused file, so small is still reported valid,
    // but the status stays 1. A refused size is status 1, unlike the 2 of a file that cannot be
    // read.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"validate", huge, small}, 1, small + ": valid\n", "json-primer validate: " + huge + tooLarge},
        {{"print", huge}, 1, "", "json-primer print: " + huge + tooLarge},
        {{"get", huge, "[0]"}, 1, "", "json-primer get: " + huge + tooLarge},
        {{"run", "modify", "--memo1", huge}, 1, "", "json-primer run: " + huge + tooLarge},
    };
    for (const auto& c : cases) {
        const TRunResult r = RunJsonPrimer(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
}

TEST(CommandLine, AnEndlessDeviceIsReadOnlyUpToTheLimit) {
    TRunOptions options;
    // The device has no end that could be measured beforehand, so the limit has to act while the
    // bytes are read. The zeros are no JSON either, yet the size is what gets reported.
    options.stdinPath = "/dev/zero";
    const TRunResult r = RunJsonPrimer({"validate", "-"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "json-primer validate: -: too large: the limit is 2147483647 bytes\n");
}

// ---------------------------------------------------------------------------------------------
// Memory running out
// ---------------------------------------------------------------------------------------------
TEST(CommandLine, OutOfMemoryIsReportedForTheFileAndValidateGoesOn) {
    if (kUnderSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs more than any ulimit -v";
    // 20 million numbers (40 MB): far more nodes than 250 MB of address space holds.
    std::string zeros = "[0";
    // Each round adds two bytes: 2 + 19,999,999 * 2 + 1 for the closing bracket makes 40,000,001
    // bytes.
    for (int i = 1; i < 20'000'000; ++i) zeros += ",0";
    zeros += "]";
    const std::string big = TempFile(zeros);
    const std::string small = TempFile("{\"a\":[1,2,3]}");
    // 250 MB holds the input but not its tree; 30 MB not even the input. validate builds no tree.
    const struct {
        // A shell command. ulimit -v counts in units of 1024 bytes, so 30000 is about 30 MB and
        // 250000 about 250 MB of address space.
        const char* limit;
        std::vector<std::string> args;
        std::string out, err;
    } cases[] = {
        {"ulimit -v 30000",
         {"validate", big, small},
         small + ": valid\n",
         "json-primer validate: " + big + ": out of memory\n"},
        {"ulimit -v 250000", {"validate", big, small}, big + ": valid\n" + small + ": valid\n", ""},
        {"ulimit -v 250000", {"print", big}, "", "json-primer print: " + big + ": out of memory\n"},
        {"ulimit -v 250000", {"get", big, "[0]"}, "", "json-primer get: " + big + ": out of memory\n"},
    };
    for (const auto& c : cases) {
        TRunOptions options;
        options.before = c.limit;
        const TRunResult r = RunJsonPrimer(c.args, options);
        // The expected status follows from the expected err. Under the small limit it is 1
        // although the second file is valid, because the first one failed.
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 1) << c.args[0] << " under " << c.limit;
        EXPECT_EQ(r.out, c.out) << c.args[0] << " under " << c.limit;
        EXPECT_EQ(r.err, c.err) << c.args[0] << " under " << c.limit;
    }
}

// Six escape characters for each control character: printed whole, the text of a 40 MB string
// would need 480 MB in UTF-16 and 240 MB more in UTF-8. Written out as it is made, print needs no
// more room than validate.
TEST(CommandLine, PrintNeedsNoMoreMemoryThanValidate) {
    if (kUnderSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs more than any ulimit -v";
    const std::string controls = TempFile("[\"" + std::string(40'000'000, '\x01') + "\"]");
    TRunOptions options;
    // The shell sends the output to /dev/null before the program starts, so the test does not have
    // to hold 240 MB of escapes; that leaves the status and standard error to check. The limit of
    // about 200 MB is below what the whole text would need.
    options.before = "ulimit -v 200000; exec >/dev/null";
    for (const char* form : {"--json", "--string"}) {
        const TRunResult r = RunJsonPrimer({"print", form, controls}, options);
        EXPECT_EQ(r.status, 0) << form << ": " << r.err;
        EXPECT_EQ(r.err, "") << form;
    }
    EXPECT_EQ(RunJsonPrimer({"validate", controls}, options).status, 0);
}

// ---------------------------------------------------------------------------------------------
// The window where no display opens
// ---------------------------------------------------------------------------------------------
#ifdef JP_WITH_GUI
TEST(CommandLine, AWindowWithoutAUsableDisplayIsOneLineAndExitOne) {
    using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // A Wayland display name is looked up as a socket below XDG_RUNTIME_DIR. This path is a file,
    // so no socket can be found under it.
    const std::string runtime = TempFile("", "");
    const struct {
        Env env;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
         {},
         "json-primer: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {{{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", ":99"}, {"WAYLAND_DISPLAY", std::nullopt}},
         {"--set", "HttpTimeout=5"},
         "json-primer: cannot open the display DISPLAY=:99"},
        {{{"QT_QPA_PLATFORM", std::nullopt},
          {"DISPLAY", ":99"},
          {"WAYLAND_DISPLAY", "wayland-99"},
          {"XDG_RUNTIME_DIR", runtime}},
         {},
         "json-primer: cannot open the display DISPLAY=:99 or WAYLAND_DISPLAY=wayland-99"},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":99"}},
         {},
         "json-primer: cannot open a display for QT_QPA_PLATFORM=xcb"},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"},
          {"DISPLAY", "/nonexistent/socket:0"},
          {"WAYLAND_DISPLAY", "/nonexistent"}},
         {},
         "json-primer: cannot open a display for QT_QPA_PLATFORM=wayland;xcb"},
    };
    for (const auto& c : cases) {
        TRunOptions options;
        options.env = c.env;
        const TRunResult r = RunJsonPrimer(c.args, options);
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.out, "");
        // The first line alone is compared, because the toolkit may print more. Without a line
        // feed find gives npos, and substr then takes the whole text.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.line);
    }
    // A bad setting is reported before the display is tried.
    TRunOptions options;
    options.env = {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", ":99"}};
    const TRunResult r = RunJsonPrimer({"--set", "Colour=red"}, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "json-primer: --set Colour: unknown setting 'Colour'\n");
}

// Reads a file in binary mode and returns its bytes. A file that cannot be opened gives an empty
// string, so a picture that was not written fails the comparison of its first bytes instead of
// stopping the test.
std::string Slurp(const std::string& path) {
    std::string s;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

TEST(CommandLine, ScreenshotWritesItsPictureAndTheBlocksOfItsClick) {
    const std::string png = TempFile("", ".png");
    TRunOptions options;
    options.env = {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}};
    TRunResult r = RunJsonPrimer({"screenshot", png, "--click", "modify"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // These eight bytes are the PNG signature. TempFile made the file empty, so they must come
    // from this run.
    EXPECT_EQ(Slurp(png).substr(0, 8), "\x89PNG\r\n\x1A\n");

    // The message of the click comes out as run writes it. With standard output closed it is
    // lost, which is an error; the picture, opened after, must not have taken its place.
    std::remove(png.c_str());
    options.input = "";
    r = RunJsonPrimer({"screenshot", "--click", "path", "--form=1", png}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("[message]\n", 0), 0u) << r.out;
    // The leading line feed demands an earlier message in front of these two; each message has a
    // block of its own.
    EXPECT_NE(r.out.find("\n[message]\n2010-10-17T01:23:20\n[message]\n1\n"), std::string::npos) << r.out;
    options.stdoutTo = TRunOptions::TStdout::Closed;
    r = RunJsonPrimer({"screenshot", "--click", "path", png}, options);
    EXPECT_EQ(r.status, 2);
    // (The toolkit may add warnings of its own on standard error.)
    EXPECT_NE(r.err.find("json-primer screenshot: cannot write standard output: Bad file descriptor\n"),
              std::string::npos)
        << r.err;
    // A program started with descriptor 1 closed can get that number for the next file it opens. A
    // message written then would land in the picture, and the signature would no longer stand at
    // its start.
    EXPECT_EQ(Slurp(png).substr(0, 8), "\x89PNG\r\n\x1A\n");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"screenshot", "--click", "press", png},
          {"screenshot", "--form", "3", png}}) {
        r = RunJsonPrimer(args, options);
        EXPECT_EQ(r.status, 2) << args[2];
        EXPECT_NE(r.err.find("json-primer screenshot: "), std::string::npos) << r.err;
    }
}
#endif

} // namespace
