// Text forms of a node: the display form (ToString), the byte form (ToBytes, EstimatedByteSize)
// and the JSON text form (ToJSON), whole, in parts to a sink, or as UTF-8.
//
// One recursive walk per form, dispatching on the node's kind with a switch (no virtual call per
// node), writing straight into its output. ToJSON and ToString first measure the exact length of
// their text (a walk that only sums), make the result at that length and write the text into it
// once: no growing, no buffer copied at the end. The streamed forms write into a small buffer
// that goes to the sink whenever it is full. Texts are escaped and encoded by the pieces in
// detail/JsonWriters.h, which the writers of a parsed document's compact form share.
#include "json/JsonValue.h"
#include "json/detail/JsonAccess.h"
#include "json/detail/JsonDocumentWriter.h"
#include "json/detail/JsonWriters.h"

#include <climits>
#include <cstring>
#include <memory>

namespace json {

using detail::TJsonAccess;

namespace {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Lengths
// ---------------------------------------------------------------------------------------------

// A container whose children are still entries of its parsed document: that document (pinned
// for the caller) and the container's entry, which the document's own writers then write whole.
// Empty for any other container.
template <class C> inline TJSONDocumentRef LazyDocument(const C* container, uint32_t& entry) {
    if (TJsonAccess::LazyFlag(container).load(std::memory_order_acquire) == 0) [[likely]]
        return TJSONDocumentRef();
    return PinLazyDocument(container, entry);
}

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
        return text.Visit([](const auto* p, size_t n) { return QuotedTextLength<M>(p, n); });
    }
    case TJSONKind::Number:
        return TJsonAccess::Text(static_cast<const TJSONString*>(node)).Visit([](const auto* p, size_t n) {
            return NumberTextLength<M>(p, n);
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
        const auto* object = static_cast<const TJSONObject*>(node);
        uint32_t entry;
        if (const TJSONDocumentRef doc = LazyDocument(object, entry))
            return DocumentTextLength<M>(*doc, entry);
        const auto& members = TJsonAccess::Members(object);
        if (members.Count() == 0) return 2;
        int64_t sum = 1;
        for (const TJSONPair* p : members) sum += TextLength<M>(p) + 1;
        return sum;
    }
    case TJSONKind::Array: {
        const auto* array = static_cast<const TJSONArray*>(node);
        uint32_t entry;
        if (const TJSONDocumentRef doc = LazyDocument(array, entry))
            return DocumentTextLength<M>(*doc, entry);
        const auto& elements = TJsonAccess::Elements(array);
        if (elements.Count() == 0) return 2;
        int64_t sum = 1;
        for (const TJSONValue* v : elements) sum += TextLength<M>(v) + 1;
        return sum;
    }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The byte form and the JSON text form
// ---------------------------------------------------------------------------------------------

// A string's bytes: quotation marks around its escaped text, or null for the null string.
template <class Out> inline void WriteStringBytes(Out& out, const TJSONTextBuffer& text) {
    const uint8_t* p;
    size_t n;
    if (text.InlineBytes(p, n)) {
        PutQuotedShortBytes<TJSONTextBuffer::kInline8Max>(out, p, n);
        return;
    }
    if (text.IsNull()) {
        PutChars(out, "null", 4);
        return;
    }
    text.Visit([&out](const auto* units, size_t count) { PutEscaped(out, units, count, true); });
}

template <class Out> void WriteNumberBytes(Out& out, const TJSONTextBuffer& text) {
    text.Visit([&out](const auto* p, size_t n) { PutNumberJson(out, p, n); });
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
    PutUnit(out, ':');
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
            PutChars(out, "true", 4);
        else
            PutChars(out, "false", 5);
        return;
    case TJSONKind::Null: PutChars(out, "null", 4); return;
    case TJSONKind::Pair: WritePairBytes(out, static_cast<const TJSONPair*>(node)); return;
    case TJSONKind::Object: {
        const auto* object = static_cast<const TJSONObject*>(node);
        uint32_t entry;
        if (const TJSONDocumentRef doc = LazyDocument(object, entry))
            return WriteDocumentJson(out, *doc, entry);
        const auto& members = TJsonAccess::Members(object);
        PutUnit(out, '{');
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
            if (i != 0) PutUnit(out, ',');
            WritePairBytes(out, pair);
        }
        PutUnit(out, '}');
        return;
    }
    case TJSONKind::Array: {
        const auto* array = static_cast<const TJSONArray*>(node);
        uint32_t entry;
        if (const TJSONDocumentRef doc = LazyDocument(array, entry))
            return WriteDocumentJson(out, *doc, entry);
        const auto& elements = TJsonAccess::Elements(array);
        PutUnit(out, '[');
        for (int32_t i = 0, n = elements.Count(); i < n; ++i) {
            if (i + 2 < n) __builtin_prefetch(elements[i + 2]);
            if (i != 0) PutUnit(out, ',');
            WriteBytes(out, elements[i]);
        }
        PutUnit(out, ']');
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// The display form
// ---------------------------------------------------------------------------------------------

template <class Out> void WriteDisplay(Out& out, const TJSONAncestor* node) {
    switch (node->Kind()) {
    case TJSONKind::PlainString: {
        const TJSONTextBuffer& text = TJsonAccess::Text(static_cast<const TJSONString*>(node));
        if (text.IsNull()) return;
        text.Visit([&out](const auto* p, size_t n) { PutDisplayText(out, p, n, true); });
        return;
    }
    case TJSONKind::Number:
        TJsonAccess::Text(static_cast<const TJSONString*>(node)).Visit([&out](const auto* p, size_t n) {
            PutDisplayText(out, p, n, false);
        });
        return;
    case TJSONKind::Bool:
    case TJSONKind::True:
    case TJSONKind::False:
        if (TJsonAccess::BoolValue(static_cast<const TJSONBool*>(node)))
            PutChars(out, "true", 4);
        else
            PutChars(out, "false", 5);
        return;
    case TJSONKind::Null: PutChars(out, "null", 4); return;
    case TJSONKind::Pair: {
        const auto* pair = static_cast<const TJSONPair*>(node);
        if (!IsComplete(pair)) return;
        WriteDisplay(out, pair->JsonString());
        PutUnit(out, ':');
        WriteDisplay(out, pair->JsonValue());
        return;
    }
    case TJSONKind::Object: {
        const auto* object = static_cast<const TJSONObject*>(node);
        uint32_t entry;
        if (const TJSONDocumentRef doc = LazyDocument(object, entry))
            return WriteDocumentDisplay(out, *doc, entry);
        PutUnit(out, '{');
        bool first = true;
        for (const TJSONPair* p : TJsonAccess::Members(object)) {
            if (!first) PutUnit(out, ',');
            first = false;
            WriteDisplay(out, p);
        }
        PutUnit(out, '}');
        return;
    }
    case TJSONKind::Array: {
        const auto* array = static_cast<const TJSONArray*>(node);
        uint32_t entry;
        if (const TJSONDocumentRef doc = LazyDocument(array, entry))
            return WriteDocumentDisplay(out, *doc, entry);
        PutUnit(out, '[');
        bool first = true;
        for (const TJSONValue* v : TJsonAccess::Elements(array)) {
            if (!first) PutUnit(out, ',');
            first = false;
            WriteDisplay(out, v);
        }
        PutUnit(out, ']');
        return;
    }
    }
}

// Entries from which a document's text is taken to be long: at least two units an entry, beyond
// what the writers' buffer holds.
constexpr uint32_t kLongDocumentEntries = uint32_t{1} << 20;

// A form written whole into its result (see TResultOutput).
template <TMeasure M> String WholeText(const TJSONAncestor* root) {
    TResultOutput out([](const void* node) { return TextLength<M>(static_cast<const TJSONAncestor*>(node)); },
                      root);
    // A long text of a parsed document: measuring its entries is one quick pass, so it is
    // measured first and written straight into its result, without a buffer to copy.
    uint32_t entry;
    TJSONDocumentRef doc;
    if (root->Kind() == TJSONKind::Object)
        doc = LazyDocument(static_cast<const TJSONObject*>(root), entry);
    else if (root->Kind() == TJSONKind::Array)
        doc = LazyDocument(static_cast<const TJSONArray*>(root), entry);
    if (doc && doc->Next(entry) - entry > kLongDocumentEntries)
        out.IntoResult(static_cast<size_t>(DocumentTextLength<M>(*doc, entry)));
    if constexpr (M == TMeasure::JsonForm)
        WriteBytes(out, root);
    else
        WriteDisplay(out, root);
    return out.Take();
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
    TFixedOutput<uint8_t> out(Data.data() + Offset, Data.data() + room);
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

String TJSONAncestor::ToJSON() const { return WholeText<TMeasure::JsonForm>(this); }

String TJSONAncestor::ToString() const { return WholeText<TMeasure::DisplayForm>(this); }

void TJSONAncestor::WriteJSON(const TTextSink& Sink) const {
    TSinkOutput<char16_t, TTextSink> out(Sink);
    WriteBytes(out, this);
    out.Flush();
}

void TJSONAncestor::WriteString(const TTextSink& Sink) const {
    TSinkOutput<char16_t, TTextSink> out(Sink);
    WriteDisplay(out, this);
    out.Flush();
}

void TJSONAncestor::WriteJSONUtf8(const TByteSink& Sink) const {
    TSinkOutput<uint8_t, TByteSink> out(Sink);
    WriteBytes(out, this);
    out.Flush();
}

void TJSONAncestor::WriteStringUtf8(const TByteSink& Sink) const {
    TSinkOutput<uint8_t, TByteSink> out(Sink);
    WriteDisplay(out, this);
    out.Flush();
}

} // namespace json
