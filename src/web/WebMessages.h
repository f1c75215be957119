// Every text the web layer puts into its errors, in one place. None of them carries a URL's path
// or query, so a secret sent as a query value never reaches a message.
#pragma once

namespace web::messages {

// %s: scheme, host and port of the request; %s: the reason libcurl gives.
inline constexpr const char16_t* ConnectionFailed = u"Connection to %s failed: %s";
inline constexpr const char16_t* TimedOut = u"No answer from %s in time: %s";
inline constexpr const char16_t* RequestFailed = u"Request to %s failed: %s";
// %s: scheme, host and port; %s: the limit ("64 MiB").
inline constexpr const char16_t* AnswerTooLarge = u"The answer from %s is larger than %s and was refused";
// %d: the status code, when the server sent no reply line to show.
inline constexpr const char16_t* ProtocolErrorWithoutReply = u"HTTP error %d";
// %d: the port.
inline constexpr const char16_t* SampleServiceCannotListen =
    u"The sample service cannot listen on 127.0.0.1 port %d";

// What a secret is replaced with wherever a text could show it.
inline constexpr const char16_t* SecretMask = u"***";

} // namespace web::messages
