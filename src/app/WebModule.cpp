// Loading the web module: the HTTP engine and the sample server, the part of the program that
// links libcurl and cpp-httplib, loaded by the first web query or sample service.
#include "app/Commands.h"
#include "app/ProgramModule.h"
#include "web/WebBackend.h"

namespace app {

namespace {

const web::TWebBackend* Load(std::string& Why) {
    static constexpr TProgramModule kModule{JP_WEB_MODULE, "the web module", "web module",
                                            web::kWebModuleBuildSymbol, web::kWebModuleSymbol};
    void* entry = LoadProgramModule(kModule, Why);
    return entry != nullptr ? ModuleFunction<web::TWebModuleFn>(entry)(&web::WebHost()) : nullptr;
}

} // namespace

const web::TWebBackend* WebModule(std::string& Why) {
    static std::string why;
    static const web::TWebBackend* const module = Load(why);
    Why = why;
    return module;
}

} // namespace app
