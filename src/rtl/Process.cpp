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

String ExecutablePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? String() : Utf8Decode(exe.string());
}

String ExecutableDirectory() {
    const String exe = ExecutablePath();
    const size_t slash = exe.rfind(u'/');
    return slash == String::npos ? String() : exe.substr(0, slash + 1);
}

} // namespace rtl
