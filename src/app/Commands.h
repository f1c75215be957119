// The commands of json-primer: the table (Commands.cpp) and the entry points it names, each in
// its own Cmd*.cpp.
#pragma once

#include "app/Cli.h"

#include <span>
#include <string>

namespace app {

// Every command; the first is the window (json-primer with no command).
std::span<const TCommand> Commands();
// The entry of a command by name ("" for the window), or absent.
const TCommand* FindCommand(std::string_view Name);

int ValidateMain(const TArgs& Args);
int PrintMain(const TArgs& Args);
int GetMain(const TArgs& Args);
std::string GetTypeHelp();
int RunMain(const TArgs& Args);
int ServeSamplesMain(const TArgs& Args);
int Table2JsonMain(const TArgs& Args);
int Json2TableMain(const TArgs& Args);

// The part of the program that draws: the window and the screen images. Only it links the GUI
// toolkit, so the commands that draw nothing never need it. Absent in a build without it; the
// window commands then say so.
struct TWindowModule {
    TCommandMain Window;     // json-primer [--set NAME=VALUE]...
    TCommandMain Screenshot; // json-primer screenshot ...
};
const TWindowModule* WindowModule();
void SetWindowModule(const TWindowModule* Module);

// The Qt module (CmdWindow.cpp, built with the window).
const TWindowModule& QtWindowModule();

} // namespace app
