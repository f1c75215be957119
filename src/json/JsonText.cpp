// Text forms of a node: the display form (ToString), the byte form (ToBytes, EstimatedByteSize)
// and the JSON text form (ToJSON).
//
// One recursive walk per form, dispatching on the node's kind with a switch (no virtual call per
// node), writing straight into its output: ToJSON writes the escaped text once into a reused
// buffer instead of building the display form and a six-bytes-per-character scratch buffer. A
// text is escaped in slices, and room is asked for one slice at a time, so the memory a form
// needs follows what it has written, never six times a long string ahead of it.
#include "json/JsonValue.h"
#include "json/detail/ByteScan.h"
#include "json/detail/JsonAccess.h"
#include "json/detail/JsonBytes.h"

#include <climits>
#include <cstring>
#include <memory>

namespace json {

using detail::TJsonAccess;

namespace {

// ---------------------------------------------------------------------------------------------
// Escaping of the byte form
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
constexpr EscapeTable kEscape;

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
constexpr HexPairTable kHexPair;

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
        detail::CopyShortBytes(d, s, n);
    }
}

// The most bytes one code unit escapes to (\uXXXX).
constexpr size_t kMaxEscape = 6;

// Escapes n units into w, which has room for kMaxEscape * n units; returns the end. Runs of plain
// units are copied whole.
template <class W, class Unit> W* EscapeUnits(W* w, const Unit* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        const size_t run = detail::PlainOutputRun(p + i, n - i);
        CopyRun(w, p + i, run);
        w += run;
        i += run;
        if (i == n) break;
        const unsigned u = p[i++];
        const uint8_t e = u < 0x100 ? kEscape.code[u] : 'u';
        if (e != 'u') {
            w[0] = '\\';
            w[1] = static_cast<W>(e);
            w += 2;
        } else {
            w = PutUnicodeEscape(w, u);
        }
    }
    return w;
}

// The exact number of bytes n units escape to.
template <class Unit> size_t EscapedLength(const Unit* p, size_t n) {
    size_t len = 0;
    size_t i = 0;
    while (i < n) {
        const size_t run = detail::PlainOutputRun(p + i, n - i);
        len += run;
        i += run;
        if (i == n) break;
        const unsigned u = p[i++];
        const uint8_t e = u < 0x100 ? kEscape.code[u] : 'u';
        len += e == 'u' ? kMaxEscape : 2;
    }
    return len;
}

template <class Unit> bool IsAscii(const Unit* p, size_t n) {
    bool ascii = true;
    for (size_t i = 0; i < n; ++i) ascii &= p[i] < 0x80;
    return ascii;
}

// ---------------------------------------------------------------------------------------------
// Lengths
// ---------------------------------------------------------------------------------------------

// What TextLength measures: the bound of EstimatedByteSize, or the exact length of a form.
enum class TMeasure { Estimate, JsonForm, DisplayForm };

bool IsComplete(const TJSONAncestor* node) {
    if (node->Kind() != TJSONKind::Pair) return true;
    const auto* pair = static_cast<const TJSONPair*>(node);
    return pair->JsonString() != nullptr && pair->JsonValue() != nullptr;
}

// The walks below write an incomplete pair as nothing, and a container's entries with a comma
// between each two: these lengths follow them.
template <TMeasure M> int64_t TextLength(const TJSONAncestor* node) {
    switch (node->Kind()) {
    case TJSONKind::PlainString: {
        const TJSONTextBuffer& text = TJsonAccess::Text(static_cast<const TJSONString*>(node));
        if (text.IsNull()) return M == TMeasure::DisplayForm ? 0 : 4;
        if constexpr (M == TMeasure::Estimate) return static_cast<int64_t>(kMaxEscape * text.Length()) + 2;
        return text.Visit([](const auto* p, size_t n) {
            if constexpr (M == TMeasure::JsonForm) {
                return static_cast<int64_t>(EscapedLength(p, n)) + 2;
            } else {
                size_t quotes = 0;
                for (size_t i = 0; i < n; ++i) quotes += p[i] == u'"';
                return static_cast<int64_t>(n + quotes) + 2;
            }
        });
    }
    case TJSONKind::Number:
        // The length of the text, which is ASCII; should AddChar have put another character in it,
        // the byte form escapes that character, and the lengths count the escape.
        return TJsonAccess::Text(static_cast<const TJSONString*>(node)).Visit([](const auto* p, size_t n) {
            if (M == TMeasure::DisplayForm || IsAscii(p, n)) return static_cast<int64_t>(n);
            return static_cast<int64_t>(EscapedLength(p, n));
        });
    case TJSONKind::Bool:
    case TJSONKind::True:
    case TJSONKind::False: return TJsonAccess::BoolValue(static_cast<const TJSONBool*>(node)) ? 4 : 5;
    case TJSONKind::Null: return 4;
    case TJSONKind::Pair: {
        const auto* pair = static_cast<const TJSONPair*>(node);
        if (!IsComplete(pair)) return 0;
        return TextLength<M>(pair->JsonString()) + 1 + TextLength<M>(pair->JsonValue());
    }
    case TJSONKind::Object: {
        const auto& members = TJsonAccess::Members(static_cast<const TJSONObject*>(node));
        if (members.Count() == 0) return 2;
        int64_t sum = 1;
        for (const TJSONPair* p : members) sum += TextLength<M>(p) + 1;
        return sum;
    }
    case TJSONKind::Array: {
        const auto& elements = TJsonAccess::Elements(static_cast<const TJSONArray*>(node));
        if (elements.Count() == 0) return 2;
        int64_t sum = 1;
        for (const TJSONValue* v : elements) sum += TextLength<M>(v) + 1;
        return sum;
    }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Outputs
// ---------------------------------------------------------------------------------------------

// Texts are written in slices of this many code units at most: the room asked for at once is a
// slice's worst case, whatever the length of the text.
constexpr size_t kSlice = 4096;

// The caller's buffer of ToBytes: writes are checked against its end.
class FixedBytes {
public:
    using Unit = uint8_t;
    FixedBytes(uint8_t* p, uint8_t* end) : FPos(p), FEnd(end) {}
    bool HasRoom(size_t n) const { return static_cast<size_t>(FEnd - FPos) >= n; }
    uint8_t* Reserve(size_t n) {
        if (!HasRoom(n)) rtl::RaiseArgumentOutOfRange();
        return FPos;
    }
    void Commit(uint8_t* end) { FPos = end; }
    uint8_t* Pos() const { return FPos; }

private:
    uint8_t* FPos;
    uint8_t* FEnd;
};

// The output of the text forms. Units are written into a buffer that each thread keeps from call
// to call, so that a document's text is written without growing from scratch (and faulting in
// fresh pages) every time; the writer holds it while it writes and gives it back at the end,
// unless it grew beyond kKeptCapacity (a sink given the buffer's text meanwhile finds it taken and
// writes with a buffer of its own). A text longer than kMaxBuffered units moves into its result
// in parts: the first time the buffer would grow beyond that, the exact length of the whole text
// is measured and the result made at that size; from then on each full buffer is appended to it.
// So a long text costs its result and a bounded buffer, never a second whole copy. With a sink,
// each buffer of kKeptCapacity units goes to the sink instead, and nothing is kept.
class TextOutput {
public:
    using Unit = char16_t;
    TextOutput(const TJSONAncestor* root, TMeasure form, const TJSONAncestor::TTextSink* sink = nullptr)
        : FRoot(root), FForm(form), FSink(sink) {
        Kept& kept = ThreadKept();
        FData = std::move(kept.data);
        FPos = FData.get();
        FEnd = FPos + kept.capacity;
        kept.capacity = 0;
    }
    ~TextOutput() {
        if (Capacity() > kKeptCapacity) return;
        Kept& kept = ThreadKept();
        kept.capacity = Capacity();
        kept.data = std::move(FData);
    }
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    bool HasRoom(size_t) const { return true; }
    char16_t* Reserve(size_t n) {
        if (static_cast<size_t>(FEnd - FPos) < n) [[unlikely]]
            MakeRoom(n);
        return FPos;
    }
    void Commit(char16_t* end) { FPos = end; }

    // Hands what is left to the sink.
    void Flush() {
        if (Size() != 0) (*FSink)(StringView(FData.get(), Size()));
        FPos = FData.get();
    }

    // The whole text written.
    String Take() {
        if (!FMovedOut) return String(FData.get(), Size());
        FResult.append(FData.get(), Size());
        return std::move(FResult);
    }

private:
    static constexpr size_t kKeptCapacity = (size_t{4} << 20) / sizeof(char16_t);
    static constexpr size_t kMaxBuffered = size_t{8} << 20;

    // The buffer a thread keeps between calls.
    struct Kept {
        std::unique_ptr<char16_t[]> data;
        size_t capacity = 0;
    };
    static Kept& ThreadKept() {
        thread_local Kept kept;
        return kept;
    }

    size_t Size() const { return static_cast<size_t>(FPos - FData.get()); }
    size_t Capacity() const { return static_cast<size_t>(FEnd - FData.get()); }

    [[gnu::noinline]] void MakeRoom(size_t n) {
        const size_t limit = FSink != nullptr ? kKeptCapacity : kMaxBuffered;
        if (Size() != 0 && Size() + n > limit) {
            if (FSink != nullptr)
                Flush();
            else
                MoveOut();
        }
        if (static_cast<size_t>(FEnd - FPos) >= n) return;
        // Twice the capacity up to the limit, or more when n asks for it.
        const size_t size = Size();
        size_t capacity = Capacity() * 2 < limit ? Capacity() * 2 : limit;
        if (capacity < size + n) capacity = size + n;
        if (capacity < 4096) capacity = 4096;
        std::unique_ptr<char16_t[]> data(new char16_t[capacity]);
        if (size != 0) std::memcpy(data.get(), FData.get(), size * sizeof(char16_t));
        FData = std::move(data);
        FPos = FData.get() + size;
        FEnd = FData.get() + capacity;
    }

    // Moves the buffer's text into the result, which is made at the length of the whole text the
    // first time.
    void MoveOut() {
        if (!FMovedOut) {
            const int64_t length = FForm == TMeasure::JsonForm ? TextLength<TMeasure::JsonForm>(FRoot)
                                                               : TextLength<TMeasure::DisplayForm>(FRoot);
            FResult.reserve(static_cast<size_t>(length));
            FMovedOut = true;
        }
        FResult.append(FData.get(), Size());
        FPos = FData.get();
    }

    std::unique_ptr<char16_t[]> FData;
    char16_t* FPos;
    char16_t* FEnd;
    const TJSONAncestor* FRoot;
    TMeasure FForm;
    const TJSONAncestor::TTextSink* FSink;
    bool FMovedOut = false;
    String FResult;
};

template <class Out, class Unit> void PutChars(Out& out, const char* s, size_t n) {
    Unit* w = out.Reserve(n);
    for (size_t i = 0; i < n; ++i) w[i] = static_cast<Unit>(s[i]);
    out.Commit(w + n);
}

template <class Out, class Unit> void PutUnit(Out& out, Unit c) {
    Unit* w = out.Reserve(1);
    *w = c;
    out.Commit(w + 1);
}

// ---------------------------------------------------------------------------------------------
// The byte form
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
template <class Out, class Unit> void PutEscaped(Out& out, const Unit* p, size_t n, bool quoted) {
    if (n <= kSlice) [[likely]]
        PutEscapedSlice(out, p, n, quoted, quoted);
    else
        PutEscapedLong(out, p, n, quoted);
}

// A string's bytes: quotation marks around its escaped text, or null for the null string.
template <class Out> inline void WriteStringBytes(Out& out, const TJSONTextBuffer& text) {
    const uint8_t* p;
    size_t n;
    if (text.InlineBytes(p, n)) {
        // A short text held inline, whose worst case is asked for at once unless the caller's
        // buffer is close to full.
        size_t need = kMaxEscape * TJSONTextBuffer::kInline8Max + 2;
        if (!out.HasRoom(need)) need = EscapedLength(p, n) + 2;
        auto* w = out.Reserve(need);
        *w++ = '"';
        w = EscapeUnits(w, p, n);
        *w++ = '"';
        out.Commit(w);
        return;
    }
    if (text.IsNull()) {
        PutChars<Out, typename Out::Unit>(out, "null", 4);
        return;
    }
    text.Visit([&out](const auto* units, size_t count) { PutEscaped(out, units, count, true); });
}

// A number's bytes: its text, which is ASCII; anything else in it (only AddChar can put it
// there) is escaped so that the byte form stays 7-bit.
template <class Out> void WriteNumberBytes(Out& out, const TJSONTextBuffer& text) {
    text.Visit([&out](const auto* p, size_t n) {
        if (!IsAscii(p, n)) {
            PutEscaped(out, p, n, false);
            return;
        }
        if (n > kSlice && !out.HasRoom(n)) out.Reserve(n); // a fixed buffer: checked for the whole text first
        for (size_t i = 0; i < n; i += kSlice) {
            const size_t m = n - i < kSlice ? n - i : kSlice;
            auto* w = out.Reserve(m);
            for (size_t k = 0; k < m; ++k) w[k] = static_cast<typename Out::Unit>(p[i + k]);
            out.Commit(w + m);
        }
    });
}

template <class Out> void WriteBytes(Out& out, const TJSONAncestor* node);

// A member: its name (always a string, written here directly), ':', its value.
template <class Out> inline void WritePairBytes(Out& out, const TJSONPair* pair) {
    const TJSONString* name = pair->JsonString();
    if (name == nullptr || pair->JsonValue() == nullptr) return;
    if (name->Kind() == TJSONKind::PlainString)
        WriteStringBytes(out, TJsonAccess::Text(name));
    else
        WriteBytes(out, name);
    PutUnit<Out, typename Out::Unit>(out, ':');
    WriteBytes(out, pair->JsonValue());
}

template <class Out> void WriteBytes(Out& out, const TJSONAncestor* node) {
    switch (node->Kind()) {
    case TJSONKind::PlainString:
        WriteStringBytes(out, TJsonAccess::Text(static_cast<const TJSONString*>(node)));
        return;
    case TJSONKind::Number:
        WriteNumberBytes(out, TJsonAccess::Text(static_cast<const TJSONString*>(node)));
        return;
    case TJSONKind::Bool:
    case TJSONKind::True:
    case TJSONKind::False:
        if (TJsonAccess::BoolValue(static_cast<const TJSONBool*>(node)))
            PutChars<Out, typename Out::Unit>(out, "true", 4);
        else
            PutChars<Out, typename Out::Unit>(out, "false", 5);
        return;
    case TJSONKind::Null: PutChars<Out, typename Out::Unit>(out, "null", 4); return;
    case TJSONKind::Pair: WritePairBytes(out, static_cast<const TJSONPair*>(node)); return;
    case TJSONKind::Object: {
        const auto& members = TJsonAccess::Members(static_cast<const TJSONObject*>(node));
        PutUnit<Out, typename Out::Unit>(out, '{');
        for (int32_t i = 0, n = members.Count(); i < n; ++i) {
            // A large tree does not fit the caches: ask for the next pair, and for this pair's
            // name and value together, before they are needed one after the other.
            if (i + 2 < n) __builtin_prefetch(members[i + 2]);
            if (i + 1 < n) {
                const TJSONPair* next = members[i + 1];
                __builtin_prefetch(next->JsonString());
                __builtin_prefetch(next->JsonValue());
            }
            const TJSONPair* pair = members[i];
            if (i != 0) PutUnit<Out, typename Out::Unit>(out, ',');
            WritePairBytes(out, pair);
        }
        PutUnit<Out, typename Out::Unit>(out, '}');
        return;
    }
    case TJSONKind::Array: {
        const auto& elements = TJsonAccess::Elements(static_cast<const TJSONArray*>(node));
        PutUnit<Out, typename Out::Unit>(out, '[');
        for (int32_t i = 0, n = elements.Count(); i < n; ++i) {
            if (i + 2 < n) __builtin_prefetch(elements[i + 2]);
            if (i != 0) PutUnit<Out, typename Out::Unit>(out, ',');
            WriteBytes(out, elements[i]);
        }
        PutUnit<Out, typename Out::Unit>(out, ']');
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// The display form
// ---------------------------------------------------------------------------------------------

// A string's text with '"' escaped, in quotation marks, a slice at a time.
template <class Unit> void PutDisplayString(TextOutput& out, const Unit* p, size_t n) {
    size_t i = 0;
    do {
        const size_t m = n - i < kSlice ? n - i : kSlice;
        char16_t* w = out.Reserve(2 * m + 2);
        if (i == 0) *w++ = u'"';
        for (size_t k = i; k < i + m; ++k) {
            const char16_t c = p[k];
            if (c == u'"') *w++ = u'\\';
            *w++ = c;
        }
        i += m;
        if (i == n) *w++ = u'"';
        out.Commit(w);
    } while (i < n);
}

void WriteDisplay(TextOutput& out, const TJSONAncestor* node) {
    switch (node->Kind()) {
    case TJSONKind::PlainString: {
        const TJSONTextBuffer& text = TJsonAccess::Text(static_cast<const TJSONString*>(node));
        if (text.IsNull()) return;
        text.Visit([&out](const auto* p, size_t n) { PutDisplayString(out, p, n); });
        return;
    }
    case TJSONKind::Number:
        TJsonAccess::Text(static_cast<const TJSONString*>(node)).Visit([&out](const auto* p, size_t n) {
            for (size_t i = 0; i < n;) {
                const size_t m = n - i < kSlice ? n - i : kSlice;
                char16_t* w = out.Reserve(m);
                for (size_t k = 0; k < m; ++k) w[k] = p[i + k];
                out.Commit(w + m);
                i += m;
            }
        });
        return;
    case TJSONKind::Bool:
    case TJSONKind::True:
    case TJSONKind::False:
        if (TJsonAccess::BoolValue(static_cast<const TJSONBool*>(node)))
            PutChars<TextOutput, char16_t>(out, "true", 4);
        else
            PutChars<TextOutput, char16_t>(out, "false", 5);
        return;
    case TJSONKind::Null: PutChars<TextOutput, char16_t>(out, "null", 4); return;
    case TJSONKind::Pair: {
        const auto* pair = static_cast<const TJSONPair*>(node);
        if (!IsComplete(pair)) return;
        WriteDisplay(out, pair->JsonString());
        PutUnit<TextOutput, char16_t>(out, u':');
        WriteDisplay(out, pair->JsonValue());
        return;
    }
    case TJSONKind::Object: {
        PutUnit<TextOutput, char16_t>(out, u'{');
        bool first = true;
        for (const TJSONPair* p : TJsonAccess::Members(static_cast<const TJSONObject*>(node))) {
            if (!first) PutUnit<TextOutput, char16_t>(out, u',');
            first = false;
            WriteDisplay(out, p);
        }
        PutUnit<TextOutput, char16_t>(out, u'}');
        return;
    }
    case TJSONKind::Array: {
        PutUnit<TextOutput, char16_t>(out, u'[');
        bool first = true;
        for (const TJSONValue* v : TJsonAccess::Elements(static_cast<const TJSONArray*>(node))) {
            if (!first) PutUnit<TextOutput, char16_t>(out, u',');
            first = false;
            WriteDisplay(out, v);
        }
        PutUnit<TextOutput, char16_t>(out, u']');
        return;
    }
    }
}

// The walk of each form into a text output, one function each for the string result and the sink
// alike: the writers are shaped for a single caller (with a second one the compiler inlines less
// of them, which costs ToJSON about a tenth of its speed).
[[gnu::noinline]] void WriteJsonText(TextOutput& out, const TJSONAncestor* root) { WriteBytes(out, root); }
[[gnu::noinline]] void WriteDisplayText(TextOutput& out, const TJSONAncestor* root) {
    WriteDisplay(out, root);
}

} // namespace

int32_t TJSONAncestor::EstimatedByteSize() const {
    const int64_t n = TextLength<TMeasure::Estimate>(this);
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

int32_t TJSONAncestor::ToBytes(TBytes& Data, int32_t Offset) const {
    if (Offset < 0 || static_cast<size_t>(Offset) > Data.size()) rtl::RaiseArgumentOutOfRange();
    // The result is a 32-bit offset: bytes from index 2^31 up are out of range like the end, so
    // the cast below cannot truncate.
    const size_t room = Data.size() < size_t{INT32_MAX} ? Data.size() : size_t{INT32_MAX};
    FixedBytes out(Data.data() + Offset, Data.data() + room);
    WriteBytes(out, this);
    return static_cast<int32_t>(out.Pos() - Data.data());
}

void AppendJSONQuoted(std::string& Out, StringView Text) {
    // Room for the worst case first, then the bytes written in place.
    const size_t at = Out.size();
    Out.resize(at + kMaxEscape * Text.size() + 2);
    char* w = Out.data() + at;
    *w++ = '"';
    w = EscapeUnits(w, Text.data(), Text.size());
    *w++ = '"';
    Out.resize(static_cast<size_t>(w - Out.data()));
}

String TJSONAncestor::ToJSON() const {
    // The byte form, written straight as UTF-16 units (it is ASCII).
    TextOutput out(this, TMeasure::JsonForm);
    WriteJsonText(out, this);
    return out.Take();
}

String TJSONAncestor::ToString() const {
    TextOutput out(this, TMeasure::DisplayForm);
    WriteDisplayText(out, this);
    return out.Take();
}

void TJSONAncestor::WriteJSON(const TTextSink& Sink) const {
    TextOutput out(this, TMeasure::JsonForm, &Sink);
    WriteJsonText(out, this);
    out.Flush();
}

void TJSONAncestor::WriteString(const TTextSink& Sink) const {
    TextOutput out(this, TMeasure::DisplayForm, &Sink);
    WriteDisplayText(out, this);
    out.Flush();
}

} // namespace json
