// The seam between the web layer's classes and the engine behind them: the HTTP engine and the
// sample server that need libcurl and cpp-httplib live in a module (json-primer-web.so) which the
// program loads on first use, so that no other command pays for loading those libraries.
#pragma once

#include "rtl/Format.h"
#include "rtl/Strings.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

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

// The program's services the engine uses, one table handed over when the module is loaded: the
// module takes nothing from the program by name. The errors are raised by the program's code, so
// that the program catches its own classes; each raising function never returns.
struct TWebHost {
    void (*RaiseHttpError)(const String& Message);       // EHTTPException
    void (*RaiseConnectionError)(const String& Message); // EHTTPConnectionException
    // EHTTPProtocolException: the status code, the status line, the decoded body.
    void (*RaiseProtocolError)(int32_t StatusCode, const String& ReplyLine, const String& Body);
    std::string (*Utf8Encode)(rtl::StringView Text);
    String (*Utf8Decode)(std::string_view Bytes);
    String (*Format)(rtl::StringView Format, std::initializer_list<rtl::TVarRec> Args);
    String (*URLOrigin)(rtl::StringView URL);
};
// The program's table.
const TWebHost& WebHost() noexcept;

// What the module exports, as C functions of these names (engine/Module.cpp): its build identity,
// which must be the program's, since the tables it shares have one layout only within a build;
// and its table, given the program's.
using TWebModuleBuildFn = const char* (*)();
using TWebModuleFn = const TWebBackend* (*)(const TWebHost* Host);
inline constexpr const char* kWebModuleBuildSymbol = "JsonPrimerWebBuild";
inline constexpr const char* kWebModuleSymbol = "JsonPrimerWebModule";

// Finds the module: the table, or nil with a one-line reason ("the web module is not installed
// (...)"). The program installs its loader at start-up; only it knows where its files are.
using TWebModuleLoader = const TWebBackend* (*)(std::string& Why);
void SetWebModuleLoader(TWebModuleLoader Loader);

// The engine: the one linked into this binary (the tests link it), else the loader's module.
// Raises EWebModuleException with the reason when there is neither.
const TWebBackend& WebBackend();

} // namespace web
