// The window in another language: the compiled translations of the screens' texts
// (translations/json-primer_LANG.ts, compiled by the build and built into the window module).
#pragma once

#include <span>
#include <string_view>

namespace app {

// The compiled translation (.qm) for the setting Language; empty for "zh", whose texts the screens
// hold as they are.
std::span<const unsigned char> WindowTranslation(std::u16string_view Language);

} // namespace app
