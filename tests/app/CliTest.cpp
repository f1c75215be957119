// The command line's machinery in process: the one argument parser, the texts made from the
// command table, whole-file reads within the size limit and UTF-8 written in slices.
#include "RunExecutable.h"
#include "app/Buttons.h"
#include "app/CliIo.h"
#include "app/Commands.h"
#include "rtl/Utf8.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using namespace app;

// Runs the parser over tables of argument lists for a made-up command, checks the real command
// table against the synopses and help made from it, and sends bytes through temporary files to
// test reading and writing. The demo command's options write into TDemoOptions, which also serves
// as the wrong type when a real command's values are asked for. The parsing tests build a new
// TArgs for each line, so no value carries over from one to the next, and the tests share only
// constants.
std::string OptionLabelForTest(const TOption& O) {
    return O.Value.empty() ? std::string(O.Name) : std::string(O.Name) + " " + std::string(O.Value);
}

// One field for each kind of binding: flag, single value, list and choice. The initial values are
// what a line without options must give.
struct TDemoOptions {
    bool Flag = false;
    std::optional<std::string> Value;
    std::vector<std::string> Items;
    enum class TForm : uint8_t { Long, Short } Form = TForm::Long;
};
// Gives the command entry a function of the right signature; the tests parse for the demo command
// but do not run it.
int DemoMain(const TArgs&, const TDemoOptions&) { return 0; }

// The member pointers decide where an option's value is stored. --long and --short point at the
// same field, so the later one overwrites the earlier.
constexpr TOption kDemoOptions[] = {
    Flag<&TDemoOptions::Flag>("--flag", "a flag"),
    Text<&TDemoOptions::Value>("--value", "V", "an option with a value"),
    List<&TDemoOptions::Items>("--item", "I", "a repeatable option"),
    Choice<&TDemoOptions::Form, TDemoOptions::TForm::Long>("--long", "one of two"),
    Choice<&TDemoOptions::Form, TDemoOptions::TForm::Short>("--short", "the other"),
};
// The 1 and 3 bound the number of operands, and the cases below rely on both: an empty line is a
// missing operand, and in "a b c d e" the fourth, 'd', is the first one too many.
const TCommand kDemo{"demo", "a command for the tests",      "", kDemoOptions, "A B...", 1, 3,
                     true,   Entry<TDemoOptions, DemoMain>()};

// Each row holds a line and what it must give. An empty error means the parse must succeed, which
// includes the rows that ask for help.
TEST(ParseArguments, OneRuleForOptionsValuesOperandsAndHelp) {
    using Items = std::vector<std::string>;
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> operands;
        bool flag = false;
        // An absent option and an empty value differ: {} expects no value at all, while "" expects
        // a value of length zero, as after --value "".
        std::optional<std::string> value; // of its last occurrence
        Items items;
        std::string error;
        bool help = false;
    } cases[] = {
        {{"a", "--flag", "b"}, {"a", "b"}, true, {}, {}, ""},
        {{"--value", "x", "a"}, {"a"}, false, "x", {}, ""},
        {{"a", "--value=x=y"}, {"a"}, false, "x=y", {}, ""},
        // The value is the next argument, whatever it looks like.
        {{"a", "--value", "--flag"}, {"a"}, false, "--flag", {}, ""},
        {{"a", "--value", "1", "--value", "2"}, {"a"}, false, "2", {}, ""},
        {{"a", "--value", ""}, {"a"}, false, "", {}, ""},
        {{"--item", "1", "a", "--item=2", "--item", "1"}, {"a"}, false, {}, {"1", "2", "1"}, ""},
        {{"--", "--flag", "-"}, {"--flag", "-"}, false, {}, {}, ""},
        {{"-", "", "a"}, {"-", "", "a"}, false, {}, {}, ""},
        {{"a", "--set", "X=1", "--set=Y=2"}, {"a"}, false, {}, {}, ""},
        {{"a", "--value"}, {}, false, {}, {}, "option '--value' needs a value (V)"},
        {{"a", "--bogus"}, {}, false, {}, {}, "unknown option '--bogus'"},
        {{"a", "-x"}, {}, false, {}, {}, "unknown option '-x'"},
        // Only the name is quoted back: what follows = may be a secret.
        {{"a", "--sett=WeatherAccessKey=s3cret"}, {}, false, {}, {}, "unknown option '--sett'"},
        {{"a", "--flag=1"}, {}, false, {}, {}, "option '--flag' takes no value"},
        {{}, {}, false, {}, {}, "missing operand (expected A B...)"},
        {{"--flag"}, {}, false, {}, {}, "missing operand (expected A B...)"},
        {{"a", "b", "c", "d", "e"}, {}, false, {}, {}, "unexpected operand 'd'"},
        // Help wins over whatever else is wrong; after -- it is an operand.
        {{"--bogus", "-h"}, {}, false, {}, {}, "", true},
        {{"x", "--help", "y", "z", "w"}, {}, false, {}, {}, "", true},
        {{"--", "--help"}, {"--help"}, false, {}, {}, ""},
    };
    for (const auto& c : cases) {
        TArgs args(kDemo);
        std::string error;
        const bool ok = ParseArguments(kDemo, c.args, args, error);
        const std::string label = c.args.empty() ? "(none)" : c.args.back();
        // Success and message are checked against the same column, so a parse that fails without a
        // message, or succeeds where one is expected, is caught.
        EXPECT_EQ(ok, c.error.empty()) << label;
        EXPECT_EQ(error, c.error) << label;
        EXPECT_EQ(args.HelpAsked(), c.help) << label;
        // After an error or a request for help the other columns are only fillers, so they are not
        // compared.
        if (!ok || c.help) continue;
        EXPECT_EQ(args.Operands(), c.operands) << label;
        const TDemoOptions bound = args.Bound<TDemoOptions>();
        EXPECT_EQ(bound.Flag, c.flag) << label;
        EXPECT_EQ(bound.Value, c.value) << label;
        // Order and duplicates count: 1, 2, 1 must come back as three items, in both spellings of
        // the option.
        EXPECT_EQ(bound.Items, c.items) << label;
    }
}

// The first row shows the default, Long. The others end with a different choice than they begin
// with, or place an operand around the options, to show that only the order of the options
// matters.
TEST(ParseArguments, SettingsInOrderAndTheLastOfTwoChoicesCounts) {
    const struct {
        std::vector<std::string> args;
        TDemoOptions::TForm form;
    } cases[] = {
        {{"x"}, TDemoOptions::TForm::Long},
        {{"x", "--short"}, TDemoOptions::TForm::Short},
        {{"--short", "x", "--long"}, TDemoOptions::TForm::Long},
        {{"--long", "--short", "x"}, TDemoOptions::TForm::Short},
    };
    for (const auto& c : cases) {
        TArgs args(kDemo);
        std::string error;
        // Stops the test on failure, since the values bound by a refused line would say nothing
        // about the choice.
        ASSERT_TRUE(ParseArguments(kDemo, c.args, args, error)) << error;
        EXPECT_EQ(args.Bound<TDemoOptions>().Form, c.form) << c.args.back();
    }
    TArgs args(kDemo);
    std::string error;
    // Settings in both spellings stand among an operand and other options. Only the first = after
    // --set parts name from value, so "--set=B=2" yields "B=2".
    const std::vector<std::string> line = {"--set", "A=1", "x", "--flag", "--set=B=2", "--value", "v"};
    ASSERT_TRUE(ParseArguments(kDemo, line, args, error)) << error;
    EXPECT_EQ(args.SettingOverrides(), (std::vector<std::string>{"A=1", "B=2"}));
}

// A command reads its options only through the values its table binds them to: every option of
// every command writes into that command's values, and reading them as another command's values
// is refused.
TEST(CommandTable, EveryOptionIsBoundToItsCommandsValues) {
    for (const TCommand& c : Commands()) {
        ASSERT_NE(c.Entry.Main, nullptr) << c.Name;
        // Must hold before the options are looked at: with a null Values, an option whose Owner is
        // null too would pass the comparison below.
        ASSERT_NE(c.Entry.Values, nullptr) << c.Name;
        for (const TOption& o : c.Options) {
            EXPECT_EQ(o.Owner, c.Entry.Values) << c.Name << " " << o.Name;
            EXPECT_NE(o.Store, nullptr) << c.Name << " " << o.Name;
            // Compares two truths, so it fails both for a repeatable option shown without dots and
            // for a single one shown with them. An option "--item I" counts as repeatable in the
            // synopsis when it reads "[--item I]...".
            EXPECT_EQ(o.Repeatable,
                      Synopsis(c).find("[" + OptionLabelForTest(o) + "]...") != std::string::npos)
                << c.Name << " " << o.Name;
        }
    }
    const TCommand& get = *FindCommand("get");
    TArgs args(get);
    std::string error;
    // "f" and "p" only fill the two operands get requires; the line is parsed and no file is
    // opened.
    const std::vector<std::string> line = {"--try", "f", "p"};
    ASSERT_TRUE(ParseArguments(get, line, args, error)) << error;
    EXPECT_TRUE(args.Bound<TGetOptions>().Try);
    // Both a type from outside the program's table and one of the program's own must be refused,
    // so that values are never read through the wrong type.
    EXPECT_THROW(args.Bound<TDemoOptions>(), std::logic_error);
    EXPECT_THROW(args.Bound<TPrintOptions>(), std::logic_error);
}

TEST(CommandTable, HelpSynopsesAndUsageComeFromTheEntries) {
    const std::string program = ProgramHelp(Commands());
    for (const TCommand& c : Commands()) {
        const std::string help = CommandHelp(c);
        // With a start position of 0, rfind can only match at the very beginning, so this asks
        // whether the help starts with the usage line.
        EXPECT_EQ(help.rfind("usage: " + Synopsis(c) + "\n", 0), 0u) << c.Name;
        for (const TOption& o : c.Options) {
            // The closing bracket is left out because a value name may follow the option, as in
            // "[--as TYPE]".
            EXPECT_NE(Synopsis(c).find("[" + std::string(o.Name)), std::string::npos) << c.Name << o.Name;
            EXPECT_NE(help.find(o.Help), std::string::npos) << c.Name << o.Name;
        }
        // Checked in both directions: commands that use settings must show --set, and the others
        // must not.
        EXPECT_EQ(c.UsesSettings, help.find("--set NAME=VALUE") != std::string::npos) << c.Name;
        // The command with the empty name is what runs when no command is given; its synopsis is
        // not asked for in the program's list.
        if (!c.Name.empty()) {
            EXPECT_NE(program.find(Synopsis(c) + "\n"), std::string::npos) << c.Name;
        }
    }
    // Written out in full because the loop compares the help with Synopsis itself and would not
    // notice a mistake in the synopsis.
    EXPECT_EQ(Synopsis(*FindCommand("get")), "json-primer get [--as TYPE] [--try] FILE PATH");
    EXPECT_EQ(Synopsis(*FindCommand("")), "json-primer [--set NAME=VALUE]...");
    // run lists the buttons of the button table, each with its screen.
    const std::string run = CommandHelp(*FindCommand("run"));
    // The spaces on both sides make the whole name match, not the beginning of a longer one.
    for (const TButtonEntry& b : Buttons())
        EXPECT_NE(run.find("  " + std::string(b.Name) + " "), std::string::npos) << b.Name;
}

// ---------------------------------------------------------------------------------------------
// Input and output
// ---------------------------------------------------------------------------------------------
TEST(ReadInput, WholeFilesAndTheirErrors) {
    TInputError error;
    // The three escaped bytes are 张 in UTF-8; they and the line feed must come back unchanged.
    const std::string path = TempFile("[1, \"\xE5\xBC\xA0\"]\n");
    const auto bytes = ReadInput(path, error);
    ASSERT_TRUE(bytes.has_value()) << error.Message;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "[1, \"\xE5\xBC\xA0\"]\n");
    // An empty file is a success with no bytes. value() throws if the read failed, which also
    // fails the test.
    EXPECT_TRUE(ReadInput(TempFile(""), error).value().empty());
    // A file that tells no true size (0, as those under /proc) is read to its end all the same.
    const auto status = ReadInput("/proc/self/status", error);
    ASSERT_TRUE(status.has_value()) << error.Message;
    EXPECT_GT(status->size(), 100u);
    EXPECT_EQ(std::string(status->begin(), status->begin() + 5), "Name:");
    // The closing line feed shows that the last line was read whole.
    EXPECT_EQ(status->back(), '\n');

    EXPECT_FALSE(ReadInput("/no/such/file.json", error).has_value());
    EXPECT_EQ(error.Kind, TInputError::TKind::CannotRead);
    EXPECT_EQ(error.Errno, ENOENT);
    EXPECT_EQ(error.Message, "cannot read: No such file or directory");
    // On Linux a directory can be opened for reading, so a successful open is not enough; the
    // failure must still be reported, as EISDIR.
    EXPECT_FALSE(ReadInput("/tmp", error).has_value());
    EXPECT_EQ(error.Errno, EISDIR);
}

// The first size is one byte over the limit. The second, 5368709120, would become 1073741824 if
// cut to 32 bits and so seem small enough, which shows that the size is compared at full width.
TEST(ReadInput, AFileOverTheLimitIsRefusedBeforeItIsRead) {
    // Sparse files: nothing is stored, so a size over the limit costs nothing to make.
    for (const off_t size : {off_t{INT32_MAX} + 1, off_t{5} << 30}) {
        const std::string path = TempFile("");
        // Lengthens the empty file without writing data. If it failed, the file would stay empty
        // and be read without an error, so the test stops here.
        ASSERT_EQ(truncate(path.c_str(), size), 0);
        TInputError error;
        EXPECT_FALSE(ReadInput(path, error).has_value());
        EXPECT_EQ(error.Kind, TInputError::TKind::TooLarge);
        EXPECT_EQ(error.Message, "too large: the limit is 2147483647 bytes");
    }
}

TEST(WriteUtf8, SlicesNeverSplitASurrogatePair) {
    // Puts the pair at units 32767 and 32768, so a slice of 32768 units would end between its
    // halves.
    rtl::String text(32767, u'a');
    text += u"\U0001F600"; // its two halves straddle the first slice's end
    text += u'\xD800';     // a lone surrogate
    // Long enough for more than two further slices, at three bytes a character once encoded.
    text += rtl::String(70000, u'张');
    text += u"\U0001F600";
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    WriteUtf8(f, text);
    // Needed between writing and reading on one stream; it also sends out what is still buffered.
    std::rewind(f);
    std::string back;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) back.append(buf, n);
    std::fclose(f);
    EXPECT_EQ(back, rtl::Utf8Encode(text));
    // The bytes spelled out, so that an error shared by the writer and Utf8Encode would show: the
    // emoji, U+FFFD for the lone surrogate, then 张.
    EXPECT_NE(back.find("a\xF0\x9F\x98\x80\xEF\xBF\xBD\xE5\xBC\xA0"), std::string::npos);
}

// Parts as a tree's writer hands them over: a pair split between two parts is one character
// again; a half that no other half follows is U+FFFD, wherever it stands.
TEST(TUtf8Writer, JoinsAPairSplitBetweenParts) {
    // The empty part in the second row must not end the wait for the other half. In the row with
    // two first halves, the earlier becomes U+FFFD and the later still joins its partner.
    const struct {
        std::vector<rtl::String> parts;
        std::string utf8;
    } cases[] = {
        {{u"a\xD83D", u"\xDE00z"}, "a\xF0\x9F\x98\x80z"},
        {{u"\xD83D", u"", u"\xDE00"}, "\xF0\x9F\x98\x80"},
        {{u"\xD83D", u"x"}, "\xEF\xBF\xBDx"},
        {{u"x\xD83D"}, "x\xEF\xBF\xBD"},
        {{u"\xD83D", u"\xD83D", u"\xDE00"}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {{u"\xDE00", u"z"}, "\xEF\xBF\xBDz"},
    };
    for (const auto& c : cases) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        TUtf8Writer out(f);
        for (const rtl::String& part : c.parts) out.Put(part);
        // Only here is it certain that no second half will come, so "x" with a first half at its
        // end gets its U+FFFD now. It must run before the file is read back.
        out.Finish();
        std::rewind(f);
        // The longest expected text is 7 bytes, so there is room for surplus output to show up as
        // a difference.
        std::string back(64, '\0');
        back.resize(std::fread(back.data(), 1, back.size(), f));
        std::fclose(f);
        EXPECT_EQ(back, c.utf8) << c.parts.size();
    }
}

} // namespace
