// A module of another build of json-primer: it has the entry points of both modules, but its build
// identity is not the program's, so the program refuses it before calling anything else.
extern "C" const char* JsonPrimerWebBuild() { return "0.0.0+otherbuild"; }
extern "C" const void* JsonPrimerWebModule(const void*) { return nullptr; }
extern "C" const char* JsonPrimerWindowBuild() { return "0.0.0+otherbuild"; }
extern "C" const void* JsonPrimerWindowModule(const void*) { return nullptr; }
