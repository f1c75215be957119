// Internal: the byte scans of the parser, the writers and the text buffer, 16 bytes at a time,
// and the byte classes they use one byte at a time.
//
// Where the compiler offers SSE2 (every x86-64) a scan compares 16 bytes at once and turns the
// result into a bit mask; the bytes left over, and every byte on other targets, go through the
// plain loop with the same answer. Why the 16-byte loads are safe: each one lies entirely inside
// the range the caller passed ([pos, end) or [p, p + n)), memory the caller may read; no load
// reaches past it, so nothing depends on what follows the input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json::detail {

// ---------------------------------------------------------------------------------------------
// Byte classes
// ---------------------------------------------------------------------------------------------
enum : uint8_t {
    kWhitespaceByte = 1, // JSON whitespace: tab, line feed, carriage return, space
    kEscapedByte = 2,    // written escaped in the byte form: controls, '"', '/', '\\', 0x80 up
};

inline constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> table{};
    table[0x09] = table[0x0A] = table[0x0D] = table[0x20] = kWhitespaceByte;
    for (unsigned b = 0; b < 0x20; ++b) table[b] |= kEscapedByte;
    for (unsigned b = 0x80; b < 0x100; ++b) table[b] = kEscapedByte;
    table['"'] = table['/'] = table['\\'] = kEscapedByte;
    return table;
}();

inline bool IsJsonWhitespace(uint8_t b) noexcept { return (kByteClasses[b] & kWhitespaceByte) != 0; }
inline bool IsDigit(uint8_t b) noexcept { return static_cast<uint8_t>(b - '0') < 10; }
// A code unit the byte form writes as itself.
inline bool IsPlainOutput(unsigned u) noexcept { return u < 0x80 && (kByteClasses[u] & kEscapedByte) == 0; }

// ---------------------------------------------------------------------------------------------
// Masks of 16 bytes
// ---------------------------------------------------------------------------------------------
#if defined(__SSE2__)

inline __m128i Load16(const void* p) noexcept { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// The bit mask of the bytes whose lane in `lanes` is all ones.
inline unsigned Bits(__m128i lanes) noexcept { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); }

// All ones in the lanes that hold a decimal digit. As signed bytes, b - '0' lies in 0..9 exactly
// for the digits (bytes from 0x80 up are negative before and after the subtraction).
inline __m128i DigitLanes(__m128i v) noexcept {
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    return _mm_and_si128(_mm_cmpgt_epi8(d, _mm_set1_epi8(-1)), _mm_cmplt_epi8(d, _mm_set1_epi8(10)));
}

// The bits of the bytes that are JSON whitespace.
inline unsigned WhitespaceBits(__m128i v) noexcept {
    return Bits(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')))));
}

// The bits of the bytes that may stand in a number text: "0123456789.-+eE".
inline unsigned NumberTextBits(__m128i v) noexcept {
    const __m128i signs =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')), _mm_cmpeq_epi8(v, _mm_set1_epi8('+')));
    const __m128i letters =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('e')), _mm_cmpeq_epi8(v, _mm_set1_epi8('E')));
    return Bits(_mm_or_si128(_mm_or_si128(DigitLanes(v), _mm_cmpeq_epi8(v, _mm_set1_epi8('.'))),
                             _mm_or_si128(signs, letters)));
}

inline int32_t LowestBit(unsigned bits) noexcept { return static_cast<int32_t>(__builtin_ctz(bits)); }

#endif

// ---------------------------------------------------------------------------------------------
// Scans of the parser: offsets into the input, the end of the range when nothing stops them
// ---------------------------------------------------------------------------------------------

// The first byte at or after pos that is not JSON whitespace.
inline int32_t SkipWhitespace(const uint8_t* data, int32_t pos, int32_t end) noexcept {
    while (pos < end && IsJsonWhitespace(data[pos])) {
        ++pos;
#if defined(__SSE2__)
        // Most runs are a blank or two, which the plain loop handles; indented text has long runs,
        // so once a run began the rest is looked at 16 bytes at a time.
        while (end - pos >= 16) {
            const unsigned other = ~WhitespaceBits(Load16(data + pos)) & 0xFFFFu;
            if (other != 0) return pos + LowestBit(other);
            pos += 16;
        }
#endif
    }
    return pos;
}

// The first byte at or after pos that is not a decimal digit.
inline int32_t SkipDigits(const uint8_t* data, int32_t pos, int32_t end) noexcept {
#if defined(__SSE2__)
    while (end - pos >= 16) {
        const unsigned other = ~Bits(DigitLanes(Load16(data + pos))) & 0xFFFFu;
        if (other != 0) return pos + LowestBit(other);
        pos += 16;
    }
#endif
    while (pos < end && IsDigit(data[pos])) ++pos;
    return pos;
}

// The first byte at or after pos that ends a run of plain string characters: '"', '\\' or, when
// stopAtNonAscii, a byte from 0x80 up (the start of a character that needs decoding).
inline int32_t SkipStringRun(const uint8_t* data, int32_t pos, int32_t end, bool stopAtNonAscii) noexcept {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - pos >= 16) {
        const __m128i v = Load16(data + pos);
        unsigned stops = Bits(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
        if (stopAtNonAscii) stops |= Bits(v); // the top bit of each byte
        if (stops != 0) return pos + LowestBit(stops);
        pos += 16;
    }
#endif
    for (; pos < end; ++pos) {
        const uint8_t b = data[pos];
        if (b == '"' || b == '\\' || (stopAtNonAscii && b >= 0x80)) return pos;
    }
    return end;
}

// ---------------------------------------------------------------------------------------------
// Scans of the writers: the length of the run of units from p (at most n) written as themselves
// ---------------------------------------------------------------------------------------------
inline size_t PlainOutputRun(const uint8_t* p, size_t n) noexcept {
    size_t i = 0;
#if defined(__SSE2__)
    // Plain bytes are 0x20-0x7F but for '"', '/' and '\\'; as signed bytes, both the controls and
    // the bytes from 0x80 up are below 0x20, so one comparison finds them.
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"'), solidus = _mm_set1_epi8('/'), backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = Load16(p + i);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, quote)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, solidus), _mm_cmpeq_epi8(v, backslash)));
        if (const unsigned bits = Bits(special)) return i + static_cast<size_t>(LowestBit(bits));
    }
#endif
    while (i < n && IsPlainOutput(p[i])) ++i;
    return i;
}

inline size_t PlainOutputRun(const char16_t* p, size_t n) noexcept {
    size_t i = 0;
#if defined(__SSE2__)
    // Units 0x20-0x7F: (u - 0x20) below 0x60 unsigned, compared signed after flipping the top bit.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i low = _mm_set1_epi16(0x20);
    const __m128i limit = _mm_set1_epi16(static_cast<short>(0x8060));
    const __m128i quote = _mm_set1_epi16('"'), solidus = _mm_set1_epi16('/'),
                  backslash = _mm_set1_epi16('\\');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = Load16(p + i);
        const __m128i inRange = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(v, low), bias), limit);
        const __m128i escaped =
            _mm_or_si128(_mm_cmpeq_epi16(v, quote),
                         _mm_or_si128(_mm_cmpeq_epi16(v, solidus), _mm_cmpeq_epi16(v, backslash)));
        const __m128i special = _mm_or_si128(_mm_andnot_si128(inRange, _mm_set1_epi16(-1)), escaped);
        if (const unsigned bits = Bits(special)) return i + static_cast<size_t>(LowestBit(bits)) / 2;
    }
#endif
    while (i < n && IsPlainOutput(p[i])) ++i;
    return i;
}

} // namespace json::detail
