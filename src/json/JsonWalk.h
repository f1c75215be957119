// A const walk over a value and everything it holds that makes no node: WalkJSON.
//
// A parsed object or array keeps its compact document until its children are first accessed
// (detail/JsonDocument.h); reading every value through the nodes makes them all. WalkJSON reads
// a container still held by its document straight from the entries, and a container whose
// children are made from its nodes, so a tree of both kinds is walked in one pass with the same
// visits. The scalars come as TJSONScalar, whose typed reads give exactly what the node's give.
#pragma once

#include "json/JsonValue.h"
#include "json/detail/JsonDocument.h"

#include <cstdint>

namespace json {

// A scalar seen during a walk: a string, number, boolean or null, read-only. It is valid while
// the visitor's call that receives it lasts.
class TJSONScalar {
public:
    // PlainString, Number, Bool (parsed with UseBool), True, False or Null: the class the node
    // of this value has or would have.
    TJSONKind Kind() const noexcept { return FKind; }
    // A number: as TJSONNumber::AsDouble, AsInt and AsInt64 of its node (the same code on the
    // same stored text). Any other kind raises EJSONException.
    double AsDouble() const;
    int32_t AsInt() const;
    int64_t AsInt64() const;
    // True or false: the value (TJSONBool::AsBoolean). Any other kind raises EJSONException.
    bool AsBoolean() const;
    // A string or number: its stored text without a copy (TJSONString::TextView); empty for the
    // other kinds. Valid as long as the scalar.
    TJSONTextView TextView() const noexcept {
        if (FKind != TJSONKind::PlainString && FKind != TJSONKind::Number) return TJSONTextView();
        return FNode != nullptr ? static_cast<const TJSONString*>(FNode)->TextView() : FDoc->Text(FEntry);
    }

    // For the walk: a scalar node, or the scalar entry of a document.
    explicit TJSONScalar(const TJSONValue& node) noexcept : FNode(&node), FKind(node.Kind()) {}
    TJSONScalar(const detail::TJSONDocument& doc, uint32_t entry) noexcept
        : FDoc(&doc), FEntry(entry), FKind(EntryKind(doc.Entry(entry))) {}

private:
    static TJSONKind EntryKind(const detail::TJSONEntry& e) noexcept {
        switch (e.Kind()) {
        case detail::TJSONEntryKind::String: return TJSONKind::PlainString;
        case detail::TJSONEntryKind::Number: return TJSONKind::Number;
        case detail::TJSONEntryKind::True: return e.IsBoolClass() ? TJSONKind::Bool : TJSONKind::True;
        case detail::TJSONEntryKind::False: return e.IsBoolClass() ? TJSONKind::Bool : TJSONKind::False;
        default: return TJSONKind::Null; // a walk hands no container as a scalar
        }
    }
    [[noreturn]] void RaiseNotA(const char16_t* type) const;

    const TJSONValue* FNode = nullptr;
    const detail::TJSONDocument* FDoc = nullptr;
    uint32_t FEntry = 0;
    TJSONKind FKind;
};

namespace detail {

template <class Visitor> uint32_t WalkEntries(const TJSONDocument& doc, uint32_t i, Visitor& v) {
    const TJSONEntry& e = doc.Entry(i);
    switch (e.Kind()) {
    case TJSONEntryKind::Object: {
        v.BeginObject(static_cast<int32_t>(e.Count()));
        uint32_t at = i + 1;
        for (uint32_t k = 0, n = e.Count(); k < n; ++k) {
            v.Name(doc.Text(at));
            at = WalkEntries(doc, at + 1, v);
        }
        v.EndObject();
        return e.End();
    }
    case TJSONEntryKind::Array: {
        v.BeginArray(static_cast<int32_t>(e.Count()));
        uint32_t at = i + 1;
        for (uint32_t k = 0, n = e.Count(); k < n; ++k) at = WalkEntries(doc, at, v);
        v.EndArray();
        return e.End();
    }
    default: v.Scalar(TJSONScalar(doc, i)); return i + 1;
    }
}

template <class Visitor> void WalkNode(const TJSONValue& node, Visitor& v) {
    const TJSONKind kind = node.Kind();
    if (kind != TJSONKind::Object && kind != TJSONKind::Array) {
        v.Scalar(TJSONScalar(node));
        return;
    }
    // A container still held by its document: its whole subtree from the entries, the document
    // pinned meanwhile (another reader may make the container's children and drop its reference).
    uint32_t entry;
    if (const TJSONDocumentRef doc = PinLazyDocument(&node, entry)) {
        WalkEntries(*doc, entry, v);
        return;
    }
    if (kind == TJSONKind::Object) {
        const auto& object = static_cast<const TJSONObject&>(node);
        v.BeginObject(object.Count());
        for (const TJSONPair* p : object) {
            v.Name(p->JsonString()->TextView());
            WalkNode(*p->JsonValue(), v);
        }
        v.EndObject();
    } else {
        const auto& array = static_cast<const TJSONArray&>(node);
        v.BeginArray(array.Count());
        for (const TJSONValue* e : array) WalkNode(*e, v);
        v.EndArray();
    }
}

} // namespace detail

// Visits Root and every value it holds, in document order, without making a node:
//   Visitor.BeginObject(int32_t Count), then per member Visitor.Name(const TJSONTextView&) and
//   the member's value, then Visitor.EndObject();
//   Visitor.BeginArray(int32_t Count), the elements, Visitor.EndArray();
//   Visitor.Scalar(const TJSONScalar&) for every other value.
// The visits are those of a walk over the nodes (begin() of each container), whichever parts of
// the tree are made. Safe alongside other const readers of the same tree; an exception from the
// visitor ends the walk and passes on.
template <class Visitor> void WalkJSON(const TJSONValue& Root, Visitor& V) { detail::WalkNode(Root, V); }

} // namespace json
