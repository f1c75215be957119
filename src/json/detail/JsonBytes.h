// Internal: small byte copies used on the hot paths of the text buffer and the writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace json::detail {

// Copies n (at most 16) bytes with two overlapping fixed-size moves instead of a call.
inline void CopyShortBytes(uint8_t* d, const uint8_t* s, size_t n) noexcept {
    if (n >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(d, s, 4);
        std::memcpy(d + n - 4, s + n - 4, 4);
    } else if (n > 0) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

} // namespace json::detail
