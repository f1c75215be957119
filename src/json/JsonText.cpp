// Text forms of a node: the display form (ToString), the byte form (ToBytes, EstimatedByteSize)
// and the JSON text form (ToJSON).
//
// One recursive walk per form, dispatching on the node's kind with a switch (no virtual call per
// node), writing straight into its output: ToJSON writes the escaped bytes once into a growing
// buffer instead of building the display form and a six-bytes-per-character scratch buffer.
#include "json/JsonAccess.h"
#include "json/JsonValue.h"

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
        code['\b'] = 'b';
        code['\t'] = 't';
        code['\n'] = 'n';
        code['\f'] = 'f';
        code['\r'] = 'r';
        code['"'] = '"';
        code['/'] = '/';
        code['\\'] = '\\';
    }
};
constexpr EscapeTable kEscape;

inline uint8_t* PutUnicodeEscape(uint8_t* w, unsigned u) {
    w[0] = '\\';
    w[1] = 'u';
    w[2] = TJSONString::Hex((u >> 12) & 15);
    w[3] = TJSONString::Hex((u >> 8) & 15);
    w[4] = TJSONString::Hex((u >> 4) & 15);
    w[5] = TJSONString::Hex(u & 15);
    return w + 6;
}

// Escapes n units into w, which has room for 6 * n bytes; returns the end.
template <class Unit> uint8_t* EscapeUnits(uint8_t* w, const Unit* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const unsigned u = p[i];
        if (u < 0x100) {
            const uint8_t e = kEscape.code[u];
            if (e == 0) {
                *w++ = static_cast<uint8_t>(u);
            } else if (e != 'u') {
                w[0] = '\\';
                w[1] = e;
                w += 2;
            } else {
                w = PutUnicodeEscape(w, u);
            }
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

// A growing buffer of output units.
template <class Unit> class GrowingBuffer {
public:
    explicit GrowingBuffer(size_t initial) : FData(new Unit[initial]), FPos(FData.get()), FEnd(FPos + initial) {}
    bool HasRoom(size_t) const { return true; }
    Unit* Reserve(size_t n) {
        if (static_cast<size_t>(FEnd - FPos) < n) Grow(n);
        return FPos;
    }
    void Commit(Unit* end) { FPos = end; }
    const Unit* Data() const { return FData.get(); }
    size_t Size() const { return static_cast<size_t>(FPos - FData.get()); }

private:
    [[gnu::noinline]] void Grow(size_t n) {
        const size_t size = Size();
        size_t capacity = static_cast<size_t>(FEnd - FData.get()) * 2;
        if (capacity < size + n) capacity = size + n;
        std::unique_ptr<Unit[]> data(new Unit[capacity]);
        std::memcpy(data.get(), FData.get(), size * sizeof(Unit));
        FData = std::move(data);
        FPos = FData.get() + size;
        FEnd = FData.get() + capacity;
    }

    std::unique_ptr<Unit[]> FData;
    Unit* FPos;
    Unit* FEnd;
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

bool IsComplete(const TJSONAncestor* node) {
    if (node->Kind() != TJSONKind::Pair) return true;
    const auto* pair = static_cast<const TJSONPair*>(node);
    return pair->JsonString() != nullptr && pair->JsonValue() != nullptr;
}

// ---------------------------------------------------------------------------------------------
// The byte form
// ---------------------------------------------------------------------------------------------
template <class Out> void WriteBytes(Out& out, const TJSONAncestor* node) {
    switch (node->Kind()) {
    case TJSONKind::String: {
        const TJSONTextBuffer& text = TJsonAccess::Text(static_cast<const TJSONString*>(node));
        if (text.IsNull()) {
            PutChars<Out, uint8_t>(out, "null", 4);
            return;
        }
        text.Visit([&out](const auto* p, size_t n) {
            size_t need = 6 * n + 2;
            if (!out.HasRoom(need)) need = EscapedLength(p, n) + 2;
            uint8_t* w = out.Reserve(need);
            *w++ = '"';
            w = EscapeUnits(w, p, n);
            *w++ = '"';
            out.Commit(w);
        });
        return;
    }
    case TJSONKind::Number:
        // A number text is ASCII; anything else in it (only AddChar can put it there) is escaped
        // so that the byte form stays 7-bit.
        TJsonAccess::Text(static_cast<const TJSONString*>(node)).Visit([&out](const auto* p, size_t n) {
            bool ascii = true;
            for (size_t i = 0; i < n; ++i) ascii &= p[i] < 0x80;
            const size_t need = ascii ? n : EscapedLength(p, n);
            uint8_t* w = out.Reserve(need);
            if (ascii) {
                for (size_t i = 0; i < n; ++i) w[i] = static_cast<uint8_t>(p[i]);
                out.Commit(w + n);
            } else {
                out.Commit(EscapeUnits(w, p, n));
            }
        });
        return;
    case TJSONKind::Bool:
    case TJSONKind::True:
    case TJSONKind::False:
        if (TJsonAccess::BoolValue(static_cast<const TJSONBool*>(node))) PutChars<Out, uint8_t>(out, "true", 4);
        else PutChars<Out, uint8_t>(out, "false", 5);
        return;
    case TJSONKind::Null: PutChars<Out, uint8_t>(out, "null", 4); return;
    case TJSONKind::Pair: {
        const auto* pair = static_cast<const TJSONPair*>(node);
        if (!IsComplete(pair)) return;
        WriteBytes(out, pair->JsonString());
        PutUnit<Out, uint8_t>(out, ':');
        WriteBytes(out, pair->JsonValue());
        return;
    }
    case TJSONKind::Object: {
        PutUnit<Out, uint8_t>(out, '{');
        bool first = true;
        for (const TJSONPair* p : TJsonAccess::Members(static_cast<const TJSONObject*>(node))) {
            if (!first) PutUnit<Out, uint8_t>(out, ',');
            first = false;
            WriteBytes(out, p);
        }
        PutUnit<Out, uint8_t>(out, '}');
        return;
    }
    case TJSONKind::Array: {
        PutUnit<Out, uint8_t>(out, '[');
        bool first = true;
        for (const TJSONValue* v : TJsonAccess::Elements(static_cast<const TJSONArray*>(node))) {
            if (!first) PutUnit<Out, uint8_t>(out, ',');
            first = false;
            WriteBytes(out, v);
        }
        PutUnit<Out, uint8_t>(out, ']');
        return;
    }
    }
}

int64_t Estimate(const TJSONAncestor* node) {
    switch (node->Kind()) {
    case TJSONKind::String: {
        const TJSONTextBuffer& text = TJsonAccess::Text(static_cast<const TJSONString*>(node));
        return text.IsNull() ? 4 : 6 * static_cast<int64_t>(text.Length()) + 2;
    }
    case TJSONKind::Number:
        return static_cast<int64_t>(TJsonAccess::Text(static_cast<const TJSONString*>(node)).Length());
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
    case TJSONKind::String: {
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
        if (TJsonAccess::BoolValue(static_cast<const TJSONBool*>(node))) PutChars<DisplayOut, char16_t>(out, "true", 4);
        else PutChars<DisplayOut, char16_t>(out, "false", 5);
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
    FixedBytes out(Data.data() + Offset, Data.data() + Data.size());
    WriteBytes(out, this);
    return static_cast<int32_t>(out.Pos() - Data.data());
}

String TJSONAncestor::ToJSON() const {
    GrowingBuffer<uint8_t> out(256);
    WriteBytes(out, this);
    return String(out.Data(), out.Data() + out.Size());
}

String TJSONAncestor::ToString() const {
    DisplayOut out(256);
    WriteDisplay(out, this);
    return String(out.Data(), out.Size());
}

} // namespace json
