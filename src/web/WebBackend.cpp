// Where the web layer's classes find their engine: linked in, or the program's loaded module.
#include "web/WebBackend.h"

#include "rtl/Utf8.h"
#include "web/HttpClient.h"
#include "web/Url.h"

#include <atomic>

// The module's table, defined only where the engine is linked into the binary itself (the tests);
// in the program it stays nil, and its loader fetches the module.
extern "C" __attribute__((weak)) const web::TWebBackend* JsonPrimerWebModule(const web::TWebHost* Host);

namespace web {

namespace {

std::atomic<TWebModuleLoader> gLoader{nullptr};

constexpr TWebHost kWebHost{
    [](const String& Message) { throw EHTTPException(Message); },
    [](const String& Message) { throw EHTTPConnectionException(Message); },
    [](int32_t StatusCode, const String& ReplyLine, const String& Body) {
        throw EHTTPProtocolException(StatusCode, ReplyLine, Body);
    },
    [](rtl::StringView Text) { return rtl::Utf8Encode(Text); },
    [](std::string_view Bytes) { return rtl::Utf8Decode(Bytes); },
    [](rtl::StringView Format, std::initializer_list<rtl::TVarRec> Args) {
        return rtl::Format(Format, Args);
    },
    [](rtl::StringView URL) { return URLOrigin(URL); },
};

} // namespace

const TWebHost& WebHost() noexcept { return kWebHost; }

void SetWebModuleLoader(TWebModuleLoader Loader) { gLoader = Loader; }

const TWebBackend& WebBackend() {
    if (JsonPrimerWebModule != nullptr) return *JsonPrimerWebModule(&kWebHost);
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
