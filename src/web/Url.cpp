// Query-value encodings and the parts of a URL the client names.
#include "web/Url.h"

#include "rtl/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace web {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

void AppendEscaped(String& out, uint8_t b) {
    out += u'%';
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
}

// Besides every byte below 33 and above 127, these fourteen characters are escaped.
constexpr std::string_view kQueryValueSet = "*<>#%\"{}|\\^[]`";

bool InQueryValueSet(uint8_t b) {
    return b < 33 || b > 127 || kQueryValueSet.find(static_cast<char>(b)) != std::string_view::npos;
}

bool IsUnreserved(uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
           b == '.' || b == '_' || b == '~';
}

} // namespace

String PercentEncodeQueryValue(StringView text, StringView extraChars) {
    String out;
    if (text.empty()) return out;
    for (const char c : rtl::Utf8Encode(text)) {
        const auto b = static_cast<uint8_t>(c);
        if (InQueryValueSet(b) || extraChars.find(static_cast<char16_t>(b)) != StringView::npos)
            AppendEscaped(out, b);
        else
            out += static_cast<char16_t>(b);
    }
    return out;
}

String PercentEncodeUnreserved(StringView text) {
    String out;
    for (const char c : rtl::Utf8Encode(text)) {
        const auto b = static_cast<uint8_t>(c);
        if (IsUnreserved(b))
            out += static_cast<char16_t>(b);
        else
            AppendEscaped(out, b);
    }
    return out;
}

String HostBaseURL(StringView host) {
    const String trimmed = rtl::Trim(host);
    if (trimmed.find(u"://") != String::npos) return trimmed;
    return u"http://" + trimmed;
}

String URLOrigin(StringView url) {
    size_t scheme = url.find(u"://");
    if (scheme != StringView::npos && url.substr(0, scheme).find_first_of(u"/?#") != StringView::npos)
        scheme = StringView::npos; // a "://" inside the path or query
    const size_t start = scheme == StringView::npos ? 0 : scheme + 3;
    const size_t end = std::min(url.find_first_of(u"/?#", start), url.size());
    // User name and password stay out of messages too.
    const size_t at = url.substr(start, end - start).rfind(u'@');
    if (at != StringView::npos)
        return String(url.substr(0, start)) + String(url.substr(start + at + 1, end - start - at - 1));
    // A password holding '/', '?' or '#' ends the authority early ("user:pa/ss@host"): what then
    // follows the ':' is no port. The host is after the last '@', or, without one, before the ':'.
    const StringView authority = url.substr(start, end - start);
    const size_t close = authority.find(u']');
    const size_t colon = authority.find(u':', close == StringView::npos ? 0 : close);
    if (colon == StringView::npos ||
        authority.substr(colon + 1).find_first_not_of(u"0123456789") == StringView::npos)
        return String(url.substr(0, end));
    const size_t lastAt = url.rfind(u'@');
    if (lastAt == StringView::npos || lastAt < end) return String(url.substr(0, start + colon));
    const size_t hostEnd = std::min(url.find_first_of(u"/?#", lastAt + 1), url.size());
    return String(url.substr(0, start)) + String(url.substr(lastAt + 1, hostEnd - lastAt - 1));
}

} // namespace web
