// What the web module exports to the program that loads it: its build identity and its engines,
// given the program's table of services.
#include "web/engine/Engines.h"
#include "web/engine/Host.h"

namespace {

constexpr web::TWebBackend kBackend{&web::engine::NewCurlEngine, &web::engine::NewSampleServer};
const web::TWebHost* gHost = nullptr;

} // namespace

namespace web::engine {

void SetHost(const TWebHost* Host) noexcept { gHost = Host; }
const TWebHost& Host() noexcept { return *gHost; }

} // namespace web::engine

extern "C" const char* JsonPrimerWebBuild() { return JP_BUILD_ID; }
extern "C" const web::TWebBackend* JsonPrimerWebModule(const web::TWebHost* Host) {
    web::engine::SetHost(Host);
    return &kBackend;
}
