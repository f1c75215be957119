// UTF-8 encoding and decoding with ASCII fast paths; ill-formed input never crashes.
#include "rtl/Utf8.h"

namespace rtl {

namespace {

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

} // namespace

std::string Utf8Encode(StringView s) {
    std::string out;
    out.reserve(s.size());
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t u = s[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(s[i + 1])) {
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
            const uint8_t low = k == 1 ? lead.SecondLow : 0x80, high = k == 1 ? lead.SecondHigh : 0xBF;
            if (c < low || c > high) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (k < lead.Length) {
            out.push_back(0xFFFD); // the maximal subpart read so far is replaced as one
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

} // namespace rtl
