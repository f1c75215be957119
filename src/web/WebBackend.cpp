// Where the web layer's classes find their engine: linked in, or the program's loaded module.
#include "web/WebBackend.h"

#include "rtl/Utf8.h"
#include "web/HttpClient.h"

#include <atomic>

// The module's table, defined only where the engine is linked into the binary itself (the tests);
// in the program it stays nil, and its loader fetches the module.
extern "C" __attribute__((weak)) const web::TWebBackend* JsonPrimerWebModule();

namespace web {

namespace {

std::atomic<TWebModuleLoader> gLoader{nullptr};

} // namespace

void SetWebModuleLoader(TWebModuleLoader Loader) { gLoader = Loader; }

const TWebBackend& WebBackend() {
    if (JsonPrimerWebModule != nullptr) return *JsonPrimerWebModule();
    std::string why = "the web module is not available in this program";
    const TWebModuleLoader loader = gLoader;
    const TWebBackend* backend = loader != nullptr ? loader(why) : nullptr;
    if (backend == nullptr) {
        // A sentence of its own in an error report: "The web module is not installed (...)".
        if (!why.empty() && why[0] >= 'a' && why[0] <= 'z') why[0] = static_cast<char>(why[0] - 'a' + 'A');
        throw EWebModuleException(rtl::Utf8Decode(why));
    }
    return *backend;
}

} // namespace web
