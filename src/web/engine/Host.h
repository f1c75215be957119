// The program's services as the engine calls them: the table the module was given (the program's
// own when the engine is linked into the program's binary, as in the tests).
#pragma once

#include "web/WebBackend.h"

#include <cstdlib>

namespace web::engine {

void SetHost(const TWebHost* Host) noexcept;
const TWebHost& Host() noexcept;

[[noreturn]] inline void RaiseHttpError(const String& Message) {
    Host().RaiseHttpError(Message);
    std::abort(); // the program's function raises
}
[[noreturn]] inline void RaiseConnectionError(const String& Message) {
    Host().RaiseConnectionError(Message);
    std::abort();
}
[[noreturn]] inline void RaiseProtocolError(int32_t StatusCode, const String& ReplyLine, const String& Body) {
    Host().RaiseProtocolError(StatusCode, ReplyLine, Body);
    std::abort();
}
inline std::string Utf8Encode(rtl::StringView Text) { return Host().Utf8Encode(Text); }
inline String Utf8Decode(std::string_view Bytes) { return Host().Utf8Decode(Bytes); }
inline String Format(rtl::StringView Text, std::initializer_list<rtl::TVarRec> Args) {
    return Host().Format(Text, Args);
}
inline String URLOrigin(rtl::StringView URL) { return Host().URLOrigin(URL); }

} // namespace web::engine
