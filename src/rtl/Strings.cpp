// Small text helpers shared by every layer.
#include "rtl/Strings.h"

namespace rtl {

String Trim(StringView s) {
    size_t first = 0, last = s.size();
    while (first < last && s[first] <= u' ') ++first;
    while (last > first && s[last - 1] <= u' ') --last;
    return String(s.substr(first, last - first));
}

String AsciiToString(std::string_view s) { return String(s.begin(), s.end()); }

} // namespace rtl
