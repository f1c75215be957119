// Loading one of the program's modules (the window, the web stack): the parts that link large
// libraries, found beside the executable or in the installation's module folder and loaded only
// by the commands that need them.
#pragma once

#include <cstring>
#include <string>

namespace app {

// A module of this program and how messages name it.
struct TProgramModule {
    const char* FileName;    // "json-primer-window.so"
    const char* What;        // "the window": "the window is not installed (...)"
    const char* Kind;        // "window module": "the window module does not load: ..."
    const char* BuildSymbol; // const char* F(): the build it belongs to (BuildIdentity())
    const char* EntrySymbol; // the function that gives its entry points
};

// The identity of this build: the version and a digest of how and where it was built
// ("0.1.0+3f2a9c0b1d2e"). A module belongs to exactly one build: the tables it shares with the
// program have one layout only within it.
const char* BuildIdentity() noexcept;

// Loads Module with every symbol bound at once (a missing symbol or library is reported here, not
// in the middle of the work) and checks that it belongs to the program's build. Gives the address of its
// entry function, or nil with the one-line reason: "the window is not installed (json-primer-window.so is
// neither beside the program nor in /usr/lib/json-primer)", "the window module does not load:
// libQt6Widgets.so.6: cannot open shared object file: ...". The module stays loaded to the end of the
// process.
void* LoadProgramModule(const TProgramModule& Module, std::string& Why);

// The entry function LoadProgramModule gave, as the function type it is.
template <typename TFn> TFn ModuleFunction(void* Symbol) {
    TFn fn = nullptr;
    static_assert(sizeof fn == sizeof Symbol);
    std::memcpy(&fn, &Symbol, sizeof fn); // the one way from dlsym's object pointer to a function
    return fn;
}

} // namespace app
