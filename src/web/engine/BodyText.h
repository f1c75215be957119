// How the HTTP client turns an answer's bytes into text: the character set its Content-Type
// names, else UTF-8 when the bytes are valid UTF-8, else one character per byte.
#pragma once

#include "rtl/Strings.h"

#include <string>
#include <string_view>

namespace web::engine {

// The charset parameter of a Content-Type value, unquoted, or empty when there is none.
std::string CharsetOf(std::string_view ContentType);

// True when Bytes is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view Bytes);

// Bytes as text, read by ContentType as described above. A byte the named character set cannot
// read becomes U+FFFD; an unknown name counts as none.
rtl::String DecodeBody(std::string_view Bytes, std::string_view ContentType);

} // namespace web::engine
