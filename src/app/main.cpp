// main: with no arguments the main screen opens; otherwise the named subcommand runs.
#include "app/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef JP_VERSION
#define JP_VERSION "0.0.0"
#endif

namespace app {
namespace {

const TCommand kCommands[] = {
    {"validate", "validate [--latin1] [--use-bool] FILE...    tell which files hold JSON (- reads stdin)",
     ValidateMain},
    {"print", "print [--json|--string] [--latin1] [--use-bool] FILE    print a file's JSON compactly",
     PrintMain},
    {"get", "get [--as TYPE] [--try] FILE PATH    print the value at a path as a type (see get --help)",
     GetMain},
    {"run",
     "run parse|modify|assemble|path [--memo1 FILE] [--edit1 TEXT]    click a main-screen button without a "
     "window and print what it shows",
     RunMain},
#ifdef JP_WITH_GUI
    {"screenshot", "screenshot [--form 1|2] [--click BUTTON] OUT.png    render a screen into a PNG file",
     ScreenshotMain},
#endif
};

void PrintHelp(std::FILE* to) {
    std::fprintf(to,
                 "json-primer %s: a teaching program for JSON and the JSON library at its heart.\n\n"
                 "Usage:\n"
                 "  json-primer --help | --version\n",
                 JP_VERSION);
#ifdef JP_WITH_GUI
    std::fprintf(to, "  json-primer    (no arguments) open the main screen\n");
#endif
    for (const TCommand& c : kCommands) std::fprintf(to, "  json-primer %s\n", c.Synopsis);
}

} // namespace
} // namespace app

int main(int argc, char** argv) {
    using namespace app;
#ifdef JP_WITH_GUI
    if (argc < 2) return WindowMain(argc, argv);
#endif
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintHelp(stdout);
        return argc < 2 ? kExitUsage : kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("json-primer %s\n", JP_VERSION);
        return kExitOk;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const TCommand& c : kCommands)
        if (std::strcmp(argv[1], c.Name) == 0) return c.Main(args);
    std::fprintf(stderr, "json-primer: unknown command '%s'\n\n", argv[1]);
    PrintHelp(stderr);
    return kExitUsage;
}
