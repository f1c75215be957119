// Type names out of the compiler's spelling of a function signature.
#include "rtl/TypeInfo.h"

namespace rtl::detail {

String TypeNameFromSignature(std::string_view signature) {
    // GCC writes "[with T = ns::Name; ...]" or "[with T = ns::Name]", Clang "[T = ns::Name]".
    std::string_view name = signature;
    if (const size_t at = signature.find("T = "); at != std::string_view::npos) {
        name = signature.substr(at + 4);
        size_t end = 0;
        int depth = 0;
        for (; end < name.size(); ++end) {
            const char c = name[end];
            if (c == '<' || c == '(' || c == '[')
                ++depth;
            else if ((c == '>' || c == ')') && depth > 0)
                --depth;
            else if (c == ']' && depth == 0)
                break;
            else if (c == ']')
                --depth;
            else if (c == ';' && depth == 0)
                break;
        }
        name = name.substr(0, end);
    }
    while (!name.empty() && (name.back() == '*' || name.back() == ' ')) name.remove_suffix(1);
    if (name.substr(0, 6) == "const ") name.remove_prefix(6);
    if (name.size() > 6 && name.substr(name.size() - 6) == " const") name.remove_suffix(6);
    // Drop the namespaces and enclosing classes: everything up to the last "::" outside brackets.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == ':' && depth == 0 && i + 1 < name.size() && name[i + 1] == ':')
            start = i + 2, ++i;
    }
    return AsciiToString(name.substr(start));
}

} // namespace rtl::detail
