// The command line's machinery: how a command is described (its table entry), the one argument
// parser every command shares, the help and usage texts made from the table, and the dispatcher
// that main calls. The table itself is in Commands.cpp.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace app {

// Exit statuses shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
// A usage error, an input that cannot be read, or output that could not be written.
inline constexpr int kExitUsage = 2;

class TArgs;

namespace detail {
template <class TMember> struct TMemberOf;
template <class TClass, class TType> struct TMemberOf<TType TClass::*> {
    using Class = TClass;
    using Type = TType;
};
// One address per values type: what an option and its command are checked against.
template <class TValues> inline constexpr char kValuesTag = 0;
} // namespace detail

// One option of a command, bound to a member of the command's values (a plain struct the parser
// fills before the command runs, as TGetOptions holds --as and --try). An option with a Value
// takes it from the next argument (`--memo1 FILE`) or after an equals sign (`--memo1=FILE`); an
// option without one is a flag. Given twice, the last value counts unless the option is
// Repeatable (bound to a list). Made with Flag, Choice, Text and List below, never by hand.
struct TOption {
    std::string_view Name;   // "--memo1"
    std::string_view Value;  // "FILE"; empty for a flag
    std::string_view Help;   // one line for COMMAND --help
    bool Repeatable = false; // shown as [OPTION]... in the synopsis
    // The values type the option writes into, and how it writes its value there.
    const void* Owner = nullptr;
    void (*Store)(void* Values, const std::string& Value) = nullptr;
};

// --try: sets a bool member to true.
template <auto Member> constexpr TOption Flag(std::string_view Name, std::string_view Help) {
    using M = detail::TMemberOf<decltype(Member)>;
    static_assert(std::is_same_v<typename M::Type, bool>, "a flag is bound to a bool");
    return {
        Name, {}, Help, false, &detail::kValuesTag<typename M::Class>, [](void* Values, const std::string&) {
            static_cast<typename M::Class*>(Values)->*Member = true;
        }};
}

// One of several flags that set the same member (--json | --string): the last one given counts.
template <auto Member, auto To> constexpr TOption Choice(std::string_view Name, std::string_view Help) {
    using M = detail::TMemberOf<decltype(Member)>;
    return {
        Name, {}, Help, false, &detail::kValuesTag<typename M::Class>, [](void* Values, const std::string&) {
            static_cast<typename M::Class*>(Values)->*Member = To;
        }};
}

// --as TYPE: sets a std::optional<std::string> (absent when not given) or std::string member.
template <auto Member>
constexpr TOption Text(std::string_view Name, std::string_view ValueName, std::string_view Help) {
    using M = detail::TMemberOf<decltype(Member)>;
    return {Name,
            ValueName,
            Help,
            false,
            &detail::kValuesTag<typename M::Class>,
            [](void* Values, const std::string& Value) {
                static_cast<typename M::Class*>(Values)->*Member = Value;
            }};
}

// --click BUTTON, repeatable: appends to a std::vector<std::string> member, in the order given.
template <auto Member>
constexpr TOption List(std::string_view Name, std::string_view ValueName, std::string_view Help) {
    using M = detail::TMemberOf<decltype(Member)>;
    static_assert(std::is_same_v<typename M::Type, std::vector<std::string>>, "a list is bound to a vector");
    return {Name,
            ValueName,
            Help,
            true,
            &detail::kValuesTag<typename M::Class>,
            [](void* Values, const std::string& Value) {
                (static_cast<typename M::Class*>(Values)->*Member).push_back(Value);
            }};
}

using TCommandMain = int (*)(const TArgs& Args);

// A command's entry point together with the values type its options are bound to. Made by Entry.
struct TEntryPoint {
    TCommandMain Main = nullptr;
    const void* Values = nullptr;
};

// The values of a command that takes no options of its own.
struct TNoOptions {};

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
    TEntryPoint Entry;
    // More help made at run time (the buttons of `run`); may be absent.
    std::string (*MoreHelp)() = nullptr;
};
inline constexpr int32_t kAnyNumber = INT32_MAX;

// The option every command that uses the settings accepts. The dispatcher reads it itself: it is
// bound to no command's values.
inline constexpr TOption kSetOption{
    "--set", "NAME=VALUE", "override a setting for this run (repeatable; see json-primer --help)", true};

// A command's arguments, parsed: its operands in order and its options as given.
class TArgs {
public:
    explicit TArgs(const TCommand& Command) : FCommand(&Command) {}

    const TCommand& Command() const noexcept { return *FCommand; }
    const std::vector<std::string>& Operands() const noexcept { return FOperands; }
    bool HelpAsked() const noexcept { return FHelp; }
    // Every --set value, in the order given.
    std::vector<std::string> SettingOverrides() const;

    // The command's options written into a fresh TValues, in the order they were given. An
    // option bound to another values type is a programming error (std::logic_error).
    template <class TValues> TValues Bound() const {
        TValues values{};
        for (const auto& [option, value] : FOptions) {
            if (option->Store == nullptr) continue; // --set
            if (option->Owner != &detail::kValuesTag<TValues>) ThrowNotBound(*option);
            option->Store(&values, value);
        }
        return values;
    }

    // The file (or other thing) the command works on now: named in the report of an exception
    // that ends the command.
    void SetSubject(std::string Subject) const { FSubject = std::move(Subject); }
    const std::string& Subject() const noexcept { return FSubject; }

    // "json-primer COMMAND: Message" on standard error.
    void Error(std::string_view Message) const;
    // "json-primer COMMAND: FILE: MESSAGE" on standard error: how every failure is reported.
    void Fail(std::string_view File, std::string_view Message) const;
    // The same for an exception: its class name, then its message (EConvertError: ...).
    void Fail(std::string_view File, const std::exception& E) const;
    // The message and the usage line on standard error; returns kExitUsage.
    int UsageError(std::string_view Message) const;

private:
    friend bool ParseArguments(const TCommand&, std::span<const std::string>, TArgs&, std::string&);
    [[noreturn]] void ThrowNotBound(const TOption& Option) const;

    const TCommand* FCommand;
    std::vector<std::string> FOperands;
    std::vector<std::pair<const TOption*, std::string>> FOptions; // option, value
    bool FHelp = false;
    mutable std::string FSubject;
};

// The entry of a command whose Main takes its bound values:
//   int GetMain(const TArgs& Args, const TGetOptions& Options);
//   ... Entry<TGetOptions, GetMain>() ...
template <class TValues, int (*Main)(const TArgs&, const TValues&)> constexpr TEntryPoint Entry() {
    return {[](const TArgs& Args) { return Main(Args, Args.Bound<TValues>()); },
            &detail::kValuesTag<TValues>};
}

// "EConvertError: 'text' is not a valid integer value" for the library's exceptions (their class
// name teaches which error it is), the text alone for others.
std::string ExceptionText(const std::exception& E);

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
