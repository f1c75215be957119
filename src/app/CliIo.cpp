// Input and output of the commands: whole-file reads within the size limit, checked writes on
// standard output, the blocks of `run` and `screenshot`.
#include "app/CliIo.h"

#include "rtl/Exceptions.h"
#include "rtl/Utf8.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace app {

// =============================================================================================
// Input
// =============================================================================================
namespace {

class TFd {
public:
    explicit TFd(int Fd, bool Owned) : FFd(Fd), FOwned(Owned) {}
    ~TFd() {
        if (FOwned && FFd >= 0) close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const noexcept { return FFd; }

private:
    int FFd;
    bool FOwned;
};

// Reads up to Size bytes into To; the count read (short only at the end of the input), or -1.
ssize_t ReadFull(int Fd, uint8_t* To, size_t Size) {
    size_t done = 0;
    while (done < Size) {
        const ssize_t n = read(Fd, To + done, Size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

std::string TooLargeMessage() {
    return "too large: the limit is " + std::to_string(kMaxInputBytes) + " bytes";
}

bool CannotRead(TInputError& Error) {
    Error.Kind = TInputError::TKind::CannotRead;
    Error.Errno = errno;
    Error.Message = std::string("cannot read: ") + std::strerror(Error.Errno);
    return false;
}

// Reads what follows in blocks, counting, and appends it to Bytes. Blocks keep the peak near
// one copy of the input: a growing array would hold its old and its new storage at once.
bool ReadRest(int Fd, rtl::TBytes& Bytes, TInputError& Error) {
    constexpr size_t kBlock = size_t{1} << 20;
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    std::vector<size_t> sizes;
    uint64_t total = Bytes.size();
    for (;;) {
        std::unique_ptr<uint8_t[]> block(new uint8_t[kBlock]);
        const ssize_t n = ReadFull(Fd, block.get(), kBlock);
        if (n < 0) return CannotRead(Error);
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
        if (total > kMaxInputBytes) {
            Error.Kind = TInputError::TKind::TooLarge;
            Error.Message = TooLargeMessage();
            return false;
        }
        blocks.push_back(std::move(block));
        sizes.push_back(static_cast<size_t>(n));
        if (static_cast<size_t>(n) < kBlock) break; // ReadFull stops short only at the end
    }
    if (blocks.empty()) return true;
    Bytes.reserve(static_cast<size_t>(total));
    for (size_t i = 0; i < blocks.size(); ++i) {
        Bytes.insert(Bytes.end(), blocks[i].get(), blocks[i].get() + sizes[i]);
        blocks[i].reset();
    }
    return true;
}

// A large input is read into memory that was never touched; asking for huge pages there (the
// 2 MiB-aligned part of it) before the first touch takes one page fault per 2 MiB instead of
// one per 4 KiB (16,000 fewer for a 64 MB file). Only advice: the kernel may not follow it, and
// nothing changes but the time.
void AdviseHugePages(void* Data, size_t Size) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(Data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(Data) + Size) & ~(kHuge - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)Data;
    (void)Size;
#endif
}

} // namespace

std::optional<rtl::TBytes> ReadInput(const std::string& Path, TInputError& Error) {
    const bool isStdin = Path == "-";
    const TFd fd(isStdin ? STDIN_FILENO : open(Path.c_str(), O_RDONLY | O_CLOEXEC), !isStdin);
    if (fd.Get() < 0) {
        CannotRead(Error);
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) {
        CannotRead(Error);
        return std::nullopt;
    }
    rtl::TBytes bytes;
    if (S_ISREG(st.st_mode)) {
        // A regular file tells its size: refuse a huge one before reading a byte, and read a
        // fitting one into one buffer of its size and one byte more, so that the read that
        // finds its end is the last (the extra byte fills only when the file grew meanwhile).
        off_t at = lseek(fd.Get(), 0, SEEK_CUR);
        if (at < 0 || at > st.st_size) at = 0;
        const uint64_t size = static_cast<uint64_t>(st.st_size - at);
        if (size > kMaxInputBytes) {
            Error.Kind = TInputError::TKind::TooLarge;
            Error.Message = TooLargeMessage();
            return std::nullopt;
        }
        const size_t room = static_cast<size_t>(size) + 1;
        bytes.reserve(room);
        AdviseHugePages(bytes.data(), room);
        bytes.resize(room);
        const ssize_t n = ReadFull(fd.Get(), bytes.data(), bytes.size());
        if (n < 0) {
            CannotRead(Error);
            return std::nullopt;
        }
        bytes.resize(static_cast<size_t>(n));
        if (static_cast<size_t>(n) < room) return bytes; // the whole file, its end seen
        if (bytes.size() > kMaxInputBytes) {
            Error.Kind = TInputError::TKind::TooLarge;
            Error.Message = TooLargeMessage();
            return std::nullopt;
        }
    }
    // A pipe, a device, or a file that grew (or, like those under /proc, tells no true size).
    if (!ReadRest(fd.Get(), bytes, Error)) return std::nullopt;
    return bytes;
}

std::optional<rtl::TBytes> ReadOperand(const TArgs& Args, const std::string& Path, int& Status) {
    Args.SetSubject(Path);
    TInputError error;
    auto bytes = ReadInput(Path, error);
    if (!bytes) {
        Args.Fail(Path, error.Message);
        Status = error.Kind == TInputError::TKind::TooLarge ? kExitFailed : kExitUsage;
    }
    return bytes;
}

// =============================================================================================
// Output
// =============================================================================================
namespace {

// The first failure on standard output, for the message at the end.
int gStdoutErrno = 0;

void NoteFailure(std::FILE* To) {
    if (To == stdout && gStdoutErrno == 0) gStdoutErrno = errno != 0 ? errno : EIO;
}

} // namespace

void Write(std::FILE* To, std::string_view Bytes) {
    if (Bytes.empty() || std::ferror(To) != 0) return;
    errno = 0;
    if (std::fwrite(Bytes.data(), 1, Bytes.size(), To) != Bytes.size()) NoteFailure(To);
}

void WriteUtf8(std::FILE* To, rtl::StringView Text) {
    // A slice never ends between the two halves of a surrogate pair, which would turn the
    // character into two U+FFFD.
    constexpr size_t kSlice = size_t{1} << 15;
    while (!Text.empty() && std::ferror(To) == 0) {
        size_t n = std::min(Text.size(), kSlice);
        if (n < Text.size() && Text[n - 1] >= 0xD800 && Text[n - 1] <= 0xDBFF) --n;
        Write(To, rtl::Utf8Encode(Text.substr(0, n)));
        Text.remove_prefix(n);
    }
}

void TUtf8Writer::Put(rtl::StringView Part) {
    if (Part.empty()) return;
    if (FPending != 0) {
        const char16_t pair[2] = {FPending, Part.front()};
        const bool joined = rtl::IsLowSurrogate(Part.front());
        WriteUtf8(FTo, rtl::StringView(pair, joined ? 2 : 1));
        FPending = 0;
        if (joined) Part.remove_prefix(1);
    }
    if (!Part.empty() && rtl::IsHighSurrogate(Part.back())) {
        FPending = Part.back();
        Part.remove_suffix(1);
    }
    WriteUtf8(FTo, Part);
}

void TUtf8Writer::Finish() {
    if (FPending == 0) return;
    WriteUtf8(FTo, rtl::StringView(&FPending, 1));
    FPending = 0;
}

void WriteSection(std::string_view Header, rtl::StringView Text) {
    Write(stdout, Header);
    Write(stdout, "\n");
    WriteUtf8(stdout, Text);
    Write(stdout, "\n");
}

void WriteEvent(const ui::TEvent& Event) {
    WriteSection(Event.Kind == ui::TEventKind::Error ? "[error]" : "[message]", Event.Text);
    errno = 0;
    if (std::fflush(stdout) != 0) NoteFailure(stdout);
}

void GuardStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open gives the lowest free descriptor, which is fd: the lower ones are open by now.
        const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) close(opened);
    }
}

bool FinishStandardOutput(std::string& Reason) {
    errno = 0;
    if (std::fflush(stdout) != 0) NoteFailure(stdout);
    const bool failed = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) != 0 && !failed) NoteFailure(stdout);
    if (!failed && gStdoutErrno == 0) return true;
    Reason = std::strerror(gStdoutErrno != 0 ? gStdoutErrno : EIO);
    return false;
}

} // namespace app
