// Text and byte types of the runtime layer: String is UTF-16, exactly as the library counts it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// UTF-16 code units; a lone surrogate is kept as it is until the text leaves the program.
using String = std::u16string;
using StringView = std::u16string_view;
using Char = char16_t;
using TBytes = std::vector<uint8_t>;

// Removes characters up to and including U+0020 (blanks and control characters) from both ends.
String Trim(StringView s);

// Narrow ASCII text (program literals, numbers) widened to UTF-16 unit by unit.
String AsciiToString(std::string_view s);

} // namespace rtl
