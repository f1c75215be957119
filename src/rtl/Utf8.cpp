// UTF-8 encoding and decoding with ASCII fast paths; ill-formed input never crashes.
#include "rtl/Utf8.h"

namespace rtl {

// Converts between UTF-16 and UTF-8 in two ways. The plain encoder and decoder put U+FFFD in place
// of ill-formed input, so such input cannot be recovered. The byte-preserving pair cuts its input
// into runs, hands the convertible runs to the plain functions and carries each remaining byte as
// a lone low surrogate. AppendUtf8 writes single code points for the encoder and does not check
// them, so the caller must rule out surrogates and values above U+10FFFF first.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8Encode(StringView s) {
    std::string out;
    // A lower bound only: a unit can need up to three bytes, and the string then grows.
    out.reserve(s.size());
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t u = s[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(s[i + 1])) {
            // The pair is joined first so that it gives one four-byte sequence: D83D DE00 becomes
            // U+1F600. The second unit is consumed here as well.
            AppendUtf8(out, JoinSurrogatePair(u, s[i + 1]));
            ++i;
        } else if (IsSurrogate(u)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

TBytes Utf8Bytes(StringView s) {
    std::string u = Utf8Encode(s);
    return TBytes(u.begin(), u.end());
}

String Utf8Decode(std::string_view in) {
    String out;
    // Enough for any input: a byte gives at most one unit, and a four-byte sequence gives two.
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const uint8_t*>(in.data());
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        const TUtf8Lead lead = Utf8Lead(b);
        if (lead.Length == 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = Utf8LeadBits(b, lead.Length);
        size_t k = 1;
        for (; k < lead.Length && i + k < n; ++k) {
            const uint8_t c = p[i + k];
            // Only the second byte has a range that depends on the lead. In ED A0 80 the limit 9F
            // rejects A0 at k = 1, so the three bytes give three U+FFFD.
            const uint8_t low = k == 1 ? lead.SecondLow : 0x80, high = k == 1 ? lead.SecondHigh : 0xBF;
            if (c < low || c > high) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (k < lead.Length) {
            out.push_back(0xFFFD); // the maximal subpart read so far is replaced as one
            // Skips only the accepted bytes, and the rejected one is read again as a possible
            // start: E2 82 41 gives U+FFFD, then 'A'. As k is at least 1, the loop always
            // advances.
            i += k;
            continue;
        }
        if (cp >= 0x10000) {
            const TSurrogatePair pair = SplitSurrogatePair(cp);
            out.push_back(pair.High);
            out.push_back(pair.Low);
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += lead.Length;
    }
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of s, or 0.
size_t WellFormedLength(std::string_view s) noexcept {
    // Unchecked access: s must not be empty, because b(0) is read at once.
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first, so a truncated sequence is refused before its missing bytes are
    // read.
    if (s.size() < n || b(1) < low || b(1) > high) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

bool IsEscapedByte(StringView s, size_t i) noexcept {
    if (s[i] < 0xDC80 || s[i] > 0xDCFF) return false;
    return i == 0 || s[i - 1] < 0xD800 || s[i - 1] > 0xDBFF; // not the second half of a pair
}

} // namespace

String Utf8DecodeBytes(std::string_view s) {
    String out;
    size_t i = 0;
    while (i < s.size()) {
        size_t run = i;
        while (run < s.size()) {
            const size_t n = WellFormedLength(s.substr(run));
            if (n == 0) break;
            run += n;
        }
        // This run is well-formed, so the decoder replaces nothing in it.
        out += Utf8Decode(s.substr(i, run - i));
        if (run < s.size()) {
            // ASCII bytes always pass the scan, so the byte here is 80 or above; FF becomes
            // U+DCFF.
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(s[run]));
            ++run;
        }
        i = run;
    }
    return out;
}

std::string Utf8EncodeBytes(StringView s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t run = i;
        while (run < s.size() && !IsEscapedByte(s, run)) ++run;
        // Escaped units are kept out of this run because Utf8Encode would turn them into U+FFFD.
        out += Utf8Encode(s.substr(i, run - i));
        if (run < s.size()) {
            out += static_cast<char>(s[run] - 0xDC00);
            ++run;
        }
        i = run;
    }
    return out;
}

} // namespace rtl
