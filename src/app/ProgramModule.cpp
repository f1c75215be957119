// Finding and loading the program's modules, with the reason when one cannot run.
#include "app/ProgramModule.h"

#include "app/ProgramFiles.h"
#include "rtl/Process.h"

#include <dlfcn.h>

namespace app {

const char* BuildIdentity() noexcept { return JP_BUILD_ID; }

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
    const auto build = ModuleFunction<const char* (*)()>(dlsym(module, Module.BuildSymbol));
    void* entry = dlsym(module, Module.EntrySymbol);
    if (build == nullptr || entry == nullptr) {
        Why = path + " is no " + Module.Kind + " of json-primer";
        return nullptr;
    }
    // A module of another build could read the tables it shares with the program in another layout.
    if (std::strcmp(build(), BuildIdentity()) != 0) {
        Why = "the " + std::string(Module.Kind) + " " + path + " is of build " + build() +
              ", the program of build " + BuildIdentity();
        return nullptr;
    }
    return entry;
}

} // namespace app
