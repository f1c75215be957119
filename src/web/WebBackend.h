// The seam between the web layer's classes and the engine behind them: the HTTP engine and the
// sample server that need libcurl and cpp-httplib live in a module (json-primer-web.so) which the
// program loads on first use, so that no other command pays for loading those libraries.
#pragma once

#include "rtl/Strings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace web {

using rtl::String;

// The time-outs of a request unless its client is told otherwise, in seconds: the web layer's
// defaults and the settings' (HttpConnectTimeout, HttpTimeout).
inline constexpr int32_t kDefaultConnectTimeout = 10;
inline constexpr int32_t kDefaultTimeout = 30;

// What THttpClient hands its engine with each request.
struct THttpRequestOptions {
    String Accept;    // empty: libcurl's own header
    String UserAgent; // empty: none
    bool AllowCookies = true;
    int32_t ConnectTimeout = kDefaultConnectTimeout; // seconds; 0 waits without end
    int32_t Timeout = kDefaultTimeout;
    int64_t MaxAnswerBytes = 0;
};

// One HTTP connection handle, kept for its owner's life (cookies, reused connections).
class IHttpEngine {
public:
    virtual ~IHttpEngine() = default;
    // THttpClient::Get, with the client's settings as they are at the call.
    virtual String Get(const String& URL, const THttpRequestOptions& Options) = 0;
};

// The HTTP server behind TSampleService. Its owner serialises Start and Stop.
class ISampleServer {
public:
    virtual ~ISampleServer() = default;
    virtual void Start(uint16_t Port) = 0;
    virtual void Stop() = 0;
    virtual bool Running() const noexcept = 0;
    virtual uint16_t Port() const noexcept = 0;
};

// The engine's entry points.
struct TWebBackend {
    std::unique_ptr<IHttpEngine> (*NewHttpEngine)();
    std::unique_ptr<ISampleServer> (*NewSampleServer)();
};

// What the module exports, as C functions of these names (engine/Module.cpp): its version, which
// must be the program's, since the module runs on the program's own classes; and its table.
using TWebModuleVersionFn = const char* (*)();
using TWebModuleFn = const TWebBackend* (*)();
inline constexpr const char* kWebModuleVersionSymbol = "JsonPrimerWebVersion";
inline constexpr const char* kWebModuleSymbol = "JsonPrimerWebModule";

// Finds the module: the table, or nil with a one-line reason ("the web module is not installed
// (...)"). The program installs its loader at start-up; only it knows where its files are.
using TWebModuleLoader = const TWebBackend* (*)(std::string& Why);
void SetWebModuleLoader(TWebModuleLoader Loader);

// The engine: the one linked into this binary (the tests link it), else the loader's module.
// Raises EWebModuleException with the reason when there is neither.
const TWebBackend& WebBackend();

} // namespace web
