// The scan level chosen at start-up, and the AVX2 scans (32 bytes at a time).
//
// Only the functions below are compiled for AVX2 (the target attribute), so the rest of the
// library runs on any x86-64; they are called only once the processor was found to have AVX2.
// Each takes over a scan where the inline SSE2 code of ByteScan.h left it, and keeps its rule:
// every load lies inside the caller's range; the last bytes go 16 at a time, then one by one.
#include "json/detail/ByteScan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(JSON_SCAN_AVX2)
#include <immintrin.h>
#endif

namespace json::detail {

std::atomic<TScanLevel> gScanLevel {
#if defined(__SSE2__)
    TScanLevel::Sse2
#else
    TScanLevel::Plain
#endif
};

namespace {

TScanLevel DetectBestLevel() noexcept {
#if defined(JSON_SCAN_AVX2)
    __builtin_cpu_init(); // may run before the constructors that would otherwise call it
    if (__builtin_cpu_supports("avx2")) return TScanLevel::Avx2;
#endif
#if defined(__SSE2__)
    return TScanLevel::Sse2;
#else
    return TScanLevel::Plain;
#endif
}

// The level at start: the best one, or a lower one named by JP_SCAN_LEVEL (for measurements).
[[maybe_unused]] const bool kLevelChosen = [] {
    TScanLevel level = BestScanLevel();
    if (const char* v = std::getenv("JP_SCAN_LEVEL")) {
        if (std::strcmp(v, "plain") == 0)
            level = TScanLevel::Plain;
        else if (std::strcmp(v, "sse2") == 0)
            level = TScanLevel::Sse2;
    }
    SetScanLevel(level);
    return true;
}();

} // namespace

TScanLevel BestScanLevel() noexcept {
    static const TScanLevel best = DetectBestLevel();
    return best;
}

TScanLevel SetScanLevel(TScanLevel level) noexcept {
    if (level > BestScanLevel()) level = BestScanLevel();
    gScanLevel.store(level, std::memory_order_relaxed);
    return level;
}

#if defined(JSON_SCAN_AVX2)

namespace {

#define JSON_AVX2 __attribute__((target("avx2")))

JSON_AVX2 inline __m256i Load32(const void* p) noexcept {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
JSON_AVX2 inline uint32_t Bits32(__m256i lanes) noexcept {
    return static_cast<uint32_t>(_mm256_movemask_epi8(lanes));
}
JSON_AVX2 inline __m256i Equal(__m256i v, char c) noexcept {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
}

JSON_AVX2 inline uint32_t WhitespaceBits32(__m256i v) noexcept {
    return Bits32(_mm256_or_si256(_mm256_or_si256(Equal(v, ' '), Equal(v, '\n')),
                                  _mm256_or_si256(Equal(v, '\r'), Equal(v, '\t'))));
}

// As DigitLanes: b - '0' in 0..9 as a signed byte.
JSON_AVX2 inline uint32_t DigitBits32(__m256i v) noexcept {
    const __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    return Bits32(_mm256_and_si256(_mm256_cmpgt_epi8(d, _mm256_set1_epi8(-1)),
                                   _mm256_cmpgt_epi8(_mm256_set1_epi8(10), d)));
}

JSON_AVX2 inline uint32_t StringStopBits32(__m256i v, bool stopAtNonAscii) noexcept {
    uint32_t stops = Bits32(_mm256_or_si256(Equal(v, '"'), Equal(v, '\\')));
    if (stopAtNonAscii) stops |= Bits32(v);
    return stops;
}

// As EscapedByteBits: below 0x20 as signed bytes, or '"', '/', '\\'.
JSON_AVX2 inline uint32_t EscapedByteBits32(__m256i v) noexcept {
    return Bits32(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), v), Equal(v, '"')),
                        _mm256_or_si256(Equal(v, '/'), Equal(v, '\\'))));
}

// As EscapedUnitBits, for 16 units.
JSON_AVX2 inline uint32_t EscapedUnitBits32(__m256i v) noexcept {
    const __m256i shifted = _mm256_xor_si256(_mm256_sub_epi16(v, _mm256_set1_epi16(0x20)),
                                             _mm256_set1_epi16(static_cast<short>(0x8000)));
    const __m256i inRange = _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<short>(0x8060)), shifted);
    const __m256i escaped = _mm256_or_si256(_mm256_cmpeq_epi16(v, _mm256_set1_epi16('"')),
                                            _mm256_or_si256(_mm256_cmpeq_epi16(v, _mm256_set1_epi16('/')),
                                                            _mm256_cmpeq_epi16(v, _mm256_set1_epi16('\\'))));
    return Bits32(_mm256_or_si256(_mm256_andnot_si256(inRange, _mm256_set1_epi16(-1)), escaped));
}

inline int32_t Lowest(uint32_t bits) noexcept { return static_cast<int32_t>(__builtin_ctz(bits)); }

} // namespace

JSON_AVX2 int32_t SkipWhitespaceAvx2(const uint8_t* data, int32_t pos, int32_t end) noexcept {
    for (; end - pos >= 32; pos += 32)
        if (const uint32_t other = ~WhitespaceBits32(Load32(data + pos))) return pos + Lowest(other);
    if (end - pos >= 16) {
        if (const unsigned other = ~WhitespaceBits(Load16(data + pos)) & 0xFFFFu)
            return pos + LowestBit(other);
        pos += 16;
    }
    while (pos < end && IsJsonWhitespace(data[pos])) ++pos;
    return pos;
}

JSON_AVX2 int32_t SkipDigitsAvx2(const uint8_t* data, int32_t pos, int32_t end) noexcept {
    for (; end - pos >= 32; pos += 32)
        if (const uint32_t other = ~DigitBits32(Load32(data + pos))) return pos + Lowest(other);
    if (end - pos >= 16) {
        if (const unsigned other = ~Bits(DigitLanes(Load16(data + pos))) & 0xFFFFu)
            return pos + LowestBit(other);
        pos += 16;
    }
    while (pos < end && IsDigit(data[pos])) ++pos;
    return pos;
}

JSON_AVX2 int32_t SkipStringRunAvx2(const uint8_t* data, int32_t pos, int32_t end,
                                    bool stopAtNonAscii) noexcept {
    for (; end - pos >= 32; pos += 32)
        if (const uint32_t stops = StringStopBits32(Load32(data + pos), stopAtNonAscii))
            return pos + Lowest(stops);
    if (end - pos >= 16) {
        if (const unsigned stops = StringStopBits(Load16(data + pos), stopAtNonAscii))
            return pos + LowestBit(stops);
        pos += 16;
    }
    for (; pos < end; ++pos) {
        const uint8_t b = data[pos];
        if (b == '"' || b == '\\' || (stopAtNonAscii && b >= 0x80)) return pos;
    }
    return end;
}

JSON_AVX2 size_t PlainOutputRunAvx2(const uint8_t* p, size_t i, size_t n) noexcept {
    for (; i + 32 <= n; i += 32)
        if (const uint32_t bits = EscapedByteBits32(Load32(p + i)))
            return i + static_cast<size_t>(Lowest(bits));
    if (i + 16 <= n) {
        if (const unsigned bits = EscapedByteBits(Load16(p + i)))
            return i + static_cast<size_t>(LowestBit(bits));
        i += 16;
    }
    while (i < n && IsPlainOutput(p[i])) ++i;
    return i;
}

JSON_AVX2 size_t PlainOutputRunAvx2(const char16_t* p, size_t i, size_t n) noexcept {
    for (; i + 16 <= n; i += 16)
        if (const uint32_t bits = EscapedUnitBits32(Load32(p + i)))
            return i + static_cast<size_t>(Lowest(bits)) / 2;
    if (i + 8 <= n) {
        if (const unsigned bits = EscapedUnitBits(Load16(p + i)))
            return i + static_cast<size_t>(LowestBit(bits)) / 2;
        i += 8;
    }
    while (i < n && IsPlainOutput(p[i])) ++i;
    return i;
}

// Five three-byte characters fill bytes 0-14 of a block: the bits that tell a lead (1110xxxx) and
// a follower (10xxxxxx), what they must be, and where each character's bytes go to be decoded in
// 16-bit lanes (-1 puts a zero byte).
#define JSON_BYTES3(a, b, c) static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)
JSON_AVX2 TDecodedRun DecodeStringTextAvx2(const uint8_t* data, int32_t pos, int32_t end, char16_t* out,
                                           char16_t* outEnd) noexcept {
    const __m128i shapeBits = _mm_setr_epi8(JSON_BYTES3(0xF0, 0xC0, 0xC0), JSON_BYTES3(0xF0, 0xC0, 0xC0),
                                            JSON_BYTES3(0xF0, 0xC0, 0xC0), JSON_BYTES3(0xF0, 0xC0, 0xC0),
                                            JSON_BYTES3(0xF0, 0xC0, 0xC0), 0);
    const __m128i shape = _mm_setr_epi8(JSON_BYTES3(0xE0, 0x80, 0x80), JSON_BYTES3(0xE0, 0x80, 0x80),
                                        JSON_BYTES3(0xE0, 0x80, 0x80), JSON_BYTES3(0xE0, 0x80, 0x80),
                                        JSON_BYTES3(0xE0, 0x80, 0x80), 0);
    const __m128i firsts = _mm_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, 12, -1, -1, -1, -1, -1, -1, -1);
    const __m128i seconds = _mm_setr_epi8(1, -1, 4, -1, 7, -1, 10, -1, 13, -1, -1, -1, -1, -1, -1, -1);
    const __m128i thirds = _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1);
    while (end - pos >= 16 && outEnd - out >= 16) {
        const __m128i v = Load16(data + pos);
        const unsigned stops = StringStopBits(v, true);
        if ((stops & 1) == 0) {
            // Plain ASCII first: all sixteen are widened, as many as are plain are kept.
            const int32_t n = stops == 0 ? 16 : LowestBit(stops);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_cvtepu8_epi16(v));
            out += n;
            pos += n;
            continue;
        }
        if (data[pos] < 0x80) return {pos, out, TDecodeStop::Closed}; // '"' or '\\'
        // The whole three-byte characters at the start of the block, at most five.
        const unsigned fits = Bits(_mm_cmpeq_epi8(_mm_and_si128(v, shapeBits), shape));
        const int32_t chars = LowestBit(~fits) / 3;
        if (chars > 0) {
            const __m128i low6 = _mm_set1_epi16(0x3F);
            const __m128i units = _mm_or_si128(
                _mm_slli_epi16(_mm_and_si128(_mm_shuffle_epi8(v, firsts), _mm_set1_epi16(0x0F)), 12),
                _mm_or_si128(_mm_slli_epi16(_mm_and_si128(_mm_shuffle_epi8(v, seconds), low6), 6),
                             _mm_and_si128(_mm_shuffle_epi8(v, thirds), low6)));
            // No UTF-8: a code point below U+0800 (overlong) or a surrogate, 2 bits a lane.
            const __m128i top = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
            const unsigned bad =
                Bits(_mm_or_si128(_mm_cmpeq_epi16(top, _mm_setzero_si128()),
                                  _mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)))));
            const int32_t good = std::min(chars, LowestBit(bad) / 2); // lanes 5-7 are zero, so bad != 0
            if (good > 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units);
                out += good;
                pos += 3 * good;
                continue;
            }
        }
        int units = 0;
        const int32_t n = DecodeUtf8Character(data, pos, end, out, units);
        if (n == 0) return {pos, out, TDecodeStop::Malformed};
        pos += n;
        out += units;
    }
    return DecodeStringTextWords(data, pos, end, out, outEnd);
}
#undef JSON_BYTES3

#endif

} // namespace json::detail
