// THttpClient: HTTP GET returning the answer's body as text, and the errors it raises. The work is
// done by the web module's engine (libcurl), which the first request loads.
#pragma once

#include "rtl/Exceptions.h"
#include "rtl/Strings.h"
#include "web/WebBackend.h"

#include <cstdint>
#include <memory>

namespace web {

using rtl::String;
using rtl::StringView;

// Every error of the HTTP client. Redacted(Secret) raises a copy whose texts show "***" wherever
// Secret stood, for callers that put a secret into the URL.
class EHTTPException : public rtl::Exception {
public:
    using rtl::Exception::Exception;
    String ClassName() const override { return u"EHTTPException"; }
    [[noreturn]] virtual void RaiseRedacted(StringView Secret) const;
};

// The connection could not be made, broke, or the answer did not come in time.
class EHTTPConnectionException : public EHTTPException {
public:
    using EHTTPException::EHTTPException;
    String ClassName() const override { return u"EHTTPConnectionException"; }
    [[noreturn]] void RaiseRedacted(StringView Secret) const override;
};

// The server answered with a status other than 2xx (a redirect included). The message is the
// reply line ("HTTP/1.1 404 Not Found").
class EHTTPProtocolException : public EHTTPException {
public:
    EHTTPProtocolException(int32_t ErrorCode, const String& ReplyLine, const String& ErrorMessage);
    String ClassName() const override { return u"EHTTPProtocolException"; }
    [[noreturn]] void RaiseRedacted(StringView Secret) const override;

    int32_t ErrorCode() const noexcept { return FErrorCode; }
    const String& ReplyLine() const noexcept { return FReplyLine; }
    // The body of the error answer, decoded like any answer.
    const String& ErrorMessage() const noexcept { return FErrorMessage; }

private:
    int32_t FErrorCode;
    String FReplyLine;
    String FErrorMessage;
};

// The web module, which does the HTTP work and runs the sample service, is not installed or does
// not load; the message names the module and why.
class EWebModuleException : public EHTTPException {
public:
    using EHTTPException::EHTTPException;
    String ClassName() const override { return u"EWebModuleException"; }
    [[noreturn]] void RaiseRedacted(StringView Secret) const override;
};

// Text with every occurrence of Secret replaced by "***" (an empty Secret changes nothing).
String RedactSecret(StringView Text, StringView Secret);

class IHttpEngine;

// One HTTP client: its engine (a libcurl handle in the web module) is made by the first request
// and kept for the client's life, so cookies an answer sets are sent with later requests and
// connections are reused; making a client loads nothing. Not for use by two threads at once.
//
// Requests go out as HTTP/1.1 GETs with the URL's path and query exactly as given (nothing is
// percent-encoded or normalised; "//a" stays "//a"), never through a proxy (the proxy variables
// of the environment are ignored), without following redirects. HTTPS checks the server's
// certificate and name. Only http and https URLs are accepted.
class THttpClient {
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // Request headers; an empty text leaves the header to libcurl (Accept: */*, no User-Agent).
    const String& Accept() const noexcept { return FAccept; }
    void SetAccept(const String& Value) { FAccept = Value; }
    const String& UserAgent() const noexcept { return FUserAgent; }
    void SetUserAgent(const String& Value) { FUserAgent = Value; }

    // Cookies that answers set are kept in memory and sent back while this is on (the default).
    // Turning it off forgets them.
    bool AllowCookies() const noexcept { return FAllowCookies; }
    void SetAllowCookies(bool Value) { FAllowCookies = Value; }

    // Seconds to wait for the connection, and for the whole request; 0 waits without end.
    int32_t ConnectTimeout() const noexcept { return FConnectTimeout; }
    void SetConnectTimeout(int32_t Seconds) { FConnectTimeout = Seconds; }
    int32_t Timeout() const noexcept { return FTimeout; }
    void SetTimeout(int32_t Seconds) { FTimeout = Seconds; }

    // The largest answer body read; a longer one is refused with an EHTTPException.
    static constexpr int64_t DefaultMaxAnswerBytes = int64_t{64} * 1024 * 1024;
    int64_t MaxAnswerBytes() const noexcept { return FMaxAnswerBytes; }
    void SetMaxAnswerBytes(int64_t Bytes) { FMaxAnswerBytes = Bytes; }

    // GETs URL and returns the body as text, decoded with the character set the Content-Type
    // names (through iconv; an unknown name counts as none). Without one, a body that is valid
    // UTF-8 is read as UTF-8 and any other byte for byte (U+0000-U+00FF).
    // Raises EHTTPProtocolException for a status other than 2xx, EHTTPConnectionException when
    // the connection fails, breaks or times out, EWebModuleException when the web module cannot
    // be had, EHTTPException for other failures.
    String Get(const String& URL);

private:
    std::unique_ptr<IHttpEngine> FEngine;
    String FAccept;
    String FUserAgent;
    bool FAllowCookies = true;
    int32_t FConnectTimeout = kDefaultConnectTimeout;
    int32_t FTimeout = kDefaultTimeout;
    int64_t FMaxAnswerBytes = DefaultMaxAnswerBytes;
};

} // namespace web
