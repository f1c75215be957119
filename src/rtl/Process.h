// What the runtime knows about the running process: the path of its executable and a
// millisecond tick counter.
#pragma once

#include "rtl/Strings.h"

#include <cstdint>
#include <string>

namespace rtl {

// Milliseconds since an arbitrary start, as a 32-bit count that wraps about every 49.7 days. The
// difference of two readings taken as a 32-bit unsigned number is the time between them, across
// a wrap too. Monotonic: a change of the wall clock does not move it.
uint32_t GetTickCount() noexcept;

// The folder of the running executable with its trailing '/', as the system names it (bytes, so a
// folder whose name is no UTF-8 is still found), or empty when the system does not tell it.
std::string ExecutableFolder();
// The full path of the running executable, or the empty text when the system does not tell it.
String ExecutablePath();
// The folder of the running executable with its trailing separator ("/opt/json-primer/"), or
// the empty text when the system does not tell it.
String ExecutableDirectory();

} // namespace rtl
