// Helpers shared by the subcommands: reading input files and writing text as UTF-8.
#pragma once

#include "rtl/Strings.h"

#include <cstdio>
#include <optional>
#include <string>

namespace app {

// The bytes of a file, or of standard input for "-"; nothing when it cannot be read, with the
// reason in `error`.
std::optional<rtl::TBytes> ReadInputFile(const std::string& path, std::string& error);

// Writes a text as UTF-8 (lone surrogates become U+FFFD at this border).
void WriteUtf8(std::FILE* to, rtl::StringView text);

} // namespace app
