// Loading the window module: the part of the program that links Qt, loaded only when a window
// command runs.
#include "app/Buttons.h"
#include "app/Commands.h"
#include "app/ProgramModule.h"

namespace app {

#ifdef JP_WINDOW_MODULE

namespace {

const TWindowModule* Load(std::string& Why) {
    static constexpr TProgramModule kModule{JP_WINDOW_MODULE, "the window", "window module",
                                            kWindowModuleBuildSymbol, kWindowModuleSymbol};
    void* entry = LoadProgramModule(kModule, Why);
    return entry != nullptr ? ModuleFunction<TWindowModuleFn>(entry)(&ui::ControlServices()) : nullptr;
}

} // namespace

const TWindowModule* WindowModule(std::string& Why) {
    static std::string why;
    static const TWindowModule* const module = Load(why);
    Why = why;
    return module;
}

#else

const TWindowModule* WindowModule(std::string& Why) {
    Why = "this build has no window";
    return nullptr;
}

#endif

int NoWindow(const TArgs& Args, const std::string& Why) {
    Args.Error(Why + "; the walkthroughs run without one: json-primer run " + ButtonNameList());
    return kExitFailed;
}

} // namespace app
