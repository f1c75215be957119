// Internal: the byte scans of the parser, the writers and the text buffer, 16 or 32 bytes at a
// time, the bulk decoding of string text from UTF-8 to UTF-16, and the byte classes they use one
// byte at a time.
//
// A scan runs at one of three levels, chosen once when the program starts: AVX2 (32 bytes at a
// time) where the processor has it, else SSE2 (16 bytes, every x86-64), else the plain loop; every
// level gives the same answer. The SSE2 code is inline and looks at the first blocks of 16 bytes
// (kInlineBlocks); only a run that goes on past them calls the AVX2 code (ByteScan.cpp, compiled
// for AVX2 alone, so the build needs no -mavx2), which keeps short runs free of a call. The bulk
// decoder of string text works the same way. JP_SCAN_LEVEL=plain|sse2 in the environment lowers
// the level for a run (to measure one level against another), SetScanLevel for a test.
//
// Why the wide loads are safe: each one lies entirely inside the range the caller passed
// ([pos, end) or [p, p + n)), memory the caller may read; no load reaches past it, so nothing
// depends on what follows the input.
#pragma once

#include "rtl/Utf8.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define JSON_SCAN_AVX2 1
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
// The scan level
// ---------------------------------------------------------------------------------------------
enum class TScanLevel : uint8_t { Plain, Sse2, Avx2 };

// The level the scans run at (ByteScan.cpp). It starts at SSE2 where the compiler offers it, set
// before any code runs; ByteScan.cpp raises it to AVX2 before main when the processor has it (a
// scan made earlier is still right, only narrower). Relaxed atomic: a test may change it while
// other threads parse.
extern std::atomic<TScanLevel> gScanLevel;

inline TScanLevel ScanLevel() noexcept { return gScanLevel.load(std::memory_order_relaxed); }
// The widest level this build and this processor offer.
TScanLevel BestScanLevel() noexcept;
// Sets the level, at most the best one; returns the level now in use.
TScanLevel SetScanLevel(TScanLevel level) noexcept;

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

#if defined(JSON_SCAN_AVX2)
// The AVX2 scans (ByteScan.cpp): the same answers as the scans below, from pos or i on.
int32_t SkipWhitespaceAvx2(const uint8_t* data, int32_t pos, int32_t end) noexcept;
int32_t SkipDigitsAvx2(const uint8_t* data, int32_t pos, int32_t end) noexcept;
int32_t SkipStringRunAvx2(const uint8_t* data, int32_t pos, int32_t end, bool stopAtNonAscii) noexcept;
size_t PlainOutputRunAvx2(const uint8_t* p, size_t i, size_t n) noexcept;
size_t PlainOutputRunAvx2(const char16_t* p, size_t i, size_t n) noexcept;
#endif

// ---------------------------------------------------------------------------------------------
// Scans of the parser: offsets into the input, the end of the range when nothing stops them
// ---------------------------------------------------------------------------------------------

// How many 16-byte blocks a scan looks at inline before it hands the rest of a long run to the
// AVX2 code: the call and its set-up cost about as much as a block, so runs of up to this many
// blocks (most strings, names and indentation) are cheaper without it.
#if !defined(JSON_SCAN_INLINE_BLOCKS)
#define JSON_SCAN_INLINE_BLOCKS 2
#endif
inline constexpr int kInlineBlocks = JSON_SCAN_INLINE_BLOCKS;

// The first byte at or after pos that is not JSON whitespace.
inline int32_t SkipWhitespace(const uint8_t* data, int32_t pos, int32_t end) noexcept {
    while (pos < end && IsJsonWhitespace(data[pos])) {
        ++pos;
#if defined(__SSE2__)
        // Most runs are a blank or two, which the plain loop handles; indented text has long runs,
        // so once a run began the rest is looked at 16 bytes at a time.
        const TScanLevel level = ScanLevel();
        if (level == TScanLevel::Plain) continue;
        for (int blocks = 0; end - pos >= 16; pos += 16, ++blocks) {
#if defined(JSON_SCAN_AVX2)
            if (blocks == kInlineBlocks && level == TScanLevel::Avx2)
                return SkipWhitespaceAvx2(data, pos, end);
#endif
            const unsigned other = ~WhitespaceBits(Load16(data + pos)) & 0xFFFFu;
            if (other != 0) return pos + LowestBit(other);
        }
#endif
    }
    return pos;
}

// The first byte at or after pos that is not a decimal digit.
inline int32_t SkipDigits(const uint8_t* data, int32_t pos, int32_t end) noexcept {
#if defined(__SSE2__)
    if (const TScanLevel level = ScanLevel(); level != TScanLevel::Plain) {
        for (int blocks = 0; end - pos >= 16; pos += 16, ++blocks) {
#if defined(JSON_SCAN_AVX2)
            if (blocks == kInlineBlocks && level == TScanLevel::Avx2) return SkipDigitsAvx2(data, pos, end);
#endif
            const unsigned other = ~Bits(DigitLanes(Load16(data + pos))) & 0xFFFFu;
            if (other != 0) return pos + LowestBit(other);
        }
    }
#endif
    while (pos < end && IsDigit(data[pos])) ++pos;
    return pos;
}

#if defined(__SSE2__)
// The bits of the bytes that end a run of plain string characters (see SkipStringRun).
inline unsigned StringStopBits(__m128i v, bool stopAtNonAscii) noexcept {
    unsigned stops =
        Bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    if (stopAtNonAscii) stops |= Bits(v); // the top bit of each byte
    return stops;
}
#endif

// The first byte at or after pos that ends a run of plain string characters: '"', '\\' or, when
// stopAtNonAscii, a byte from 0x80 up (the start of a character that needs decoding).
inline int32_t SkipStringRun(const uint8_t* data, int32_t pos, int32_t end, bool stopAtNonAscii) noexcept {
#if defined(__SSE2__)
    if (const TScanLevel level = ScanLevel(); level != TScanLevel::Plain) {
        for (int blocks = 0; end - pos >= 16; pos += 16, ++blocks) {
#if defined(JSON_SCAN_AVX2)
            if (blocks == kInlineBlocks && level == TScanLevel::Avx2)
                return SkipStringRunAvx2(data, pos, end, stopAtNonAscii);
#endif
            if (const unsigned stops = StringStopBits(Load16(data + pos), stopAtNonAscii))
                return pos + LowestBit(stops);
        }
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
#if defined(__SSE2__)
// The bits of the bytes written escaped. Plain bytes are 0x20-0x7F but for '"', '/' and '\\'; as
// signed bytes, both the controls and the bytes from 0x80 up are below 0x20, so one comparison
// finds them.
inline unsigned EscapedByteBits(__m128i v) noexcept {
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    return Bits(special);
}

// Two bits (one per byte) for each of 8 units written escaped: units outside 0x20-0x7F, '"', '/'
// and '\\'. In range: (u - 0x20) below 0x60 unsigned, compared signed after flipping the top bit.
inline unsigned EscapedUnitBits(__m128i v) noexcept {
    const __m128i inRange = _mm_cmplt_epi16(
        _mm_xor_si128(_mm_sub_epi16(v, _mm_set1_epi16(0x20)), _mm_set1_epi16(static_cast<short>(0x8000))),
        _mm_set1_epi16(static_cast<short>(0x8060)));
    const __m128i escaped = _mm_or_si128(
        _mm_cmpeq_epi16(v, _mm_set1_epi16('"')),
        _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('/')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\\'))));
    return Bits(_mm_or_si128(_mm_andnot_si128(inRange, _mm_set1_epi16(-1)), escaped));
}
#endif

inline size_t PlainOutputRun(const uint8_t* p, size_t n) noexcept {
    size_t i = 0;
#if defined(__SSE2__)
    if (const TScanLevel level = ScanLevel(); level != TScanLevel::Plain) {
        for (int blocks = 0; i + 16 <= n; i += 16, ++blocks) {
#if defined(JSON_SCAN_AVX2)
            if (blocks == kInlineBlocks && level == TScanLevel::Avx2) return PlainOutputRunAvx2(p, i, n);
#endif
            if (const unsigned bits = EscapedByteBits(Load16(p + i)))
                return i + static_cast<size_t>(LowestBit(bits));
        }
    }
#endif
    while (i < n && IsPlainOutput(p[i])) ++i;
    return i;
}

inline size_t PlainOutputRun(const char16_t* p, size_t n) noexcept {
    size_t i = 0;
#if defined(__SSE2__)
    if (const TScanLevel level = ScanLevel(); level != TScanLevel::Plain) {
        for (int blocks = 0; i + 8 <= n; i += 8, ++blocks) {
#if defined(JSON_SCAN_AVX2)
            if (blocks == kInlineBlocks && level == TScanLevel::Avx2) return PlainOutputRunAvx2(p, i, n);
#endif
            if (const unsigned bits = EscapedUnitBits(Load16(p + i)))
                return i + static_cast<size_t>(LowestBit(bits)) / 2;
        }
    }
#endif
    while (i < n && IsPlainOutput(p[i])) ++i;
    return i;
}

// ---------------------------------------------------------------------------------------------
// String text from UTF-8 to UTF-16, several characters at a time
// ---------------------------------------------------------------------------------------------

// Why a decoded run ended.
enum class TDecodeStop : uint8_t {
    Closed,   // at '"' or '\\', or at the end of the input
    Room,     // the output is nearly full: call again with more room
    Malformed // at the lead byte of a sequence that is no UTF-8 (or is cut by the end)
};

struct TDecodedRun {
    int32_t pos;   // where decoding stopped
    char16_t* out; // after the last unit written
    TDecodeStop stop;
};

// The UTF-8 character at data[p] (p below end) as one UTF-16 unit or a surrogate pair in w;
// returns its length in bytes, 0 for malformed UTF-8 (then nothing is written). Which sequences
// are UTF-8 is decided by rtl::Utf8Lead (lead byte, length, range of the second byte).
inline int32_t DecodeUtf8Character(const uint8_t* data, int32_t p, int32_t end, char16_t* w,
                                   int& units) noexcept {
    const uint8_t b = data[p];
    const rtl::TUtf8Lead lead = rtl::Utf8Lead(b);
    if (lead.Length == 0 || lead.Length > end - p) return 0;
    if (data[p + 1] < lead.SecondLow || data[p + 1] > lead.SecondHigh) return 0;
    uint32_t cp = (rtl::Utf8LeadBits(b, lead.Length) << 6) | (data[p + 1] & 0x3F);
    for (int32_t k = 2; k < lead.Length; ++k) {
        if (!rtl::IsUtf8Continuation(data[p + k])) return 0;
        cp = (cp << 6) | (data[p + k] & 0x3F);
    }
    if (cp < 0x10000) {
        w[0] = static_cast<char16_t>(cp);
        units = 1;
    } else {
        const rtl::TSurrogatePair pair = rtl::SplitSurrogatePair(cp);
        w[0] = pair.High;
        w[1] = pair.Low;
        units = 2;
    }
    return lead.Length;
}

// Decodes the string text at data[pos] (before end) into out, up to outEnd: ASCII characters but
// '"' and '\\' as they are, other characters as one unit or a surrogate pair. Stops at '"', '\\'
// or the end of the input (Closed), at the first malformed sequence (Malformed: its lead is at
// pos, everything before it is written), or when fewer than 8 units of room are left (Room).
// At the AVX2 level DecodeStringTextAvx2 (ByteScan.cpp) takes 16 bytes at a time; this one, the
// plain form, 8.
//
// Eight input bytes are looked at together: the ASCII characters that start them are widened at
// once (found with the bit tricks of "a zero byte in a word"), and two three-byte or two two-byte
// characters in a row are checked with one mask and decoded together. A three-byte character is
// UTF-8 when its lead is E0-EF, both followers are 10xxxxxx and its code point is at least U+0800
// and no surrogate, which is what the lead table says of the second byte after E0 and ED. Anything
// else, and the last bytes of the input, go one character at a time.
inline TDecodedRun DecodeStringTextWords(const uint8_t* data, int32_t pos, int32_t end, char16_t* out,
                                         char16_t* outEnd) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kTops = 0x8080808080808080u;
    // The top bit of each byte of x that is zero, and of no other byte.
    const auto zeroBytes = [](uint64_t x) { return ~(((x & ~kTops) + ~kTops) | x) & kTops; };
    while (end - pos >= 8 && outEnd - out >= 8) {
        uint64_t v;
        std::memcpy(&v, data + pos, 8);
        const uint64_t stops = (v & kTops) | zeroBytes(v ^ (kOnes * '"')) | zeroBytes(v ^ (kOnes * '\\'));
        if ((stops & 0xFF) == 0) {
            // Plain ASCII first: all eight are widened, as many as are plain are kept.
            const int32_t n = stops == 0 ? 8 : __builtin_ctzll(stops) / 8;
            for (int k = 0; k < 8; ++k) out[k] = static_cast<char16_t>((v >> (8 * k)) & 0xFF);
            out += n;
            pos += n;
            continue;
        }
        if ((v & 0x80) == 0) return {pos, out, TDecodeStop::Closed}; // '"' or '\\'
        if ((v & 0xC0C0F0u) == 0x8080E0u) {
            const auto three = [](uint64_t x) {
                return static_cast<uint32_t>(((x & 0x0F) << 12) | ((x >> 2) & 0xFC0) | ((x >> 16) & 0x3F));
            };
            const auto valid = [](uint32_t cp) { return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF); };
            const uint32_t first = three(v);
            if (valid(first)) {
                out[0] = static_cast<char16_t>(first);
                if ((v & 0xC0C0F0000000u) == 0x8080E0000000u) {
                    const uint32_t second = three(v >> 24);
                    if (valid(second)) {
                        out[1] = static_cast<char16_t>(second);
                        out += 2;
                        pos += 6;
                        continue;
                    }
                }
                out += 1;
                pos += 3;
                continue;
            }
        } else if ((v & 0xC0E0u) == 0x80C0u && (v & 0x1E) != 0) {
            const auto two = [](uint64_t x) {
                return static_cast<char16_t>(((x & 0x1F) << 6) | ((x >> 8) & 0x3F));
            };
            out[0] = two(v);
            if ((v & 0xC0E00000u) == 0x80C00000u && (v & 0x1E0000) != 0) {
                out[1] = two(v >> 16);
                out += 2;
                pos += 4;
                continue;
            }
            out += 1;
            pos += 2;
            continue;
        }
        int units = 0;
        const int32_t n = DecodeUtf8Character(data, pos, end, out, units);
        if (n == 0) return {pos, out, TDecodeStop::Malformed};
        pos += n;
        out += units;
    }
#endif
    while (pos < end) {
        if (outEnd - out < 8) return {pos, out, TDecodeStop::Room};
        const uint8_t b = data[pos];
        if (b < 0x80) {
            if (b == '"' || b == '\\') break;
            *out++ = b;
            ++pos;
            continue;
        }
        int units = 0;
        const int32_t n = DecodeUtf8Character(data, pos, end, out, units);
        if (n == 0) return {pos, out, TDecodeStop::Malformed};
        pos += n;
        out += units;
    }
    return {pos, out, TDecodeStop::Closed};
}

#if defined(JSON_SCAN_AVX2)
TDecodedRun DecodeStringTextAvx2(const uint8_t* data, int32_t pos, int32_t end, char16_t* out,
                                 char16_t* outEnd) noexcept;
#endif

inline TDecodedRun DecodeStringText(const uint8_t* data, int32_t pos, int32_t end, char16_t* out,
                                    char16_t* outEnd) noexcept {
#if defined(JSON_SCAN_AVX2)
    if (ScanLevel() == TScanLevel::Avx2 && end - pos >= 16)
        return DecodeStringTextAvx2(data, pos, end, out, outEnd);
#endif
    return DecodeStringTextWords(data, pos, end, out, outEnd);
}

} // namespace json::detail
