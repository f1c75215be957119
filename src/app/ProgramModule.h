// Loading one of the program's modules (the window, the web stack): the parts that link large
// libraries, found beside the executable or in the installation's module folder and loaded only
// by the commands that need them.
#pragma once

#include <cstring>
#include <string>

namespace app {

// A module of this program and how messages name it.
struct TProgramModule {
    const char* FileName;      // "json-primer-window.so"
    const char* What;          // "the window": "the window is not installed (...)"
    const char* Kind;          // "window module": "the window module does not load: ..."
    const char* VersionSymbol; // const char* F(): the version it was built for
    const char* EntrySymbol;   // the function that gives its entry points
};

// Loads Module with every symbol bound at once (a missing symbol or library is reported here, not
// in the middle of the work) and checks that it is of the program's version, since a module runs
// on the program's own code. Gives the address of its entry function, or nil with the one-line
// reason: "the window is not installed (json-primer-window.so is neither beside the program nor in
// /usr/lib/json-primer)", "the window module does not load: libQt6Widgets.so.6: cannot open
// shared object file: ...". The module stays loaded to the end of the process.
void* LoadProgramModule(const TProgramModule& Module, std::string& Why);

// The entry function LoadProgramModule gave, as the function type it is.
template <typename TFn> TFn ModuleFunction(void* Symbol) {
    TFn fn = nullptr;
    static_assert(sizeof fn == sizeof Symbol);
    std::memcpy(&fn, &Symbol, sizeof fn); // the one way from dlsym's object pointer to a function
    return fn;
}

} // namespace app
