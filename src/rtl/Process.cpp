// The executable's path (from /proc/self/exe) and the tick counter (the steady clock).
#include "rtl/Process.h"

#include "rtl/Utf8.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace rtl {

uint32_t GetTickCount() noexcept {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Only the low 32 bits are kept: the count is meant to wrap.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

namespace {

std::string ExecutableFile() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

} // namespace

std::string ExecutableFolder() {
    const std::string exe = ExecutableFile();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

String ExecutablePath() { return Utf8Decode(ExecutableFile()); }

String ExecutableDirectory() { return Utf8Decode(ExecutableFolder()); }

} // namespace rtl
