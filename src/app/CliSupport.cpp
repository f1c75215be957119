// Input and output of the subcommands.
#include "app/CliSupport.h"

#include "rtl/Utf8.h"

#include <cerrno>
#include <cstring>

namespace app {

// Gathers a whole input in memory through C stdio, and writes text out encoded as UTF-8.
std::optional<rtl::TBytes> ReadInputFile(const std::string& path, std::string& error) {
    const bool isStdin = path == "-";
    std::FILE* f = isStdin ? stdin : std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    rtl::TBytes bytes;
    uint8_t buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // A count of 0 from fread means end or error alike; errno is read before fclose can overwrite
    // it.
    const bool failed = std::ferror(f) != 0;
    if (failed) error = std::strerror(errno);
    // Standard input was not opened here, so it stays open.
    if (!isStdin) std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

void WriteUtf8(std::FILE* to, rtl::StringView text) {
    const std::string utf8 = rtl::Utf8Encode(text);
    // Written by size, so an embedded NUL does not end the text.
    std::fwrite(utf8.data(), 1, utf8.size(), to);
}

} // namespace app
