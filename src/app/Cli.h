// The command-line front end: one entry per subcommand of the json-primer executable.
#pragma once

#include <string>
#include <vector>

namespace app {

// The arguments after the subcommand's name. Returns the process exit status.
using TCommandMain = int (*)(const std::vector<std::string>& args);

struct TCommand {
    const char* Name;
    const char* Synopsis; // one line for --help
    TCommandMain Main;
};

// Exit statuses shared by the subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

} // namespace app
