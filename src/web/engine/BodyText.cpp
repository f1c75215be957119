// Reading an answer's bytes as text: the Content-Type's charset through iconv, else UTF-8 or bytes.
#include "web/engine/BodyText.h"

#include "web/engine/Host.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace web::engine {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Character set names are letters, digits and a few marks. Anything else (a slash above all,
// which iconv would read as a conversion flag) is no name iconv should see.
bool IsPlainCharsetName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == ':' || c == '+';
        if (!ok) return false;
    }
    return true;
}

rtl::String Latin1(std::string_view bytes) {
    rtl::String text(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]));
    return text;
}

// Decodes through iconv into UTF-16LE; false when iconv does not know the name.
bool DecodeWithIconv(std::string_view bytes, const std::string& charset, rtl::String& text) {
    iconv_t cd = iconv_open("UTF-16LE", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    text.clear();
    text.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data()); // iconv's signature; the input is only read
    size_t inLeft = bytes.size();
    char buffer[4096];
    auto flush = [&](const char* end) {
        for (const char* p = buffer; p + 1 < end; p += 2)
            text += static_cast<char16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
    };
    while (true) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = inLeft > 0 ? iconv(cd, &in, &inLeft, &out, &outLeft)
                                         : iconv(cd, nullptr, nullptr, &out, &outLeft); // shift state
        flush(out);
        if (result != static_cast<size_t>(-1)) {
            if (inLeft == 0 && out == buffer) break;
            continue;
        }
        if (errno == E2BIG) continue;
        if (inLeft == 0) break;
        // A byte the character set cannot read (or a sequence cut off at the end): mark it and
        // go on with the next byte.
        text += u'\uFFFD';
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return true;
}

} // namespace

std::string CharsetOf(std::string_view contentType) {
    size_t pos = contentType.find(';');
    while (pos != std::string_view::npos) {
        std::string_view rest = contentType.substr(pos + 1);
        const size_t end = rest.find(';');
        std::string_view param = TrimBlanks(rest.substr(0, end));
        const size_t eq = param.find('=');
        if (eq != std::string_view::npos && EqualsIgnoringCase(TrimBlanks(param.substr(0, eq)), "charset")) {
            std::string_view value = TrimBlanks(param.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        pos = end == std::string_view::npos ? end : pos + 1 + end;
    }
    return {};
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const uint8_t b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more;
        uint8_t low = 0x80, high = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0) low = 0xA0;  // overlong
            if (b == 0xED) high = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0) low = 0x90;  // overlong
            if (b == 0xF4) high = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (end - p <= more) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i <= more; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += more + 1;
    }
    return true;
}

rtl::String DecodeBody(std::string_view bytes, std::string_view contentType) {
    const std::string charset = CharsetOf(contentType);
    if (EqualsIgnoringCase(charset, "utf-8") || EqualsIgnoringCase(charset, "utf8")) return Utf8Decode(bytes);
    rtl::String text;
    if (IsPlainCharsetName(charset) && DecodeWithIconv(bytes, charset, text)) return text;
    // No character set, or one nobody knows: JSON is UTF-8 by its standard, so valid UTF-8 is
    // read as such; anything else keeps every byte as the character of the same number.
    return IsValidUtf8(bytes) ? Utf8Decode(bytes) : Latin1(bytes);
}

} // namespace web::engine
