// What the web module exports to the program that loads it: its version and its engines.
#include "web/engine/Engines.h"

namespace {

constexpr web::TWebBackend kBackend{&web::engine::NewCurlEngine, &web::engine::NewSampleServer};

} // namespace

extern "C" const char* JsonPrimerWebVersion() { return JP_VERSION; }
extern "C" const web::TWebBackend* JsonPrimerWebModule() { return &kBackend; }
