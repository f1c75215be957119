// The subcommands of the json-primer executable (each in its own Cmd*.cpp).
#pragma once

#include "app/Cli.h"

namespace app {

int ValidateMain(const std::vector<std::string>& args);
int PrintMain(const std::vector<std::string>& args);
int GetMain(const std::vector<std::string>& args);

} // namespace app
