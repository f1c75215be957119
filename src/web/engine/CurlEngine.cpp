// The HTTP engine of the web module: one libcurl easy handle per client.
#include "web/HttpClient.h"
#include "web/Url.h"
#include "web/WebMessages.h"
#include "web/engine/BodyText.h"
#include "web/engine/Engines.h"
#include "web/engine/Host.h"

#include <curl/curl.h>

#include <exception>
#include <new>
#include <string>

namespace web::engine {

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
    if (bytes > 0 && bytes % MiB == 0) return Format(u"%d MiB", {static_cast<long long>(bytes / MiB)});
    return Format(u"%d bytes", {static_cast<long long>(bytes)});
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

class TCurlEngine final : public IHttpEngine {
public:
    TCurlEngine();
    ~TCurlEngine() override { curl_easy_cleanup(FHandle); }
    TCurlEngine(const TCurlEngine&) = delete;
    TCurlEngine& operator=(const TCurlEngine&) = delete;

    String Get(const String& URL, const THttpRequestOptions& Options) override;

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);

    CURL* FHandle = nullptr;
    bool FCookiesOn = false;

    // What one request gathers.
    std::string FBody;
    std::string FReplyLine;
    int64_t FLimit = 0;
    bool FTooLarge = false;
    std::exception_ptr FFailure; // raised inside a callback, where it must not cross libcurl
    char FErrorBuffer[CURL_ERROR_SIZE] = {};
};

TCurlEngine::TCurlEngine() {
    GlobalInit();
    FHandle = curl_easy_init();
    if (FHandle == nullptr) throw std::bad_alloc();
    CURL* h = FHandle;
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
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TCurlEngine::OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TCurlEngine::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, FErrorBuffer);
}

size_t TCurlEngine::OnBody(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<TCurlEngine*>(user);
    const size_t bytes = size * count;
    if (static_cast<int64_t>(self.FBody.size() + bytes) > self.FLimit) {
        self.FTooLarge = true;
        return 0; // ends the transfer
    }
    try {
        self.FBody.append(data, bytes);
    } catch (...) {
        self.FFailure = std::current_exception();
        return 0;
    }
    return bytes;
}

// Every header line comes here; the reply line is the last status line (a "100 Continue" may come
// before the real one).
size_t TCurlEngine::OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<TCurlEngine*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        try {
            self.FReplyLine.assign(line);
        } catch (...) {
            self.FFailure = std::current_exception();
            return 0;
        }
    }
    return bytes;
}

String TCurlEngine::Get(const String& URL, const THttpRequestOptions& Options) {
    CURL* h = FHandle;
    const std::string url = Utf8Encode(URL);
    const String origin = URLOrigin(URL);

    FBody.clear();
    FReplyLine.clear();
    FLimit = Options.MaxAnswerBytes;
    FTooLarge = false;
    FFailure = nullptr;
    FErrorBuffer[0] = '\0';

    TSlist headers;
    if (!Options.Accept.empty()) headers.Add("Accept: " + Utf8Encode(Options.Accept));
    const std::string userAgent = Utf8Encode(Options.UserAgent);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.List);
    curl_easy_setopt(h, CURLOPT_USERAGENT, Options.UserAgent.empty() ? nullptr : userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(Options.ConnectTimeout));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(Options.Timeout));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Options.MaxAnswerBytes));

    // The cookie engine, once on, keeps its cookies in memory for the handle's life.
    if (Options.AllowCookies && !FCookiesOn) {
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
        FCookiesOn = true;
    }
    if (!Options.AllowCookies && FCookiesOn) curl_easy_setopt(h, CURLOPT_COOKIELIST, "ALL");

    const CURLcode rc = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_USERAGENT, nullptr);
    // Cookies off: what this answer set is forgotten at once.
    if (!Options.AllowCookies && FCookiesOn) curl_easy_setopt(h, CURLOPT_COOKIELIST, "ALL");

    if (FFailure) std::rethrow_exception(FFailure);
    if (rc != CURLE_OK) {
        if (FTooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            RaiseHttpError(Format(messages::AnswerTooLarge, {origin, LimitText(Options.MaxAnswerBytes)}));
        const String reason =
            Utf8Decode(std::string_view(FErrorBuffer[0] != '\0' ? FErrorBuffer : curl_easy_strerror(rc)));
        if (IsTimeout(rc)) RaiseConnectionError(Format(messages::TimedOut, {origin, reason}));
        if (IsRequestError(rc)) RaiseHttpError(Format(messages::RequestFailed, {origin, reason}));
        RaiseConnectionError(Format(messages::ConnectionFailed, {origin, reason}));
    }

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    const char* contentType = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    const std::string_view type = contentType != nullptr ? contentType : "";
    if (status < 200 || status > 299)
        RaiseProtocolError(static_cast<int32_t>(status), DecodeBody(FReplyLine, ""), DecodeBody(FBody, type));
    return DecodeBody(FBody, type);
}

} // namespace

std::unique_ptr<IHttpEngine> NewCurlEngine() { return std::make_unique<TCurlEngine>(); }

} // namespace web::engine
