// Finding and loading the program's modules, with the reason when one cannot run.
#include "app/ProgramModule.h"

#include "app/ProgramFiles.h"
#include "rtl/Process.h"

#include <dlfcn.h>

namespace app {

void* LoadProgramModule(const TProgramModule& Module, std::string& Why) {
    const std::string dir = rtl::ExecutableFolder();
    const std::string path = FindProgramFile(dir, InstalledModuleDir(), Module.FileName);
    if (path.empty()) {
        Why = std::string(Module.What) + " is not installed (" + Module.FileName +
              " is neither beside the program nor in " + InstalledFolder(dir, InstalledModuleDir()) + ")";
        return nullptr;
    }
    // Never unloaded: the libraries a module brings register clean-up of their own that runs at
    // exit, and objects made by its code may live as long as the process.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = dlerror();
        Why = "the " + std::string(Module.Kind) + " does not load: " + (error != nullptr ? error : path);
        return nullptr;
    }
    const auto version = ModuleFunction<const char* (*)()>(dlsym(module, Module.VersionSymbol));
    void* entry = dlsym(module, Module.EntrySymbol);
    if (version == nullptr || entry == nullptr) {
        Why = path + " is no " + Module.Kind + " of json-primer";
        return nullptr;
    }
    // A module of another version could call the program's code with other layouts.
    if (std::strcmp(version(), JP_VERSION) != 0) {
        Why = "the " + std::string(Module.Kind) + " " + path + " is of version " + version() +
              ", the program of " JP_VERSION;
        return nullptr;
    }
    return entry;
}

} // namespace app
