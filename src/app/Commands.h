// The commands of json-primer: the table (Commands.cpp) and the entry points it names, each in
// its own Cmd*.cpp.
#pragma once

#include "app/Cli.h"
#include "ui/Application.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace json {
class TJSONValue;
}
namespace web {
struct TWebBackend;
}

namespace app {

// Every command; the first is the window (json-primer with no command).
std::span<const TCommand> Commands();
// The entry of a command by name ("" for the window), or absent.
const TCommand* FindCommand(std::string_view Name);

// What each command's options set: the parser fills one of these from the command's option
// table (Commands.cpp) before the command runs; a command reads its options only here.
struct TValidateOptions {
    bool Latin1 = false;
    bool UseBool = false;
    bool Strict = false;
    bool Warn = false;
};
struct TPrintOptions {
    enum class TForm : uint8_t { Json, String };
    TForm Form = TForm::Json;
    bool Latin1 = false;
    bool UseBool = false;
};
struct TGetOptions {
    std::optional<std::string> As;
    bool Try = false;
};
struct TTable2JsonOptions {
    std::optional<std::string> Table;
    std::optional<std::string> Sql;
    bool NoHeader = false;
    bool Objects = false;
};
struct TJson2TableOptions {
    bool Objects = false;
    bool NoHeader = false;
    bool Grid = false;
};
struct TRunCommandOptions {
    std::optional<std::string> Memo1;
    std::optional<std::string> Edit1;
    bool ShowCode = false;
};
struct TScreenshotOptions {
    std::optional<std::string> Form;
    std::vector<std::string> Click;
};
struct TServeSamplesOptions {
    std::optional<std::string> Port;
};

int ValidateMain(const TArgs& Args, const TValidateOptions& Options);
int PrintMain(const TArgs& Args, const TPrintOptions& Options);
int GetMain(const TArgs& Args, const TGetOptions& Options);
std::string GetTypeHelp();
// "an object", "an array", "a string", "a number", "a boolean" or "null": what a command found
// where it expected another class.
std::string JsonKindText(const json::TJSONValue* Value);
int RunMain(const TArgs& Args, const TRunCommandOptions& Options);
int ServeSamplesMain(const TArgs& Args, const TServeSamplesOptions& Options);
int Table2JsonMain(const TArgs& Args, const TTable2JsonOptions& Options);
int Json2TableMain(const TArgs& Args, const TJson2TableOptions& Options);

int WindowMain(const TArgs& Args, const TNoOptions& Options);
int ScreenshotMain(const TArgs& Args, const TScreenshotOptions& Options);

// The part of the program that draws: the check that a display opens, the Qt platform the
// screens run on, and screen images. Only it links the GUI toolkit, so the commands that draw
// nothing never need it: it is a module the program loads at run time (json-primer-window.so,
// beside the executable in the build tree, in lib/json-primer when installed). The program
// drives the screens on the platform it makes.
struct TWindowModule {
    // Whether the toolkit's platform will open; false with the one line that says why.
    bool (*DisplayOpens)(std::string& Why);
    // The Qt platform: a window on the display, or offscreen with every message box and error
    // report handed to Listener; the screens' texts in Language (the setting: zh or en).
    std::unique_ptr<ui::TPlatform> (*NewPlatform)(bool Offscreen, std::u16string_view Language,
                                                  ui::TEventListener Listener);
    // Renders Form (on a platform NewPlatform made) into a PNG file; false when it cannot be written.
    bool (*SaveFormImage)(ui::TPlatform& Platform, ui::TForm& Form, const std::string& Path);
};
// The window module, loaded on first use; nil, with the one-line reason, when this build has none
// or it is missing or does not load (Qt absent, another build).
const TWindowModule* WindowModule(std::string& Why);
// What a window command says without the module: the reason and how to run the buttons instead.
// Returns 1.
int NoWindow(const TArgs& Args, const std::string& Why);

// What the module exports, as C functions of these names (QtWindow.cpp): its build identity,
// which must be the program's, and its entry points, given the program's code for the controls
// (the one table of services the module receives).
using TWindowModuleBuildFn = const char* (*)();
using TWindowModuleFn = const TWindowModule* (*)(const ui::TControlServices* Host);
inline constexpr const char* kWindowModuleBuildSymbol = "JsonPrimerWindowBuild";
inline constexpr const char* kWindowModuleSymbol = "JsonPrimerWindowModule";

// The web module (json-primer-web.so, found as the window module is): the HTTP engine and the
// sample server, the part that links libcurl and cpp-httplib. Loaded on first use by the web
// layer, through this loader, which main installs; nil with the one-line reason when it is
// missing or does not load.
const web::TWebBackend* WebModule(std::string& Why);

} // namespace app
