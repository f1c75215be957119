// The command line's machinery: the argument parser, the texts made from the command table, and
// the dispatcher.
#include "app/Cli.h"

#include "app/CliIo.h"
#include "app/Settings.h"
#include "rtl/Exceptions.h"
#include "rtl/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

#ifndef JP_VERSION
// This has to be a string literal when the build defines it, because VersionText joins it to
// "json-primer " by literal concatenation.
#define JP_VERSION "0.0.0"
#endif

namespace app {

namespace {

// The options a command accepts: its own, then --set when it uses the settings.
std::vector<const TOption*> AcceptedOptions(const TCommand& Command) {
    // The pointers lead into Command.Options and to kSetOption, and ParseArguments stores them in
    // its result, so the command table must outlive every TArgs made from it.
    std::vector<const TOption*> all;
    for (const TOption& o : Command.Options) all.push_back(&o);
    if (Command.UsesSettings) all.push_back(&kSetOption);
    return all;
}

std::string Prefix(const TCommand& Command) {
    // The command with the empty name is the one that opens the window; its messages carry the
    // program's name alone.
    return Command.Name.empty() ? "json-primer: " : "json-primer " + std::string(Command.Name) + ": ";
}

// A line of the help's two columns: "  ", Label padded to Column, then Text wrapped at word
// boundaries to stay within the width, its further lines indented to Column.
std::string TwoColumns(std::string_view Label, std::string_view Text, size_t Column = 22) {
    constexpr size_t kWidth = 100;
    std::string line = "  " + std::string(Label);
    line.resize(std::max(line.size() + 2, Column), ' ');
    std::string text;
    while (!Text.empty()) {
        size_t take = Text.size();
        if (line.size() + take > kWidth) {
            // Looks for the last blank that leaves the line within the width. With 22 columns
            // used, the search starts at position 78, so at most 78 characters are taken and the
            // line ends by column 100; the blank itself is dropped below.
            const size_t space = Text.rfind(' ', kWidth > line.size() ? kWidth - line.size() : 0);
            take = space == std::string_view::npos || space == 0 ? Text.find(' ') : space;
            // No blank is left, so the rest is a single word. It is written whole, beyond the
            // width if need be, rather than cut.
            if (take == std::string_view::npos) take = Text.size();
        }
        text += line + std::string(Text.substr(0, take)) + "\n";
        Text.remove_prefix(take);
        while (!Text.empty() && Text[0] == ' ') Text.remove_prefix(1);
        line.assign(Column, ' ');
    }
    // An empty Text never enters the loop; the padded label then makes up the whole line.
    return text.empty() ? line + "\n" : text;
}

std::string OptionLabel(const TOption& O) {
    // An empty Value marks an option that takes no value; ParseArguments relies on the same
    // convention.
    return O.Value.empty() ? std::string(O.Name) : std::string(O.Name) + " " + std::string(O.Value);
}

std::string SettingsHelp(std::span<const TCommand> Commands) {
    // The nameless window command, when it is the first user of the settings, gives plain
    // "json-primer"; later users add ", json-primer NAME".
    std::string users;
    for (const TCommand& c : Commands)
        if (c.UsesSettings) users += (users.empty() ? "json-primer" : ", json-primer ") + std::string(c.Name);
    std::string text = "Settings: NAME = VALUE lines in $XDG_CONFIG_HOME/json-primer/settings.ini (else\n"
                       "~/.config/json-primer/settings.ini), or in the file $JSON_PRIMER_SETTINGS names; a\n"
                       "missing file means the defaults. --set NAME=VALUE overrides one for a run of:\n  " +
                       users + "\n";
    for (const TSettingInfo& s : kSettingInfos) {
        std::string help(s.Help);
        // A secret's default is not shown either: the help never shows its value.
        if (!s.Secret && !s.Default.empty()) help += " (default: " + rtl::Utf8Encode(s.Default) + ")";
        text += TwoColumns(rtl::Utf8Encode(s.Name), help);
    }
    return text;
}

} // namespace

// =============================================================================================
// TArgs
// =============================================================================================
std::vector<std::string> TArgs::SettingOverrides() const {
    // Keeps every --set value in the order given, repeats included, and leaves it to LoadSettings
    // to interpret them. Options are compared by name, not by address.
    std::vector<std::string> values;
    for (const auto& [option, value] : FOptions)
        if (option->Name == kSetOption.Name) values.push_back(value);
    return values;
}

void TArgs::ThrowNotBound(const TOption& Option) const {
    // A mistake in the program, not in what the user typed, hence logic_error. Thrown while a
    // command runs, it reaches the general handler in RunCommandLine and ends the command with
    // kExitFailed.
    throw std::logic_error("json-primer " + std::string(FCommand->Name) + ": option '" +
                           std::string(Option.Name) + "' is bound to another command's values");
}

void TArgs::Error(std::string_view Message) const {
    Write(stderr, Prefix(*FCommand) + std::string(Message) + "\n");
}

void TArgs::Fail(std::string_view File, std::string_view Message) const {
    // Without a file the message stands alone, so no stray ": " appears after the command's
    // prefix.
    Error(File.empty() ? std::string(Message) : std::string(File) + ": " + std::string(Message));
}

void TArgs::Fail(std::string_view File, const std::exception& E) const { Fail(File, ExceptionText(E)); }

std::string ExceptionText(const std::exception& E) {
    // The cast looks at the object's dynamic type, so an rtl exception caught as std::exception
    // still reports its class name and its message as UTF-8. Other exceptions give their what()
    // text.
    if (const auto* e = dynamic_cast<const rtl::Exception*>(&E))
        return rtl::Utf8Encode(e->ClassName() + u": " + e->Message());
    return E.what();
}

int TArgs::UsageError(std::string_view Message) const {
    // Returns the exit status so that a command can report the error and leave in one return
    // statement.
    Error(Message);
    Write(stderr, "usage: " + Synopsis(*FCommand) + "\n");
    return kExitUsage;
}

// =============================================================================================
// The parser
// =============================================================================================
bool ParseArguments(const TCommand& Command, std::span<const std::string> Args, TArgs& Result,
                    std::string& Error) {
    // One pass reads the whole line even after an error, since a later --help must still win.
    // Error has to arrive empty: only the first problem is stored, and any text left in it would
    // count as a failure. Result keeps pointers to the options of Command.
    const std::vector<const TOption*> accepted = AcceptedOptions(Command);
    bool optionsEnded = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        // A lone "-" is an operand (standard input), and so is an empty argument. After "--"
        // everything is an operand, even another "--" or "--help".
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            Result.FOperands.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            Result.FHelp = true;
            continue;
        }
        // Only the name is ever quoted back: what follows `=` may be a secret.
        const size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        // Only an argument that begins with two dashes is split, and at its first "=": "--set=A=B"
        // gives the name "--set" and the value "A=B". Without "=", eq is npos and the name is the
        // whole argument.
        const std::string_view name = std::string_view(a).substr(0, eq);
        const auto found = std::find_if(accepted.begin(), accepted.end(),
                                        [name](const TOption* o) { return o->Name == name; });
        if (found == accepted.end()) {
            // Whether an unknown option takes a value cannot be known, so the next argument is
            // read on its own and may land among the operands. That does no harm, as the line is
            // rejected unless help was asked for.
            if (Error.empty()) Error = "unknown option '" + std::string(name) + "'";
            continue;
        }
        const TOption& option = **found;
        std::string value;
        if (option.Value.empty()) {
            if (eq != std::string::npos && Error.empty())
                Error = "option '" + std::string(name) + "' takes no value";
        } else if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < Args.size()) {
            // The next argument is taken whatever it looks like: in "--set --help" the value is
            // "--help", and no help is shown. The increment keeps the loop from reading it a
            // second time.
            value = Args[++i];
        } else if (Error.empty()) {
            Error = "option '" + std::string(name) + "' needs a value (" + std::string(option.Value) + ")";
        }
        // The option is recorded even when an error was noted, with an empty value if none was
        // found; the false result tells the caller not to use it.
        Result.FOptions.emplace_back(&option, std::move(value));
    }
    // Help is given whatever else is wrong with the line.
    if (Result.FHelp) {
        // Returning here also skips the operand counts, so a command that needs an operand can
        // show its help without one.
        Error.clear();
        return true;
    }
    if (!Error.empty()) return false;
    const size_t count = Result.FOperands.size();
    // The casts expect MinOperands and MaxOperands to be non-negative; a negative limit would turn
    // into a huge one.
    if (count < static_cast<size_t>(Command.MinOperands)) {
        Error = "missing operand (expected " + std::string(Command.Operands) + ")";
        return false;
    }
    if (count > static_cast<size_t>(Command.MaxOperands)) {
        // Names the first operand too many: with a maximum of 1 and the operands "a" and "b",
        // index 1 is "b".
        Error = "unexpected operand '" + Result.FOperands[static_cast<size_t>(Command.MaxOperands)] + "'";
        return false;
    }
    return true;
}

// =============================================================================================
// Texts made from the table
// =============================================================================================
std::string Synopsis(const TCommand& Command) {
    std::string text = "json-primer";
    if (!Command.Name.empty()) text += " " + std::string(Command.Name);
    // The dots follow the closing bracket, so a repeatable option reads as an optional group that
    // may occur several times.
    for (const TOption& o : Command.Options) text += " [" + OptionLabel(o) + (o.Repeatable ? "]..." : "]");
    if (Command.UsesSettings) text += " [" + OptionLabel(kSetOption) + "]...";
    if (!Command.Operands.empty()) text += " " + std::string(Command.Operands);
    return text;
}

std::string CommandHelp(const TCommand& Command) {
    std::string text = "usage: " + Synopsis(Command) + "\n";
    if (!Command.Description.empty()) text += "\n" + std::string(Command.Description) + "\n";
    text += "\nOptions:\n";
    for (const TOption* o : AcceptedOptions(Command)) text += TwoColumns(OptionLabel(*o), o->Help);
    text += TwoColumns("-h, --help", "show this help");
    text += TwoColumns("--", "end of the options: what follows are operands");
    // MoreHelp is a function pointer or the like that may be null, and it is called only when this
    // help is asked for.
    if (Command.MoreHelp != nullptr) text += "\n" + Command.MoreHelp();
    return text;
}

std::string ProgramHelp(std::span<const TCommand> Commands) {
    std::string text = VersionText() + ": a teaching program for JSON and the JSON library at its heart.\n\n";
    text += "Usage: json-primer [--set NAME=VALUE]...       open the main screen\n"
            "       json-primer COMMAND [OPTION]... OPERAND...\n"
            "       json-primer COMMAND --help | json-primer help COMMAND\n"
            "       json-primer --help | --version\n\n"
            "Commands (options stand before or after the operands; -- ends them; - is standard input):\n";
    for (const TCommand& c : Commands) {
        // The window command has no name to list; the fixed usage lines above already show it.
        if (c.Name.empty()) continue;
        text += "  " + Synopsis(c) + "\n      " + std::string(c.Summary) + "\n";
    }
    text += "\n" + SettingsHelp(Commands);
    return text;
}

std::string VersionText() { return "json-primer " JP_VERSION; }

// =============================================================================================
// The dispatcher
// =============================================================================================
int RunCommandLine(std::span<const TCommand> Commands, int Argc, char** Argv) {
    GuardStandardDescriptors();
    const std::vector<std::string> args(Argv + (Argc > 0 ? 1 : 0), Argv + std::max(Argc, 1));
    auto find = [Commands](std::string_view name) -> const TCommand* {
        for (const TCommand& c : Commands)
            if (c.Name == name) return &c;
        return nullptr;
    };
    auto unknown = [](const std::string& name) {
        Write(stderr, "json-primer: unknown command '" + name + "'\nThe commands: json-primer --help\n");
        return kExitUsage;
    };

    const TCommand* command = nullptr;
    // A view of args, which therefore must stay alive and unchanged until parsing is done. For the
    // window command it keeps the whole line, as there is no command name to take off.
    std::span<const std::string> rest(args);
    int status = kExitOk;
    if (args.empty() || args[0].rfind("--set", 0) == 0) {
        // The test above is by prefix, so "--set=A=B" comes here too, and so does a misspelt
        // "--sets", which the parser then rejects as an unknown option.
        command = find(""); // the window, with the settings given for it
    } else if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        // This branch and the other help and version branches leave command null, so the parsing
        // below is skipped and only the check of standard output remains.
        Write(stdout, ProgramHelp(Commands));
    } else if (args[0] == "--version") {
        Write(stdout, VersionText() + "\n");
    } else if (args[0] == "help") {
        // help COMMAND is COMMAND --help.
        const TCommand* asked = args.size() == 2 && !args[1].empty() ? find(args[1]) : nullptr;
        // Here args[1] exists, since a bare "help" was answered above. An empty name was not
        // looked up, because it would have found the window command.
        if (args.size() > 2)
            status = unknown(args[0] + " " + args[1] + " " + args[2]);
        else if (asked == nullptr)
            status = unknown(args[1]);
        else
            Write(stdout, CommandHelp(*asked));
    } else if ((command = find(args[0])) == nullptr || args[0].empty()) {
        // An empty first argument does find the window command, so the pointer is cleared: nothing
        // runs, and a later message gets the plain program prefix.
        command = nullptr;
        status = unknown(args[0]);
    } else {
        rest = rest.subspan(1);
    }

    // Used twice: for the parser's error, and later for the reason why standard output failed.
    std::string reason;
    if (command != nullptr) {
        TArgs parsed(*command);
        if (!ParseArguments(*command, rest, parsed, reason)) {
            status = parsed.UsageError(reason);
        } else if (parsed.HelpAsked()) {
            Write(stdout, CommandHelp(*command));
        } else {
            // Every failure that ends a command is reported here, in one form:
            // json-primer COMMAND: FILE: MESSAGE.
            try {
                // Settings are read only once the line has parsed, and before Main, so help works
                // with a broken settings file and the command starts with its settings in place.
                if (command->UsesSettings) SetSettings(LoadSettings(parsed.SettingOverrides()));
                status = command->Entry.Main(parsed);
            } catch (const ESettingsError& e) {
                // The message names the settings file and line, or the --set argument.
                parsed.Error(e.what());
                // A bad setting counts as a usage error, unlike the failures below. Handlers are
                // tried in order, so the specific ones must stay ahead of the one for
                // std::exception.
                status = kExitUsage;
            } catch (const std::bad_alloc&) {
                // A fixed text replaces the exception's own what(), which for bad_alloc says
                // little to a user.
                parsed.Fail(parsed.Subject(), "out of memory");
                status = kExitFailed;
            } catch (const std::exception& e) {
                parsed.Fail(parsed.Subject(), e);
                status = kExitFailed;
            }
        }
    }

    // Done last and on every path, help and version included, because a command may succeed while
    // its output never arrives. Such a failure replaces whatever status was set before, so a
    // script does not take cut-off output for a good result.
    if (!FinishStandardOutput(reason)) {
        Write(stderr, (command != nullptr ? Prefix(*command) : std::string("json-primer: ")) +
                          "cannot write standard output: " + reason + "\n");
        status = kExitUsage;
    }
    return status;
}

} // namespace app
