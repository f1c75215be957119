// The example programs behind the walkthroughs (examples/*.cpp): which button runs which, their
// text (built into the program), and the lines of each that write what its button shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct TExample {
    std::string_view File;     // "parse_and_walk.cpp"
    std::string_view Button;   // "parse", as run names it
    std::string_view Summary;  // one line for `json-primer examples`
    const char* const* Source; // the file's text, UTF-8
    std::string_view Module;   // the pkg-config module it builds against
    // Text that marks each statement writing what the button shows (its message boxes, memo or
    // grid); a statement may go on over the following lines.
    std::span<const std::string_view> OutputMarks;
};

std::span<const TExample> Examples();
// The example of the button run names so, or absent.
const TExample* ExampleOfButton(std::string_view Button);

// The lines of Example (0 for the first) that write what its button shows: each statement a mark
// names, with its continuation lines, up to the program's own main.
std::vector<int32_t> OutputLines(const TExample& Example);

// `json-primer examples`: a line per example and where they are installed.
std::string ExamplesListing();

} // namespace app
