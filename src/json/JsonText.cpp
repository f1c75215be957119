// Text forms of a node: the display form (ToString), the byte form (ToBytes, EstimatedByteSize)
// and the JSON text form (ToJSON).
//
// One recursive walk per form, dispatching on the node's kind with a switch (no virtual call per
// node), writing straight into its output: ToJSON writes the escaped bytes once into a growing
// buffer instead of building the display form and a six-bytes-per-character scratch buffer.
#include "json/JsonAccess.h"
#include "json/JsonBytes.h"
#include "json/JsonValue.h"

#include <climits>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The length of the run of units from p (at most n) that are written as themselves.
inline size_t PlainRun(const uint8_t* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Plain bytes are 0x20-0x7F but for '"', '/' and '\\'; as signed bytes, both control
    // characters and bytes from 0x80 up are below 0x20.
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"'), solidus = _mm_set1_epi8('/'), backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, quote)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, solidus), _mm_cmpeq_epi8(v, backslash)));
        if (const int mask = _mm_movemask_epi8(special)) return i + static_cast<size_t>(__builtin_ctz(mask));
    }
#endif
    while (i < n && kEscape.code[p[i]] == 0) ++i;
    return i;
}

inline size_t PlainRun(const char16_t* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Units 0x20-0x7F: (u - 0x20) below 0x60 unsigned, compared signed after flipping the top bit.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i low = _mm_set1_epi16(0x20);
    const __m128i limit = _mm_set1_epi16(static_cast<short>(0x8060));
    const __m128i quote = _mm_set1_epi16('"'), solidus = _mm_set1_epi16('/'),
                  backslash = _mm_set1_epi16('\\');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i inRange = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(v, low), bias), limit);
        const __m128i escaped =
            _mm_or_si128(_mm_cmpeq_epi16(v, quote),
                         _mm_or_si128(_mm_cmpeq_epi16(v, solidus), _mm_cmpeq_epi16(v, backslash)));
        const __m128i special = _mm_or_si128(_mm_andnot_si128(inRange, _mm_set1_epi16(-1)), escaped);
        if (const int mask = _mm_movemask_epi8(special))
            return i + static_cast<size_t>(__builtin_ctz(mask)) / 2;
    }
#endif
    while (i < n && p[i] < 0x80 && kEscape.code[p[i]] == 0) ++i;
    return i;
}

// Escapes n units into w, which has room for 6 * n bytes; returns the end. Runs of plain units
// are copied whole.
template <class W, class Unit> W* EscapeUnits(W* w, const Unit* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        const size_t run = PlainRun(p + i, n - i);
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
    for (size_t i = 0; i < n; ++i) {
        const unsigned u = p[i];
        const uint8_t e = u < 0x100 ? kEscape.code[u] : 'u';
        len += e == 0 ? 1 : e == 'u' ? 6 : 2;
    }
    return len;
}

// ---------------------------------------------------------------------------------------------
// Outputs
// ---------------------------------------------------------------------------------------------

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

// A growing buffer of output units. The writers keep one per thread and reuse it, so that a
// document's text is written without growing from scratch (and faulting in fresh pages) on every
// call; a buffer grown beyond kKeptCapacity is given back after the call.
template <class U> class GrowingBuffer {
public:
    using Unit = U;
    bool HasRoom(size_t) const { return true; }
    Unit* Reserve(size_t n) {
        if (static_cast<size_t>(FEnd - FPos) < n) Grow(n);
        return FPos;
    }
    void Commit(Unit* end) { FPos = end; }
    const Unit* Data() const { return FData.get(); }
    size_t Size() const { return static_cast<size_t>(FPos - FData.get()); }

    // Starts a new text; gives back an oversized buffer left by an earlier call.
    void Reset() {
        if (static_cast<size_t>(FEnd - FData.get()) > kKeptCapacity) {
            FData.reset();
            FEnd = nullptr;
        }
        FPos = FData.get();
    }

private:
    static constexpr size_t kKeptCapacity = (size_t{4} << 20) / sizeof(Unit);

    [[gnu::noinline]] void Grow(size_t n) {
        const size_t size = Size();
        size_t capacity = static_cast<size_t>(FEnd - FData.get()) * 2;
        if (capacity < size + n) capacity = size + n;
        if (capacity < 4096) capacity = 4096;
        std::unique_ptr<Unit[]> data(new Unit[capacity]);
        if (size != 0) std::memcpy(data.get(), FData.get(), size * sizeof(Unit));
        FData = std::move(data);
        FPos = FData.get() + size;
        FEnd = FData.get() + capacity;
    }

    std::unique_ptr<Unit[]> FData;
    Unit* FPos = nullptr;
    Unit* FEnd = nullptr;
};

// The per-thread output buffers of ToJSON and ToString. A writer that is itself interrupted
// by nothing (the walk calls no user code) can share them safely.
template <class Unit> GrowingBuffer<Unit>& ThreadBuffer() {
    thread_local GrowingBuffer<Unit> buffer;
    buffer.Reset();
    return buffer;
}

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

bool IsComplete(const TJSONAncestor* node) {
    if (node->Kind() != TJSONKind::Pair) return true;
    const auto* pair = static_cast<const TJSONPair*>(node);
    return pair->JsonString() != nullptr && pair->JsonValue() != nullptr;
}

// ---------------------------------------------------------------------------------------------
// The byte form
// ---------------------------------------------------------------------------------------------
constexpr size_t kMaxInlineText = 13;

// A string's bytes: quotation marks around its escaped text, or null for the null string.
template <class Out> inline void WriteStringBytes(Out& out, const TJSONTextBuffer& text) {
    const uint8_t* p;
    size_t n;
    if (text.InlineBytes(p, n)) {
        // A short text held inline: at most 13 units, whose worst case is asked for at once
        // unless the caller's buffer is close to full.
        size_t need = 6 * kMaxInlineText + 2;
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
    text.Visit([&out](const auto* units, size_t count) {
        size_t need = 6 * count + 2;
        if (!out.HasRoom(need)) need = EscapedLength(units, count) + 2;
        auto* w = out.Reserve(need);
        *w++ = '"';
        w = EscapeUnits(w, units, count);
        *w++ = '"';
        out.Commit(w);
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
        // A number text is ASCII; anything else in it (only AddChar can put it there) is escaped
        // so that the byte form stays 7-bit.
        TJsonAccess::Text(static_cast<const TJSONString*>(node)).Visit([&out](const auto* p, size_t n) {
            bool ascii = true;
            for (size_t i = 0; i < n; ++i) ascii &= p[i] < 0x80;
            const size_t need = ascii ? n : EscapedLength(p, n);
            auto* w = out.Reserve(need);
            if (ascii) {
                for (size_t i = 0; i < n; ++i) w[i] = static_cast<typename Out::Unit>(p[i]);
                out.Commit(w + n);
            } else {
                out.Commit(EscapeUnits(w, p, n));
            }
        });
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

int64_t Estimate(const TJSONAncestor* node) {
    switch (node->Kind()) {
    case TJSONKind::PlainString: {
        const TJSONTextBuffer& text = TJsonAccess::Text(static_cast<const TJSONString*>(node));
        return text.IsNull() ? 4 : 6 * static_cast<int64_t>(text.Length()) + 2;
    }
    case TJSONKind::Number:
        // The length of the text, which is ASCII; should AddChar have put another character in it,
        // ToBytes escapes that character, and the estimate counts the escape so as to stay a bound.
        return TJsonAccess::Text(static_cast<const TJSONString*>(node)).Visit([](const auto* p, size_t n) {
            for (size_t i = 0; i < n; ++i)
                if (p[i] >= 0x80) return static_cast<int64_t>(EscapedLength(p, n));
            return static_cast<int64_t>(n);
        });
    case TJSONKind::Bool:
    case TJSONKind::True:
    case TJSONKind::False: return TJsonAccess::BoolValue(static_cast<const TJSONBool*>(node)) ? 4 : 5;
    case TJSONKind::Null: return 4;
    case TJSONKind::Pair: {
        const auto* pair = static_cast<const TJSONPair*>(node);
        if (!IsComplete(pair)) return 0;
        return Estimate(pair->JsonString()) + 1 + Estimate(pair->JsonValue());
    }
    case TJSONKind::Object: {
        const auto& members = TJsonAccess::Members(static_cast<const TJSONObject*>(node));
        if (members.Count() == 0) return 2;
        int64_t sum = 1;
        for (const TJSONPair* p : members) sum += Estimate(p) + 1;
        return sum;
    }
    case TJSONKind::Array: {
        const auto& elements = TJsonAccess::Elements(static_cast<const TJSONArray*>(node));
        if (elements.Count() == 0) return 2;
        int64_t sum = 1;
        for (const TJSONValue* v : elements) sum += Estimate(v) + 1;
        return sum;
    }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The display form
// ---------------------------------------------------------------------------------------------
using DisplayOut = GrowingBuffer<char16_t>;

void WriteDisplay(DisplayOut& out, const TJSONAncestor* node) {
    switch (node->Kind()) {
    case TJSONKind::PlainString: {
        const TJSONTextBuffer& text = TJsonAccess::Text(static_cast<const TJSONString*>(node));
        if (text.IsNull()) return;
        text.Visit([&out](const auto* p, size_t n) {
            char16_t* w = out.Reserve(2 * n + 2);
            *w++ = u'"';
            for (size_t i = 0; i < n; ++i) {
                const char16_t c = p[i];
                if (c == u'"') *w++ = u'\\';
                *w++ = c;
            }
            *w++ = u'"';
            out.Commit(w);
        });
        return;
    }
    case TJSONKind::Number:
        TJsonAccess::Text(static_cast<const TJSONString*>(node)).Visit([&out](const auto* p, size_t n) {
            char16_t* w = out.Reserve(n);
            for (size_t i = 0; i < n; ++i) w[i] = p[i];
            out.Commit(w + n);
        });
        return;
    case TJSONKind::Bool:
    case TJSONKind::True:
    case TJSONKind::False:
        if (TJsonAccess::BoolValue(static_cast<const TJSONBool*>(node)))
            PutChars<DisplayOut, char16_t>(out, "true", 4);
        else
            PutChars<DisplayOut, char16_t>(out, "false", 5);
        return;
    case TJSONKind::Null: PutChars<DisplayOut, char16_t>(out, "null", 4); return;
    case TJSONKind::Pair: {
        const auto* pair = static_cast<const TJSONPair*>(node);
        if (!IsComplete(pair)) return;
        WriteDisplay(out, pair->JsonString());
        PutUnit<DisplayOut, char16_t>(out, u':');
        WriteDisplay(out, pair->JsonValue());
        return;
    }
    case TJSONKind::Object: {
        PutUnit<DisplayOut, char16_t>(out, u'{');
        bool first = true;
        for (const TJSONPair* p : TJsonAccess::Members(static_cast<const TJSONObject*>(node))) {
            if (!first) PutUnit<DisplayOut, char16_t>(out, u',');
            first = false;
            WriteDisplay(out, p);
        }
        PutUnit<DisplayOut, char16_t>(out, u'}');
        return;
    }
    case TJSONKind::Array: {
        PutUnit<DisplayOut, char16_t>(out, u'[');
        bool first = true;
        for (const TJSONValue* v : TJsonAccess::Elements(static_cast<const TJSONArray*>(node))) {
            if (!first) PutUnit<DisplayOut, char16_t>(out, u',');
            first = false;
            WriteDisplay(out, v);
        }
        PutUnit<DisplayOut, char16_t>(out, u']');
        return;
    }
    }
}

} // namespace

int32_t TJSONAncestor::EstimatedByteSize() const {
    const int64_t n = Estimate(this);
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

int32_t TJSONAncestor::ToBytes(TBytes& Data, int32_t Offset) const {
    if (Offset < 0 || static_cast<size_t>(Offset) > Data.size()) rtl::RaiseArgumentOutOfRange();
    // The result is a 32-bit offset: bytes from index 2^31 up are out of range like the end.
    const size_t room = Data.size() < size_t{INT32_MAX} ? Data.size() : size_t{INT32_MAX};
    FixedBytes out(Data.data() + Offset, Data.data() + room);
    WriteBytes(out, this);
    return static_cast<int32_t>(out.Pos() - Data.data());
}

String TJSONAncestor::ToJSON() const {
    // The byte form, written straight as UTF-16 units (it is ASCII).
    auto& out = ThreadBuffer<char16_t>();
    WriteBytes(out, this);
    return String(out.Data(), out.Size());
}

String TJSONAncestor::ToString() const {
    auto& out = ThreadBuffer<char16_t>();
    WriteDisplay(out, this);
    return String(out.Data(), out.Size());
}

} // namespace json
