// Loading the window module: the part of the program that links Qt, found beside the executable
// or in the installation's module folder and loaded only when a window command runs.
#include "app/Commands.h"
#include "app/ProgramFiles.h"
#include "rtl/Process.h"

#include <dlfcn.h>

#include <cstring>

namespace app {

#ifdef JP_WINDOW_MODULE

namespace {

// A function the module exports, or nil.
template <typename TFn> TFn Entry(void* Module, const char* Name) {
    void* symbol = dlsym(Module, Name);
    TFn fn = nullptr;
    static_assert(sizeof fn == sizeof symbol);
    std::memcpy(&fn, &symbol, sizeof fn); // the one way from dlsym's object pointer to a function
    return fn;
}

const TWindowModule* Load(std::string& Why) {
    const std::string dir = rtl::ExecutableFolder();
    const std::string path = FindProgramFile(dir, InstalledModuleDir(), JP_WINDOW_MODULE);
    if (path.empty()) {
        Why = "the window is not installed (" JP_WINDOW_MODULE " is neither beside the program nor in " +
              InstalledFolder(dir, InstalledModuleDir()) + ")";
        return nullptr;
    }
    // Every symbol is bound now, so that a missing one is reported here rather than ending the
    // process in the middle of drawing. The module stays loaded until the process ends: the
    // toolkit registers clean-up of its own that runs at exit.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = dlerror();
        Why = std::string("the window module does not load: ") + (error != nullptr ? error : path);
        return nullptr;
    }
    const auto version = Entry<TWindowModuleVersionFn>(module, kWindowModuleVersionSymbol);
    const auto entries = Entry<TWindowModuleFn>(module, kWindowModuleSymbol);
    if (version == nullptr || entries == nullptr) {
        Why = path + " is no window module of json-primer";
        return nullptr;
    }
    // The module takes the program's own code as it is: one of another version could call it
    // with other layouts.
    if (std::strcmp(version(), JP_VERSION) != 0) {
        Why = "the window module " + path + " is of version " + version() + ", the program of " JP_VERSION;
        return nullptr;
    }
    return entries();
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

} // namespace app
