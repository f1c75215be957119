// The UTF-8 codec at the border of the program, and the rules of UTF-8 and UTF-16 that every
// reader and writer of the program shares: which bytes start a sequence, and how a code point
// above U+FFFF splits into a surrogate pair.
#pragma once

#include "rtl/Strings.h"

#include <array>
#include <cstdint>

namespace rtl {

// ---------------------------------------------------------------------------------------------
// The shape of UTF-8 (Unicode, table 3-7 "well-formed UTF-8 byte sequences")
// ---------------------------------------------------------------------------------------------

// What the first byte of a sequence tells: the sequence's length in bytes (0 for a byte that
// starts none: 80-BF, C0, C1, F5-FF) and the range of the byte after it. Every later byte lies in
// 80-BF. The narrower second-byte ranges keep out overlong forms (E0, F0), the encoded surrogates
// D800-DFFF (ED) and code points above U+10FFFF (F4).
struct TUtf8Lead {
    uint8_t Length;
    uint8_t SecondLow;
    uint8_t SecondHigh;
};

namespace detail {

constexpr TUtf8Lead ClassifyUtf8Lead(unsigned b) noexcept {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    return {0, 0, 0};
}

// A table, so that the decoders' hot loops look a lead byte up instead of branching over ranges.
inline constexpr std::array<TUtf8Lead, 256> kUtf8Leads = [] {
    std::array<TUtf8Lead, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = ClassifyUtf8Lead(b);
    return table;
}();

} // namespace detail

inline constexpr TUtf8Lead Utf8Lead(uint8_t b) noexcept { return detail::kUtf8Leads[b]; }

// The code point bits a lead byte of a sequence of `length` (2 to 4) bytes carries.
inline constexpr uint32_t Utf8LeadBits(uint8_t b, unsigned length) noexcept { return b & (0x7Fu >> length); }

// A byte of the form 10xxxxxx, which continues a sequence.
inline constexpr bool IsUtf8Continuation(uint8_t b) noexcept { return (b & 0xC0) == 0x80; }

// ---------------------------------------------------------------------------------------------
// Surrogate pairs
// ---------------------------------------------------------------------------------------------

inline constexpr bool IsHighSurrogate(uint32_t u) noexcept { return u >= 0xD800 && u <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(uint32_t u) noexcept { return u >= 0xDC00 && u <= 0xDFFF; }
inline constexpr bool IsSurrogate(uint32_t u) noexcept { return u >= 0xD800 && u <= 0xDFFF; }

// The two UTF-16 code units of a code point from U+10000 to U+10FFFF.
struct TSurrogatePair {
    char16_t High;
    char16_t Low;
};

inline constexpr TSurrogatePair SplitSurrogatePair(uint32_t codePoint) noexcept {
    const uint32_t v = codePoint - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

inline constexpr uint32_t JoinSurrogatePair(uint32_t high, uint32_t low) noexcept {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// ---------------------------------------------------------------------------------------------
// The codec
// ---------------------------------------------------------------------------------------------

// One code point (at most U+10FFFF, no surrogate) appended to out as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);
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

// Bytes that need not be UTF-8, such as a file name, kept whole: well-formed UTF-8 is decoded,
// and each byte of anything else becomes the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF).
String Utf8DecodeBytes(std::string_view s);
// Back to the same bytes: each lone surrogate U+DC80 to U+DCFF is its byte again; the rest as
// Utf8Encode gives it.
std::string Utf8EncodeBytes(StringView s);

} // namespace rtl
