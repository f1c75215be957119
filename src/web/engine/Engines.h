// The web module's engines behind the seam of web/WebBackend.h.
#pragma once

#include "web/WebBackend.h"

#include <memory>

namespace web::engine {

// An HTTP engine over a libcurl easy handle of its own.
std::unique_ptr<IHttpEngine> NewCurlEngine();

// The sample service's server over cpp-httplib, on 127.0.0.1; not started.
std::unique_ptr<ISampleServer> NewSampleServer();

} // namespace web::engine
