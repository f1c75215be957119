// The HTTP client's errors, and the client itself: the settings of its requests, handed with each
// one to the engine the web module makes for it.
#include "web/HttpClient.h"

#include "rtl/Format.h"
#include "web/WebBackend.h"
#include "web/WebMessages.h"

namespace web {

// =============================================================================================
// Exceptions
// =============================================================================================
void EHTTPException::RaiseRedacted(StringView Secret) const {
    // Throws a new exception with the masked text and leaves this object as it was; naming the
    // class here keeps the type that handlers catch.
    throw EHTTPException(RedactSecret(Message(), Secret));
}

void EHTTPConnectionException::RaiseRedacted(StringView Secret) const {
    throw EHTTPConnectionException(RedactSecret(Message(), Secret));
}

// The reply line doubles as the message. When it is empty, the message is formatted from ErrorCode
// instead, so it still says something.
EHTTPProtocolException::EHTTPProtocolException(int32_t ErrorCode, const String& ReplyLine,
                                               const String& ErrorMessage)
    : EHTTPException(ReplyLine.empty() ? rtl::Format(messages::ProtocolErrorWithoutReply, {ErrorCode})
                                       : ReplyLine),
      FErrorCode(ErrorCode), FReplyLine(ReplyLine), FErrorMessage(ErrorMessage) {}

void EHTTPProtocolException::RaiseRedacted(StringView Secret) const {
    // Masks the two stored texts, not Message(), because the constructor builds the message again
    // from them. An empty reply line stays empty and so gives the message with the code again.
    throw EHTTPProtocolException(FErrorCode, RedactSecret(FReplyLine, Secret),
                                 RedactSecret(FErrorMessage, Secret));
}

void EWebModuleException::RaiseRedacted(StringView Secret) const {
    throw EWebModuleException(RedactSecret(Message(), Secret));
}

String RedactSecret(StringView Text, StringView Secret) {
    String out(Text);
    // An empty secret matches at every position, so the loop below would never end.
    if (Secret.empty()) return out;
    const StringView mask = messages::SecretMask;
    // The search resumes after the inserted mask, so a mask that contains the secret is not
    // replaced again. With a three-character mask, "k=ab&ab" and secret "ab" match at 2, resume at
    // 5 and match at 6.
    for (size_t at = out.find(Secret); at != String::npos; at = out.find(Secret, at + mask.size()))
        out.replace(at, Secret.size(), mask);
    return out;
}

// =============================================================================================
// The client
// =============================================================================================
THttpClient::THttpClient() = default;

THttpClient::~THttpClient() = default;

String THttpClient::Get(const String& URL) {
    // The first Get makes the engine, and later calls reuse it.
    if (!FEngine) FEngine = WebBackend().NewHttpEngine();
    // Filled afresh on each call, so a changed setting applies from the next Get, even though the
    // engine is kept.
    THttpRequestOptions options;
    options.Accept = FAccept;
    options.UserAgent = FUserAgent;
    options.AllowCookies = FAllowCookies;
    options.ConnectTimeout = FConnectTimeout;
    options.Timeout = FTimeout;
    options.MaxAnswerBytes = FMaxAnswerBytes;
    return FEngine->Get(URL, options);
}

} // namespace web
