// Internal: the pieces every text form is written with, shared by the writers of the node tree
// (JsonText.cpp) and those of a parsed document's compact form, so that a text is escaped,
// measured and encoded by one piece of code whatever holds it.
//
// An output (Out) hands out room and takes back what was written into it:
//   Unit           the unit written: char16_t (a String) or uint8_t (bytes, UTF-8)
//   HasRoom(n)     whether n units fit without asking (false only for a fixed buffer near its end)
//   Reserve(n)     the position to write n units at
//   Commit(end)    the units up to end are written
// A text is escaped and encoded in slices of kSlice units, and room is asked for one slice at a
// time, so the memory a form needs follows what it has written, never six times a long string
// ahead of it.
#pragma once

#include "json/JsonTextBuffer.h"
#include "json/detail/ByteScan.h"
#include "json/detail/JsonBytes.h"
#include "rtl/Exceptions.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace json::detail {

// ---------------------------------------------------------------------------------------------
// Escaping of the JSON text form
// ---------------------------------------------------------------------------------------------

// For each code unit below 0x100: 0 when written as itself, otherwise the letter after the
// backslash ('u' for the \uXXXX form). Units from 0x100 up are always \uXXXX.
struct EscapeTable {
    uint8_t code[256];
    constexpr EscapeTable() : code() {
        for (int c = 0; c < 0x20; ++c) code[c] = 'u';
        for (int c = 0x80; c < 0x100; ++c) code[c] = 'u';
        code[0x08] = 'b';
        code[0x09] = 't';
        code[0x0A] = 'n';
        code[0x0C] = 'f';
        code[0x0D] = 'r';
        code[0x22] = '"';
        code[0x2F] = '/';
        code[0x5C] = '\\';
    }
};
inline constexpr EscapeTable kEscape;

// The two hexadecimal digits of every byte value, upper case.
struct HexPairTable {
    char pair[256][2];
    constexpr HexPairTable() : pair() {
        const char* digits = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            pair[b][0] = digits[b >> 4];
            pair[b][1] = digits[b & 15];
        }
    }
};
inline constexpr HexPairTable kHexPair;

// \uXXXX for a code unit; the digits are those of TJSONString::Hex.
template <class W> inline W* PutUnicodeEscape(W* w, unsigned u) {
    w[0] = '\\';
    w[1] = 'u';
    const char* high = kHexPair.pair[(u >> 8) & 0xFF];
    const char* low = kHexPair.pair[u & 0xFF];
    if constexpr (sizeof(W) == 1) {
        std::memcpy(w + 2, high, 2);
        std::memcpy(w + 4, low, 2);
    } else {
        w[2] = static_cast<W>(high[0]);
        w[3] = static_cast<W>(high[1]);
        w[4] = static_cast<W>(low[0]);
        w[5] = static_cast<W>(low[1]);
    }
    return w + 6;
}

// Copies n units; short runs of bytes (names, small values) without a call.
template <class W, class Unit> inline void CopyRun(W* d, const Unit* s, size_t n) {
    if constexpr (sizeof(W) != 1 || sizeof(Unit) != 1) {
        for (size_t i = 0; i < n; ++i) d[i] = static_cast<W>(s[i]);
    } else if (n > 16) {
        std::memcpy(d, s, n);
    } else {
        CopyShortBytes(d, s, n);
    }
}

// The most units one code unit escapes to (\uXXXX).
inline constexpr size_t kMaxEscape = 6;

// Escapes n units into w, which has room for kMaxEscape * n units; returns the end. Runs of plain
// units are copied whole.
template <class W, class Unit> W* EscapeUnits(W* w, const Unit* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        const size_t run = PlainOutputRun(p + i, n - i);
        CopyRun(w, p + i, run);
        w += run;
        i += run;
        if (i == n) break;
        // Then the units to escape that follow one another (a run of non-ASCII text), without a
        // scan between each two.
        do {
            const unsigned u = p[i++];
            const uint8_t e = u < 0x100 ? kEscape.code[u] : 'u';
            if (e != 'u') {
                w[0] = '\\';
                w[1] = static_cast<W>(e);
                w += 2;
            } else {
                w = PutUnicodeEscape(w, u);
            }
        } while (i < n && !IsPlainOutput(p[i]));
    }
    return w;
}

// The exact number of units n units escape to.
template <class Unit> size_t EscapedLength(const Unit* p, size_t n) {
    size_t len = 0;
    size_t i = 0;
    while (i < n) {
        const size_t run = PlainOutputRun(p + i, n - i);
        len += run;
        i += run;
        if (i == n) break;
        do {
            const unsigned u = p[i++];
            const uint8_t e = u < 0x100 ? kEscape.code[u] : 'u';
            len += e == 'u' ? kMaxEscape : 2;
        } while (i < n && !IsPlainOutput(p[i]));
    }
    return len;
}

template <class Unit> bool IsAscii(const Unit* p, size_t n) {
    bool ascii = true;
    for (size_t i = 0; i < n; ++i) ascii &= p[i] < 0x80;
    return ascii;
}

// ---------------------------------------------------------------------------------------------
// Lengths of one text in each form
// ---------------------------------------------------------------------------------------------

// The forms a text is measured in: the bound of EstimatedByteSize, or the exact length of the
// JSON text form or of the display form (in UTF-16 units).
enum class TMeasure { Estimate, JsonForm, DisplayForm };

// A string's text in quotation marks. (The null string is "null" in the JSON form and nothing in
// the display form; the callers see to it.)
template <TMeasure M, class Unit> inline int64_t QuotedTextLength(const Unit* p, size_t n) {
    if constexpr (M == TMeasure::Estimate) {
        (void)p;
        return static_cast<int64_t>(kMaxEscape * n) + 2;
    } else if constexpr (M == TMeasure::JsonForm) {
        return static_cast<int64_t>(EscapedLength(p, n)) + 2;
    } else {
        size_t quotes = 0;
        for (size_t i = 0; i < n; ++i) quotes += p[i] == u'"';
        return static_cast<int64_t>(n + quotes) + 2;
    }
}

// A number's text, which is ASCII; should AddChar have put another character in it, the byte
// form escapes that character, and the lengths count the escape.
template <TMeasure M, class Unit> inline int64_t NumberTextLength(const Unit* p, size_t n) {
    if (M == TMeasure::DisplayForm || IsAscii(p, n)) return static_cast<int64_t>(n);
    return static_cast<int64_t>(EscapedLength(p, n));
}

// ---------------------------------------------------------------------------------------------
// Outputs
// ---------------------------------------------------------------------------------------------

// Texts are written in slices of this many code units at most: the room asked for at once is a
// slice's worst case, whatever the length of the text.
inline constexpr size_t kSlice = 4096;

// A buffer of known size, the caller's buffer of ToBytes. Writes are checked against its end (an
// overrun raises "Argument out of range" before anything is written past it).
template <class U> class TFixedOutput {
public:
    using Unit = U;
    TFixedOutput(U* p, U* end) : FPos(p), FEnd(end) {}
    bool HasRoom(size_t n) const { return static_cast<size_t>(FEnd - FPos) >= n; }
    U* Reserve(size_t n) {
        if (!HasRoom(n)) [[unlikely]]
            rtl::RaiseArgumentOutOfRange();
        return FPos;
    }
    void Commit(U* end) { FPos = end; }
    U* Pos() const { return FPos; }

private:
    U* FPos;
    U* FEnd;
};

// The output of ToJSON and ToString: the text is written into a buffer that each thread keeps
// from call to call and copied into its result at the end. Measured: writing the exact length
// first and then into the result made at that length costs a second walk over the nodes, which
// took as long as the copy it saves ten times over (ToJSON of citm 2945 against 1650 MB/s). A
// text that outgrows the buffer (kBufferUnits) is measured once (Measure(Context), the exact
// length of the whole text) and its result reserved at that length; from then on the buffer is
// filled a part of kPartUnits at a time (a part stays in the caches) and each part appended to
// the result. So a long text costs its result and a bounded buffer, which is never made afresh;
// the result is never grown nor filled with zeros first (which std::u16string's resize does). A
// caller that knows the text to be long measures it first (IntoResult).
class TResultOutput {
public:
    using Unit = char16_t;
    using TMeasureFn = int64_t (*)(const void* context);

    TResultOutput(TMeasureFn measure, const void* context) : FMeasure(measure), FContext(context) {
        Kept& kept = ThreadKept();
        FBuffer = std::move(kept.data);
        FBufferCapacity = kept.capacity;
        kept.capacity = 0;
        FPos = FBase = FBuffer.get();
        FEnd = FPos + FBufferCapacity;
    }
    ~TResultOutput() {
        Kept& kept = ThreadKept();
        if (kept.data != nullptr || FBuffer == nullptr) return; // a nested writer gave one back first
        kept.capacity = FBufferCapacity;
        kept.data = std::move(FBuffer);
    }
    TResultOutput(const TResultOutput&) = delete;
    TResultOutput& operator=(const TResultOutput&) = delete;

    // Writes what follows into a result of this exact length (before anything is written).
    void IntoResult(size_t length) {
        FResult.reserve(length);
        FInResult = true;
        if (FBufferCapacity < kPartUnits) Grow(0, kPartUnits);
        FPos = FBase;
        FEnd = FBase + kPartUnits;
    }

    // There is always room: the buffer grows up to its limit, then parts go to the result.
    static constexpr bool HasRoom(size_t) { return true; }
    char16_t* Reserve(size_t n) {
        if (static_cast<size_t>(FEnd - FPos) < n) [[unlikely]]
            MakeRoom(n);
        return FPos;
    }
    void Commit(char16_t* end) { FPos = end; }

    // The whole text written.
    String Take() {
        if (!FInResult) return String(FBase, static_cast<size_t>(FPos - FBase));
        FResult.append(FBase, static_cast<size_t>(FPos - FBase));
        return std::move(FResult);
    }

private:
    static constexpr size_t kBufferUnits = size_t{4} << 20;
    static constexpr size_t kPartUnits = size_t{64} << 10;
    static_assert(kPartUnits >= kMaxEscape * kSlice + 2);

    // The buffer a thread keeps between calls.
    struct Kept {
        std::unique_ptr<char16_t[]> data;
        size_t capacity = 0;
    };
    static Kept& ThreadKept() {
        thread_local Kept kept;
        return kept;
    }

    // A buffer of `capacity` units holding the first `size` units of the current one.
    void Grow(size_t size, size_t capacity) {
        std::unique_ptr<char16_t[]> data(new char16_t[capacity]);
        if (size != 0) std::memcpy(data.get(), FBase, size * sizeof(char16_t));
        FBuffer = std::move(data);
        FBufferCapacity = capacity;
        FBase = FBuffer.get();
        FPos = FBase + size;
        FEnd = FBase + capacity;
    }

    [[gnu::noinline]] void MakeRoom(size_t n) {
        const size_t size = static_cast<size_t>(FPos - FBase);
        if (FInResult) {
            FResult.append(FBase, size);
            if (n > FBufferCapacity) Grow(0, n); // no request of the writers is that large
            FPos = FBase;
            FEnd = FBase + (n > kPartUnits ? n : kPartUnits);
            return;
        }
        if (size != 0 && size + n > kBufferUnits) {
            // The text is long: its result is reserved at its exact length, and parts follow.
            FResult.reserve(static_cast<size_t>(FMeasure(FContext)));
            FResult.append(FBase, size);
            FInResult = true;
            FPos = FBase;
            FEnd = FBase + kPartUnits;
            return;
        }
        // Twice the capacity up to the limit, or more when n asks for it.
        size_t capacity = FBufferCapacity * 2 < kBufferUnits ? FBufferCapacity * 2 : kBufferUnits;
        if (capacity < size + n) capacity = size + n;
        if (capacity < 4096) capacity = 4096;
        Grow(size, capacity);
    }

    std::unique_ptr<char16_t[]> FBuffer;
    size_t FBufferCapacity = 0;
    char16_t* FPos;
    char16_t* FEnd;
    char16_t* FBase; // the start of the buffer
    TMeasureFn FMeasure;
    const void* FContext;
    bool FInResult = false;
    String FResult;
};

// The buffer of the streamed forms, which each thread keeps from call to call (so that a text
// is not written into freshly faulted pages every time): an output holds it while it writes and
// gives it back at the end. A sink that writes another text meanwhile finds it taken and makes a
// buffer of its own.
class TPartBuffer {
public:
    // Bytes in a part: every request of the writers fits (a slice's worst case is 6 * kSlice + 2
    // units).
    static constexpr size_t kBytes = size_t{128} << 10;
    static_assert(kBytes / sizeof(char16_t) >= 2 * (kMaxEscape * kSlice + 2));

    TPartBuffer() {
        std::unique_ptr<char16_t[]>& kept = Kept();
        FData = kept != nullptr ? std::move(kept) : std::unique_ptr<char16_t[]>(new char16_t[kBytes / 2]);
    }
    ~TPartBuffer() {
        std::unique_ptr<char16_t[]>& kept = Kept();
        if (kept == nullptr) kept = std::move(FData);
    }
    TPartBuffer(const TPartBuffer&) = delete;
    TPartBuffer& operator=(const TPartBuffer&) = delete;

    template <class U> U* Data() const { return reinterpret_cast<U*>(FData.get()); }

private:
    static std::unique_ptr<char16_t[]>& Kept() {
        thread_local std::unique_ptr<char16_t[]> kept;
        return kept;
    }
    std::unique_ptr<char16_t[]> FData;
};

// Hands what is written to a sink in consecutive parts (the part a view of U units: StringView
// or std::string_view). An exception from the sink passes on.
template <class U, class Sink> class TSinkOutput {
public:
    using Unit = U;
    explicit TSinkOutput(const Sink& sink) : FSink(sink) {
        FPos = FBuffer.Data<U>();
        FEnd = FPos + TPartBuffer::kBytes / sizeof(U);
    }
    TSinkOutput(const TSinkOutput&) = delete;
    TSinkOutput& operator=(const TSinkOutput&) = delete;

    bool HasRoom(size_t) const { return true; }
    U* Reserve(size_t n) {
        if (static_cast<size_t>(FEnd - FPos) < n) [[unlikely]]
            Flush();
        return FPos;
    }
    void Commit(U* end) { FPos = end; }
    // Hands what is left to the sink.
    void Flush() {
        U* start = FBuffer.Data<U>();
        if (FPos == start) return;
        const size_t n = static_cast<size_t>(FPos - start);
        FPos = start;
        if constexpr (sizeof(U) == 1)
            FSink(std::string_view(reinterpret_cast<const char*>(start), n));
        else
            FSink(StringView(start, n));
    }

private:
    const Sink& FSink;
    TPartBuffer FBuffer;
    U* FPos;
    U* FEnd;
};

template <class Out> inline void PutChars(Out& out, const char* s, size_t n) {
    auto* w = out.Reserve(n);
    for (size_t i = 0; i < n; ++i) w[i] = static_cast<typename Out::Unit>(s[i]);
    out.Commit(w + n);
}

template <class Out> inline void PutUnit(Out& out, char c) {
    auto* w = out.Reserve(1);
    *w = static_cast<typename Out::Unit>(c);
    out.Commit(w + 1);
}

// ---------------------------------------------------------------------------------------------
// The JSON text form of one text
// ---------------------------------------------------------------------------------------------

// n units escaped, with the opening and the closing quotation mark as asked. The room asked for
// is the worst case, or the exact length when a fixed buffer is close to full.
template <class Out, class Unit>
void PutEscapedSlice(Out& out, const Unit* p, size_t n, bool open, bool close) {
    const size_t marks = size_t{open} + size_t{close};
    size_t need = kMaxEscape * n + marks;
    if (!out.HasRoom(need)) need = EscapedLength(p, n) + marks;
    auto* w = out.Reserve(need);
    if (open) *w++ = '"';
    w = EscapeUnits(w, p, n);
    if (close) *w++ = '"';
    out.Commit(w);
}

// A text longer than a slice, a slice at a time. A fixed buffer is checked for the whole text
// before any of it is written.
template <class Out, class Unit>
[[gnu::noinline]] void PutEscapedLong(Out& out, const Unit* p, size_t n, bool quoted) {
    if (!out.HasRoom(kMaxEscape * n + 2)) out.Reserve(EscapedLength(p, n) + (quoted ? 2 : 0));
    for (size_t i = 0; i < n; i += kSlice) {
        const size_t m = n - i < kSlice ? n - i : kSlice;
        PutEscapedSlice(out, p + i, m, quoted && i == 0, quoted && i + m == n);
    }
}

// n units escaped, in quotation marks when quoted.
template <class Out, class Unit> inline void PutEscaped(Out& out, const Unit* p, size_t n, bool quoted) {
    if (n <= kSlice) [[likely]]
        PutEscapedSlice(out, p, n, quoted, quoted);
    else
        PutEscapedLong(out, p, n, quoted);
}

// A short text of bytes (a name, a small value; at most Max units) in quotation marks, its worst
// case asked for at once unless a fixed buffer is close to full.
template <size_t Max, class Out> inline void PutQuotedShortBytes(Out& out, const uint8_t* p, size_t n) {
    size_t need = kMaxEscape * Max + 2;
    if (!out.HasRoom(need)) need = EscapedLength(p, n) + 2;
    auto* w = out.Reserve(need);
    *w++ = '"';
    w = EscapeUnits(w, p, n);
    *w++ = '"';
    out.Commit(w);
}

// A number's text, which is ASCII; anything else in it (only AddChar can put it there) is
// escaped so that the JSON text form stays 7-bit.
template <class Out, class Unit> inline void PutNumberJson(Out& out, const Unit* p, size_t n) {
    if (!IsAscii(p, n)) {
        PutEscaped(out, p, n, false);
        return;
    }
    if (n > kSlice && !out.HasRoom(n)) out.Reserve(n); // a fixed buffer: checked for the whole text first
    for (size_t i = 0; i < n; i += kSlice) {
        const size_t m = n - i < kSlice ? n - i : kSlice;
        auto* w = out.Reserve(m);
        CopyRun(w, p + i, m);
        out.Commit(w + m);
    }
}

// ---------------------------------------------------------------------------------------------
// The display form of one text, as UTF-16 or as UTF-8
// ---------------------------------------------------------------------------------------------

// The most output units one input unit of the display form becomes: '"' is two units; in UTF-8
// a unit from U+0800 up is three bytes (a surrogate pair is four bytes for two units, a lone
// surrogate the three of U+FFFD).
template <class W> inline constexpr size_t kMaxDisplay = sizeof(W) == 1 ? 3 : 2;

// Writes n units of a text in the display form into w; '"' becomes \" when quotesEscaped. In
// UTF-8 a surrogate pair becomes its character and a lone surrogate U+FFFD, as rtl::Utf8Encode
// does; a slice never ends between the two halves of a pair (see PutDisplayText).
template <class W, class Unit> W* DisplayUnits(W* w, const Unit* p, size_t n, bool quotesEscaped) {
    for (size_t i = 0; i < n; ++i) {
        const unsigned u = p[i];
        if (u == '"' && quotesEscaped) {
            *w++ = '\\';
            *w++ = '"';
        } else if (sizeof(W) != 1 || u < 0x80) {
            *w++ = static_cast<W>(u);
        } else if (u < 0x800) {
            w[0] = static_cast<W>(0xC0 | (u >> 6));
            w[1] = static_cast<W>(0x80 | (u & 0x3F));
            w += 2;
        } else if (u < 0xD800 || u > 0xDFFF) {
            w[0] = static_cast<W>(0xE0 | (u >> 12));
            w[1] = static_cast<W>(0x80 | ((u >> 6) & 0x3F));
            w[2] = static_cast<W>(0x80 | (u & 0x3F));
            w += 3;
        } else if (u <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            const unsigned cp = 0x10000 + ((u - 0xD800) << 10) + (p[i + 1] - 0xDC00u);
            w[0] = static_cast<W>(0xF0 | (cp >> 18));
            w[1] = static_cast<W>(0x80 | ((cp >> 12) & 0x3F));
            w[2] = static_cast<W>(0x80 | ((cp >> 6) & 0x3F));
            w[3] = static_cast<W>(0x80 | (cp & 0x3F));
            w += 4;
            ++i;
        } else {
            w[0] = static_cast<W>(0xEF);
            w[1] = static_cast<W>(0xBF);
            w[2] = static_cast<W>(0xBD);
            w += 3;
        }
    }
    return w;
}

// The exact number of units DisplayUnits writes for the same text.
template <class W, class Unit> size_t DisplayedLength(const Unit* p, size_t n, bool quotesEscaped) {
    size_t len = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned u = p[i];
        if (u == '"' && quotesEscaped)
            len += 2;
        else if (sizeof(W) != 1 || u < 0x80)
            len += 1;
        else if (u < 0x800)
            len += 2;
        else if (u <= 0xDBFF && u >= 0xD800 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            len += 4;
            ++i;
        } else
            len += 3;
    }
    return len;
}

// A text in the display form, a slice at a time: a string's text ('"' escaped) in quotation
// marks, or a number's text as it is.
template <class Out, class Unit> void PutDisplayText(Out& out, const Unit* p, size_t n, bool quoted) {
    using W = typename Out::Unit;
    size_t i = 0;
    do {
        size_t m = n - i < kSlice ? n - i : kSlice;
        // A high surrogate ending a slice goes with the next, so that a pair is written whole.
        if (sizeof(W) == 1 && i + m < n && p[i + m - 1] >= 0xD800 && p[i + m - 1] <= 0xDBFF) --m;
        const bool open = quoted && i == 0, close = quoted && i + m == n;
        const size_t marks = size_t{open} + size_t{close};
        size_t need = kMaxDisplay<W> * m + marks;
        if (!out.HasRoom(need)) need = DisplayedLength<W>(p + i, m, quoted) + marks;
        W* w = out.Reserve(need);
        if (open) *w++ = '"';
        w = DisplayUnits(w, p + i, m, quoted);
        i += m;
        if (close) *w++ = '"';
        out.Commit(w);
    } while (i < n);
}

} // namespace json::detail
