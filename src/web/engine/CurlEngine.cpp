// The HTTP client over one libcurl easy handle, and its exceptions.
#include "web/HttpClient.h"

#include "rtl/Format.h"
#include "rtl/Utf8.h"
#include "web/Url.h"
#include "web/WebMessages.h"
#include "web/detail/BodyText.h"

#include <curl/curl.h>

#include <exception>
#include <new>
#include <string>

namespace web {

// =============================================================================================
// Exceptions
// =============================================================================================
void EHTTPException::RaiseRedacted(StringView Secret) const {
    throw EHTTPException(RedactSecret(Message(), Secret));
}

void EHTTPConnectionException::RaiseRedacted(StringView Secret) const {
    throw EHTTPConnectionException(RedactSecret(Message(), Secret));
}

EHTTPProtocolException::EHTTPProtocolException(int32_t ErrorCode, const String& ReplyLine,
                                               const String& ErrorMessage)
    : EHTTPException(ReplyLine.empty() ? rtl::Format(messages::ProtocolErrorWithoutReply, {ErrorCode})
                                       : ReplyLine),
      FErrorCode(ErrorCode), FReplyLine(ReplyLine), FErrorMessage(ErrorMessage) {}

void EHTTPProtocolException::RaiseRedacted(StringView Secret) const {
    throw EHTTPProtocolException(FErrorCode, RedactSecret(FReplyLine, Secret),
                                 RedactSecret(FErrorMessage, Secret));
}

String RedactSecret(StringView Text, StringView Secret) {
    String out(Text);
    if (Secret.empty()) return out;
    const StringView mask = messages::SecretMask;
    for (size_t at = out.find(Secret); at != String::npos; at = out.find(Secret, at + mask.size()))
        out.replace(at, Secret.size(), mask);
    return out;
}

// =============================================================================================
// The client
// =============================================================================================
namespace {

void GlobalInit() {
    // Once per process, before the first handle; libcurl's global state lives until exit.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) throw std::bad_alloc();
}

struct TSlist {
    curl_slist* List = nullptr;
    ~TSlist() { curl_slist_free_all(List); }
    void Add(const std::string& line) {
        curl_slist* grown = curl_slist_append(List, line.c_str());
        if (grown == nullptr) throw std::bad_alloc();
        List = grown;
    }
};

String LimitText(int64_t bytes) {
    constexpr int64_t MiB = 1024 * 1024;
    if (bytes > 0 && bytes % MiB == 0) return rtl::Format(u"%d MiB", {static_cast<long long>(bytes / MiB)});
    return rtl::Format(u"%d bytes", {static_cast<long long>(bytes)});
}

bool IsTimeout(CURLcode code) { return code == CURLE_OPERATION_TIMEDOUT; }

// Errors of the request itself rather than of the connection: the URL or the options.
bool IsRequestError(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_UNKNOWN_OPTION: return true;
    default: return false;
    }
}

} // namespace

struct THttpClient::TImpl {
    CURL* Handle = nullptr;
    bool CookiesOn = false;

    // What one request gathers.
    std::string Body;
    std::string ReplyLine;
    int64_t Limit = 0;
    bool TooLarge = false;
    std::exception_ptr Failure; // raised inside a callback, where it must not cross libcurl
    char ErrorBuffer[CURL_ERROR_SIZE] = {};

    TImpl() {
        GlobalInit();
        Handle = curl_easy_init();
        if (Handle == nullptr) throw std::bad_alloc();
    }
    ~TImpl() { curl_easy_cleanup(Handle); }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<TImpl*>(user);
        const size_t bytes = size * count;
        if (static_cast<int64_t>(self.Body.size() + bytes) > self.Limit) {
            self.TooLarge = true;
            return 0; // ends the transfer
        }
        try {
            self.Body.append(data, bytes);
        } catch (...) {
            self.Failure = std::current_exception();
            return 0;
        }
        return bytes;
    }

    // Every header line comes here; the reply line is the last status line (a "100 Continue"
    // may come before the real one).
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<TImpl*>(user);
        const size_t bytes = size * count;
        std::string_view line(data, bytes);
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
            try {
                self.ReplyLine.assign(line);
            } catch (...) {
                self.Failure = std::current_exception();
                return 0;
            }
        }
        return bytes;
    }
};

THttpClient::THttpClient() : FImpl(std::make_unique<TImpl>()) {
    CURL* h = FImpl->Handle;
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // An empty proxy name turns proxies off, those of the environment (http_proxy, ...) too.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // The path goes out as written: no "/../" or "/./" folding.
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // No signals: time-outs must not use SIGALRM in a program with threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TImpl::OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, FImpl.get());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TImpl::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, FImpl.get());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, FImpl->ErrorBuffer);
}

THttpClient::~THttpClient() = default;

String THttpClient::Get(const String& URL) {
    TImpl& s = *FImpl;
    CURL* h = s.Handle;
    const std::string url = rtl::Utf8Encode(URL);
    const String origin = URLOrigin(URL);

    s.Body.clear();
    s.ReplyLine.clear();
    s.Limit = FMaxAnswerBytes;
    s.TooLarge = false;
    s.Failure = nullptr;
    s.ErrorBuffer[0] = '\0';

    TSlist headers;
    if (!FAccept.empty()) headers.Add("Accept: " + rtl::Utf8Encode(FAccept));
    const std::string userAgent = rtl::Utf8Encode(FUserAgent);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.List);
    curl_easy_setopt(h, CURLOPT_USERAGENT, FUserAgent.empty() ? nullptr : userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(FConnectTimeout));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(FTimeout));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(FMaxAnswerBytes));

    // The cookie engine, once on, keeps its cookies in memory for the handle's life.
    if (FAllowCookies && !s.CookiesOn) {
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
        s.CookiesOn = true;
    }
    if (!FAllowCookies && s.CookiesOn) curl_easy_setopt(h, CURLOPT_COOKIELIST, "ALL");

    const CURLcode rc = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_USERAGENT, nullptr);
    // Cookies off: what this answer set is forgotten at once.
    if (!FAllowCookies && s.CookiesOn) curl_easy_setopt(h, CURLOPT_COOKIELIST, "ALL");

    if (s.Failure) std::rethrow_exception(s.Failure);
    if (rc != CURLE_OK) {
        if (s.TooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            throw EHTTPException(rtl::Format(messages::AnswerTooLarge, {origin, LimitText(FMaxAnswerBytes)}));
        const String reason = rtl::Utf8Decode(
            std::string_view(s.ErrorBuffer[0] != '\0' ? s.ErrorBuffer : curl_easy_strerror(rc)));
        if (IsTimeout(rc)) throw EHTTPConnectionException(rtl::Format(messages::TimedOut, {origin, reason}));
        if (IsRequestError(rc)) throw EHTTPException(rtl::Format(messages::RequestFailed, {origin, reason}));
        throw EHTTPConnectionException(rtl::Format(messages::ConnectionFailed, {origin, reason}));
    }

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    const char* contentType = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    const std::string_view type = contentType != nullptr ? contentType : "";
    if (status < 200 || status > 299)
        throw EHTTPProtocolException(static_cast<int32_t>(status), detail::DecodeBody(s.ReplyLine, ""),
                                     detail::DecodeBody(s.Body, type));
    return detail::DecodeBody(s.Body, type);
}

} // namespace web
