// Internal: the half-byte storage of number texts, shared by the text buffer of the nodes and the
// entries of the compact document (the same alphabet and codes in both, low half first).
#pragma once

#include "json/detail/ByteScan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace json::detail {

// Number-text alphabet of the half-byte storage; 15 marks "not in the alphabet". The codes are
// chosen so that they can be computed: a character below '@' has its low four bits as its code
// (digits 0-9, '+' 11, '-' 13, '.' 14), 'e' is 10 and 'E' 12.
inline constexpr uint8_t kNoNibble = 15;
inline constexpr char kNibbleChars[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'e', '+', 'E', '-', '.', 0};

struct NibbleTable {
    uint8_t code[256];
    constexpr NibbleTable() : code() {
        for (auto& c : code) c = kNoNibble;
        for (uint8_t i = 0; i < 15; ++i) code[static_cast<uint8_t>(kNibbleChars[i])] = i;
    }
};
inline constexpr NibbleTable kNibbleCode;

#if defined(__SSE2__)
// Half-byte codes of 16 characters of the alphabet (for others the code means nothing).
inline __m128i NibbleCodes(__m128i v) noexcept {
    const __m128i low = _mm_and_si128(v, _mm_set1_epi8(0x0F));
    const __m128i letter = _mm_cmpgt_epi8(v, _mm_set1_epi8(0x3F));
    const __m128i isLowerE = _mm_cmpeq_epi8(v, _mm_set1_epi8('e'));
    const __m128i letterCode = _mm_add_epi8(_mm_set1_epi8(12), _mm_add_epi8(isLowerE, isLowerE)); // 10 or 12
    return _mm_or_si128(_mm_andnot_si128(letter, low), _mm_and_si128(letter, letterCode));
}

// Two codes a 16-bit lane: low | high << 4.
inline __m128i PairCodes(__m128i code) noexcept {
    return _mm_or_si128(_mm_and_si128(code, _mm_set1_epi16(0x00FF)),
                        _mm_slli_epi16(_mm_srli_epi16(code, 8), 4));
}

// Packs the n (14 to 32) characters at p two a byte; 32 bytes from p may be read. Unless the
// caller knows them to be a number text, false when one of the n is outside the alphabet.
inline bool PackNibbles32(const uint8_t* p, size_t n, bool check, uint64_t& low, uint64_t& high) noexcept {
    const __m128i a = Load16(p);
    const __m128i b = Load16(p + 16);
    if (check) {
        const uint32_t valid = NumberTextBits(a) | (NumberTextBits(b) << 16);
        const uint32_t needed = (1u << n) - 1;
        if ((valid & needed) != needed) return false;
    }
    // Characters past n are packed too; they are never read back, and Append overwrites them.
    const __m128i packed = _mm_packus_epi16(PairCodes(NibbleCodes(a)), PairCodes(NibbleCodes(b)));
    low = static_cast<uint64_t>(_mm_cvtsi128_si64(packed));
    high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(packed, 8)));
    return true;
}
#endif

// Packs a number text of n (15 to 28) characters into 14 bytes; the bytes up to readableEnd
// may be read (32 from p are read at once when they lie within it).
inline void PackNumberNibbles(const uint8_t* p, size_t n, const uint8_t* readableEnd, uint8_t* out) noexcept {
#if defined(__SSE2__)
    if (readableEnd - p >= 32) {
        uint64_t low, high;
        PackNibbles32(p, n, false, low, high);
        std::memcpy(out, &low, 8);
        std::memcpy(out + 8, &high, 6);
        return;
    }
#else
    (void)readableEnd;
#endif
    std::memset(out, 0, 14);
    for (size_t i = 0; i < n; ++i)
        out[i / 2] = static_cast<uint8_t>(out[i / 2] | (kNibbleCode.code[p[i]] << ((i & 1) * 4)));
}

// Unpacks n characters packed two a byte into out; returns n.
inline size_t UnpackNumberNibbles(const uint8_t* packed, size_t n, uint8_t* out) noexcept {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = packed[i / 2];
        out[i] = static_cast<uint8_t>(kNibbleChars[(i & 1) ? (b >> 4) : (b & 15)]);
    }
    return n;
}

} // namespace json::detail
