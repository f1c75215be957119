// The command table: every command of json-primer with its options, operands and entry point.
// Help, synopses and usage errors are all made from these entries.
#include "app/Commands.h"

#include "app/Buttons.h"
#include "app/CliIo.h"
#include "app/Examples.h"

namespace app {

namespace {

// Passed by address as the last member of the run entry, so the button list is made when the help
// is asked for.
std::string RunHelp() { return ButtonHelp(); }

// Both parameters go unused but must stay: Entry expects the signature that every entry point in
// the table has.
int ExamplesMain(const TArgs& /*Args*/, const TNoOptions& /*Options*/) {
    Write(stdout, ExamplesListing());
    return kExitOk;
}

// Help for screenshot, one line per screen and then the same button list as run, because --click
// takes the same button names.
std::string ScreenshotHelp() {
    std::string text = "Screens (--form):\n";
    for (const TScreenEntry& s : Screens())
        text += "  " + std::string(s.Form) + "  " + std::string(s.Title) + "\n";
    return text + "\n" + ButtonHelp();
}

// These four texts are each used by two option tables, validate and print or table2json and
// json2table, so a change of wording here shows in the help of both commands.
constexpr std::string_view kLatin1Help = "read each byte as one character (Latin-1) instead of UTF-8";
constexpr std::string_view kUseBoolHelp = "read true and false as TJSONBool rather than TJSONTrue/TJSONFalse";
constexpr std::string_view kObjectsHelp = "write each row as an object of strings rather than an array";
constexpr std::string_view kNoHeaderHelp = "leave out the header record";

// The member pointers tie this table to TValidateOptions, the struct that Entry also names for
// validate in kCommands; change the two together. With --strict or --warn, ValidateMain goes
// through Check, which reads Latin1, Strict and Warn but not UseBool.
constexpr TOption kValidateOptions[] = {
    Flag<&TValidateOptions::Latin1>("--latin1", kLatin1Help),
    Flag<&TValidateOptions::UseBool>("--use-bool", kUseBoolHelp),
    Flag<&TValidateOptions::Strict>("--strict",
                                    "accept RFC 8259 only (no raw control characters in strings, no BOM)"),
    Flag<&TValidateOptions::Warn>("--warn",
                                  "warn of duplicate names, raw control characters, inexact numbers, a BOM"),
};

// --json and --string both store into Form, each its own enumerator. That JSON is the default
// comes from the initializer in TPrintOptions, not from this table, so the help text has to follow
// that initializer.
constexpr TOption kPrintOptions[] = {
    Choice<&TPrintOptions::Form, TPrintOptions::TForm::Json>(
        "--json", "the JSON text form: pure ASCII, fully escaped (the default)"),
    Choice<&TPrintOptions::Form, TPrintOptions::TForm::String>(
        "--string", "the display form: Unicode kept, only quotation marks escaped"),
    Flag<&TPrintOptions::Latin1>("--latin1", kLatin1Help),
    Flag<&TPrintOptions::UseBool>("--use-bool", kUseBoolHelp),
};

// The type name is kept as plain text here and is left for GetMain to interpret. The list the help
// points to as "below" is made by GetTypeHelp, the last member of the get entry.
constexpr TOption kGetOptions[] = {
    Text<&TGetOptions::As>("--as", "TYPE",
                           "read the value as TYPE (default: string; the types are listed below)"),
    Flag<&TGetOptions::Try>("--try",
                            "use TryGetPathValue: a missing value or a failed conversion exits 1 quietly"),
};

// Table and Sql are optional strings that stay unset when not given. The table name the help calls
// the default is therefore not filled in by the parser; the command has to supply it.
constexpr TOption kTable2JsonOptions[] = {
    Text<&TTable2JsonOptions::Table>(
        "--table", "NAME", "read the table NAME (default: 项目); the name is quoted as an identifier"),
    Text<&TTable2JsonOptions::Sql>("--sql", "SELECT",
                                   "read the rows of this one SELECT statement instead; nothing else is run"),
    Flag<&TTable2JsonOptions::NoHeader>("--no-header", kNoHeaderHelp),
    Flag<&TTable2JsonOptions::Objects>("--objects", kObjectsHelp),
};

// The first two flags read like those of table2json but set members of another struct, so adding a
// flag to one command does not add it to the other.
constexpr TOption kJson2TableOptions[] = {
    Flag<&TJson2TableOptions::Objects>("--objects", kObjectsHelp),
    Flag<&TJson2TableOptions::NoHeader>("--no-header", kNoHeaderHelp),
    Flag<&TJson2TableOptions::Grid>("--grid",
                                    "print the table as the dataset screen's grid lists it, tab-separated"),
};

// --memo1 stores a file name and --edit1 the text itself. Both are optional strings, so an empty
// text given on the command line can be told from an option that was left out.
constexpr TOption kRunOptions[] = {
    Text<&TRunCommandOptions::Memo1>("--memo1", "FILE",
                                     "start with FILE's UTF-8 text in Memo1 (- reads standard input)"),
    Text<&TRunCommandOptions::Edit1>("--edit1", "TEXT", "start with TEXT in Edit1"),
    Flag<&TRunCommandOptions::ShowCode>("--show-code",
                                        "print the button's example program ([Code]) before the memos"),
};

// Form is optional so that "not given" stays apart from "1": without it the screen of the last
// button clicked is rendered. Click is a vector because the option may be repeated and the order
// of the clicks matters.
constexpr TOption kScreenshotOptions[] = {
    Text<&TScreenshotOptions::Form>("--form", "N",
                                    "the screen to render: 1, the main screen (the default), or 2"),
    List<&TScreenshotOptions::Click>("--click", "BUTTON",
                                     "click BUTTON first (buttons as for run; repeatable, clicked in order)"),
};

// The port arrives as text, so checking and converting it is up to ServeSamplesMain; an unset
// value stands for a free port.
constexpr TOption kServeSamplesOptions[] = {
    Text<&TServeSamplesOptions::Port>("--port", "N", "listen on port N of 127.0.0.1 (default: a free port)"),
};

// Each row gives name, summary, long help, option table, operand synopsis, fewest and most
// operands, a flag, the entry point and, for some, a function that makes more help. The window
// must stay first with the empty name. The operand limits matter to the entry points: PrintMain
// takes Operands()[0] without testing the count, so its minimum of 1 must stay. The struct given
// to Entry has to be the one the row's option table sets. Exit codes in the help mirror the code:
// ValidateMain keeps the highest status, so one unreadable file (2) outweighs an invalid one (1).
const TCommand kCommands[] = {
    {"",
     "open the main screen (needs a display)",
     "Opens the main screen in a window. Without a display it says so and exits with 1.",
     {},
     "",
     0,
     0,
     true,
     Entry<TNoOptions, WindowMain>()},
    {"validate", "tell which files hold JSON",
     "Parses each FILE (- reads standard input) and prints 'FILE: valid' or 'FILE: invalid'. For\n"
     "a file that is no JSON it first writes on standard error where and why: FILE:LINE:COLUMN:\n"
     "error: REASON, the line and a caret (malformed UTF-8 is told so, without a verdict line).\n"
     "Exits with 0 when every file is valid, 1 when one is not (or is too large, or memory runs\n"
     "out), 2 when a file cannot be read.",
     kValidateOptions, "FILE...", 1, kAnyNumber, false, Entry<TValidateOptions, ValidateMain>()},
    {"print", "print a file's JSON compactly",
     "Parses FILE (- reads standard input) and writes its JSON on one line. Exits with 1 when it\n"
     "is no JSON, 2 when it cannot be read.",
     kPrintOptions, "FILE", 1, 1, false, Entry<TPrintOptions, PrintMain>()},
    {"get", "print the value at a path, read as a type",
     "Parses FILE (- reads standard input) and prints the value at PATH (a[0].arr[2],\n"
     "o.1234567890.last use date, ['x.y']) read as TYPE. A missing value or a failed conversion\n"
     "is reported with its exception (json-primer get: FILE: EJSONException: Value 'a.b' not\n"
     "found) and exits with 1.",
     kGetOptions, "FILE PATH", 2, 2, false, Entry<TGetOptions, GetMain>(), GetTypeHelp},
    {"table2json", "print a database table as interchange JSON",
     "Reads the table 项目 (or NAME, or the rows of one SELECT statement) from the database the\n"
     "setting Database names, on a read-only connection, and prints it as the dataset screen\n"
     "writes it: a header record with the field names and type codes, then one array of strings\n"
     "per row. A database error is reported with its exception (json-primer table2json: DATABASE:\n"
     "EDatabaseError: ...) and exits with 1.",
     kTable2JsonOptions, "", 0, 0, true, Entry<TTable2JsonOptions, Table2JsonMain>()},
    {"json2table", "load interchange JSON into a table and print the table",
     "Loads FILE's JSON (- reads standard input) into a new in-memory table as the dataset screen\n"
     "does, then prints the table as interchange JSON or, with --grid, as the screen's grid lists\n"
     "it (tab-separated; \\, tab, line feed and carriage return in a cell written \\\\, \\t, \\n, \\r).\n"
     "A conversion error is reported with its exception (json-primer json2table: FILE:\n"
     "EConvertError: ...) and exits with 1; a file that cannot be read exits with 2.",
     kJson2TableOptions, "FILE", 1, 1, false, Entry<TJson2TableOptions, Json2TableMain>()},
    {"run", "click a button without a window and print what it shows",
     "Makes the screens headless, clicks BUTTON and prints each message box ([message], its\n"
     "text) and an error that ended the click ([error], its message) as they happen, then the\n"
     "screen's memos ([Memo1], [Memo2]), each text exactly as held and followed by a line feed;\n"
     "the dataset screen's are [Memo1] and [Grid], the grid as json2table --grid prints a table.\n"
     "--show-code puts the button's example program (examples/, see json-primer examples) as\n"
     "[Code] before them. Exits with 0, with 1 when an error ended the click or the --memo1 file\n"
     "is too large, with 2 for a usage error or a --memo1 file that cannot be read.",
     kRunOptions, "BUTTON", 1, 1, true, Entry<TRunCommandOptions, RunMain>(), RunHelp},
    {"examples",
     "list the example programs behind the walkthroughs",
     "Lists the example programs (one C++ file per walkthrough button, built against the\n"
     "installed library, printing what the button shows) and the folder they are installed in.",
     {},
     "",
     0,
     0,
     false,
     Entry<TNoOptions, ExamplesMain>()},
    {"screenshot", "render a screen into a PNG file",
     "Renders a screen offscreen (no display needed) into OUT.png, after clicking each BUTTON\n"
     "--click names, in order; message boxes are printed as run prints them. Without --form, the\n"
     "screen of the last button clicked.",
     kScreenshotOptions, "OUT.png", 1, 1, true, Entry<TScreenshotOptions, ScreenshotMain>(), ScreenshotHelp},
    {"serve-samples", "run the bundled sample web service until interrupted",
     "Runs the sample service that the web queries ask when their host settings are empty, on\n"
     "127.0.0.1, prints its address (http://127.0.0.1:PORT) and answers until interrupted\n"
     "(Ctrl+C, SIGINT or SIGTERM); then exits with 0. Point a host setting at it:\n"
     "  json-primer run weather --set WeatherHost=http://127.0.0.1:PORT\n"
     "A port that cannot be had (in use) is an error, exit 1.",
     kServeSamplesOptions, "", 0, 0, false, Entry<TServeSamplesOptions, ServeSamplesMain>()},
};

} // namespace

// The span views a static array, so it and pointers to its entries stay valid for the whole run.
std::span<const TCommand> Commands() { return kCommands; }

// Compares whole names with case, so neither "Print" nor "pri" finds print. The empty name matches
// the first row, the window, and is not an error; callers must test for null on any other unknown
// name.
const TCommand* FindCommand(std::string_view Name) {
    for (const TCommand& c : kCommands)
        if (c.Name == Name) return &c;
    return nullptr;
}

} // namespace app
