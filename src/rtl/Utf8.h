// The UTF-8 codec at the border of the program: text leaves as UTF-8 and comes in from it.
#pragma once

#include "rtl/Strings.h"

namespace rtl {

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD; nothing else is changed.
std::string Utf8Encode(StringView s);
// The same, as bytes.
TBytes Utf8Bytes(StringView s);

// UTF-8 to UTF-16. Every ill-formed sequence (overlong, surrogate, above U+10FFFF, truncated,
// stray continuation byte) becomes one U+FFFD per maximal ill-formed subpart; never fails.
String Utf8Decode(std::string_view s);
inline String Utf8Decode(const TBytes& b) {
    return Utf8Decode(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

} // namespace rtl
