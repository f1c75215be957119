// The subcommands of the json-primer executable (each in its own Cmd*.cpp).
#pragma once

#include "app/Cli.h"

namespace app {

int ValidateMain(const std::vector<std::string>& args);
int PrintMain(const std::vector<std::string>& args);
int GetMain(const std::vector<std::string>& args);
int RunMain(const std::vector<std::string>& args);
// Built with the window only:
int ScreenshotMain(const std::vector<std::string>& args);
// Opens the main screen (json-primer without arguments).
int WindowMain(int argc, char** argv);

} // namespace app
