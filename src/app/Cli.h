// The command line's machinery: how a command is described (its table entry), the one argument
// parser every command shares, the help and usage texts made from the table, and the dispatcher
// that main calls. The table itself is in Commands.cpp.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// Exit statuses shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
// A usage error, an input that cannot be read, or output that could not be written.
inline constexpr int kExitUsage = 2;

// One option of a command. An option with a Value takes it from the next argument
// (`--memo1 FILE`) or after an equals sign (`--memo1=FILE`); an option without one is a flag.
// Given twice, the last value counts unless the command reads them all (Values).
struct TOption {
    std::string_view Name;   // "--memo1"
    std::string_view Value;  // "FILE"; empty for a flag
    std::string_view Help;   // one line for COMMAND --help
    bool Repeatable = false; // shown as [OPTION]... in the synopsis
};

class TArgs;
using TCommandMain = int (*)(const TArgs& Args);

// A command as the table describes it. Everything the user sees about it (the synopsis, --help,
// usage errors) is made from this entry.
struct TCommand {
    std::string_view Name;        // "validate"; empty for the window (json-primer with no command)
    std::string_view Summary;     // one line for json-primer --help
    std::string_view Description; // what COMMAND --help says after the usage line; may be empty
    std::span<const TOption> Options;
    std::string_view Operands; // as the synopsis names them: "FILE...", "FILE PATH", ""
    int32_t MinOperands;
    int32_t MaxOperands; // kAnyNumber: no limit
    // Accepts --set NAME=VALUE (repeatable) and loads the settings before Main runs.
    bool UsesSettings;
    TCommandMain Main;
    // More help made at run time (the buttons of `run`); may be absent.
    std::string (*MoreHelp)() = nullptr;
};
inline constexpr int32_t kAnyNumber = INT32_MAX;

// The option every command that uses the settings accepts.
inline constexpr TOption kSetOption{"--set", "NAME=VALUE",
                                    "override a setting for this run (repeatable; see json-primer --help)"};

// A command's arguments, parsed: its operands in order and its options as given.
class TArgs {
public:
    explicit TArgs(const TCommand& Command) : FCommand(&Command) {}

    const TCommand& Command() const noexcept { return *FCommand; }
    const std::vector<std::string>& Operands() const noexcept { return FOperands; }
    bool Has(std::string_view Option) const;
    // The value of the option's last occurrence, or absent.
    const std::string* Value(std::string_view Option) const;
    // Every value of the option, in the order given.
    std::vector<std::string> Values(std::string_view Option) const;
    // Which of the options was given last (for either-or flags such as --json|--string); empty
    // when none was.
    std::string_view LastOf(std::initializer_list<std::string_view> Options) const;
    bool HelpAsked() const noexcept { return FHelp; }

    // "json-primer COMMAND: Message" on standard error.
    void Error(std::string_view Message) const;
    // The message and the usage line on standard error; returns kExitUsage.
    int UsageError(std::string_view Message) const;

private:
    friend bool ParseArguments(const TCommand&, std::span<const std::string>, TArgs&, std::string&);

    const TCommand* FCommand;
    std::vector<std::string> FOperands;
    std::vector<std::pair<std::string_view, std::string>> FOptions; // option name, value
    bool FHelp = false;
};

// The one rule of every command: options and operands in any order; `--` ends the options; `-`
// alone is an operand (standard input); an option's value is the next argument whatever it looks
// like, or follows `=`; --help (or -h) anywhere before `--` asks for the command's help. False
// with a message for an unknown option, a missing or unexpected value, or too few or too many
// operands (not checked when help is asked).
bool ParseArguments(const TCommand& Command, std::span<const std::string> Args, TArgs& Result,
                    std::string& Error);

// "json-primer validate [--latin1] [--use-bool] FILE..."
std::string Synopsis(const TCommand& Command);
// The text of `json-primer COMMAND --help`.
std::string CommandHelp(const TCommand& Command);
// The text of `json-primer --help`: every command of the table and the settings.
std::string ProgramHelp(std::span<const TCommand> Commands);
// "json-primer 0.1.0"
std::string VersionText();

// What main does: finds the command, parses its arguments, loads the settings it uses, runs it,
// and checks that its output reached standard output. Returns the exit status.
int RunCommandLine(std::span<const TCommand> Commands, int Argc, char** Argv);

} // namespace app
