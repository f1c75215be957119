// The commands of json-primer: the table (Commands.cpp) and the entry points it names, each in
// its own Cmd*.cpp.
#pragma once

#include "app/Cli.h"

#include <span>
#include <string>

namespace web {
struct TWebBackend;
}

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
int TreeMain(const TArgs& Args);

// The part of the program that draws: the window and the screen images. Only it links the GUI
// toolkit, so the commands that draw nothing never need it: it is a module the program loads at
// run time (json-primer-window.so, beside the executable in the build tree, in lib/json-primer
// when installed), whose entry points take the place of these.
struct TWindowModule {
    TCommandMain Window;     // json-primer [--set NAME=VALUE]...
    TCommandMain Screenshot; // json-primer screenshot ...
    TCommandMain Explore;    // json-primer explore [FILE]
};
// The window module, loaded on first use; nil, with the one-line reason, when this build has none
// or it is missing or does not load (Qt absent, another version).
const TWindowModule* WindowModule(std::string& Why);

// What the module exports, as C functions of these names (CmdWindow.cpp): its version, which
// must be the program's, and its entry points.
using TWindowModuleVersionFn = const char* (*)();
using TWindowModuleFn = const TWindowModule* (*)();
inline constexpr const char* kWindowModuleVersionSymbol = "JsonPrimerWindowVersion";
inline constexpr const char* kWindowModuleSymbol = "JsonPrimerWindowModule";

// The web module (json-primer-web.so, found as the window module is): the HTTP engine and the
// sample server, the part that links libcurl and cpp-httplib. Loaded on first use by the web
// layer, through this loader, which main installs; nil with the one-line reason when it is
// missing or does not load.
const web::TWebBackend* WebModule(std::string& Why);

} // namespace app
