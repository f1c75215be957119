// Input and output of the commands: reading an input file whole within the parser's size limit,
// writing text as UTF-8 so that a failed write is noticed, and the blocks `run` and `screenshot`
// print for message boxes, error reports and memos.
#pragma once

#include "app/Cli.h"
#include "rtl/Strings.h"
#include "ui/Application.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {
class Exception;
}

namespace app {

// The largest input the program reads: the parser's offsets are 32-bit.
inline constexpr uint64_t kMaxInputBytes = INT32_MAX;

struct TInputError {
    enum class TKind : uint8_t { CannotRead, TooLarge };
    TKind Kind = TKind::CannotRead;
    int Errno = 0; // for CannotRead
    // "cannot read: No such file or directory" or "too large: the limit is 2147483647 bytes",
    // to follow the file's name ("FILE: MESSAGE")
    std::string Message;
};

// The bytes of a file, or of standard input for "-". A file whose size is known and over the
// limit is refused before anything is read; a pipe or a device is read until it ends or passes
// the limit. Raises std::bad_alloc when memory runs out.
std::optional<rtl::TBytes> ReadInput(const std::string& Path, TInputError& Error);
// ReadInput for a command's operand, which becomes the command's subject (Args.SetSubject): a
// failure is reported as the command's error (json-primer COMMAND: FILE: MESSAGE), with Status
// set to 1 (kExitFailed) for an input over the limit and 2 (kExitUsage) for one that cannot be
// read.
std::optional<rtl::TBytes> ReadOperand(const TArgs& Args, const std::string& Path, int& Status);

// Standard output and standard error take every byte through these, so that a failed write on
// standard output is remembered (FinishStandardOutput reports it). Writing stops at the first
// failure.
void Write(std::FILE* To, std::string_view Bytes);
// Text as UTF-8, converted a slice at a time rather than as one whole copy; a lone surrogate
// becomes U+FFFD.
void WriteUtf8(std::FILE* To, rtl::StringView Text);

// Text that arrives in parts (a tree's text forms as they are written) as UTF-8: a surrogate
// pair split between two parts is joined again; a high surrogate left at the end becomes U+FFFD.
class TUtf8Writer {
public:
    explicit TUtf8Writer(std::FILE* To) : FTo(To) {}
    void Put(rtl::StringView Part);
    void Finish();

private:
    std::FILE* FTo;
    char16_t FPending = 0;
};

// A section of `run`: its header line, the text exactly as held, a line feed.
void WriteSection(std::string_view Header, rtl::StringView Text);
// A message box or an error report as a block ("[message]" or "[error]", the text, a line
// feed), flushed at once so that it shows before whatever follows.
void WriteEvent(const ui::TEvent& Event);

// Makes sure descriptors 0, 1 and 2 are open before anything else opens a file: a closed one
// is opened on /dev/null the wrong way round, so that using it fails as it would have (and no
// file a command opens can take its place).
void GuardStandardDescriptors();
// Flushes and closes standard output. False, with the reason, when something written to it
// was lost.
bool FinishStandardOutput(std::string& Reason);

} // namespace app
