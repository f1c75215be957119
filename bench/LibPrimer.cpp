// This project's library behind the benchmark interface, through its public API only.
#include "BenchLibrary.h"
#include "json/JsonValue.h"
#include "json/JsonWalk.h"
#include "json/detail/JsonNodePool.h"

#include <climits>
#include <stdexcept>

namespace bench {
namespace {

using json::TJSONArray;
using json::TJSONKind;
using json::TJSONObject;
using json::TJSONPair;
using json::TJSONValue;

// Value() of every scalar, the name of every member, and every container's entries in order.
void WalkValue(const TJSONValue* v, WalkTally& t) {
    // Kind() decides which static_cast is valid, so each cast must stay under its own case. The
    // default case takes numbers, booleans and null along with strings: the length of their
    // Value() goes into textUnits and numberSum is left alone, so this tally differs from that of
    // the typed walks.
    switch (v->Kind()) {
    case TJSONKind::Object:
        ++t.objects;
        for (const TJSONPair* p : *static_cast<const TJSONObject*>(v)) {
            ++t.members;
            t.textUnits += p->JsonString()->Value().size();
            WalkValue(p->JsonValue(), t);
        }
        break;
    case TJSONKind::Array:
        ++t.arrays;
        for (const TJSONValue* e : *static_cast<const TJSONArray*>(v)) WalkValue(e, t);
        break;
    default:
        ++t.scalars;
        t.textUnits += v->Value().size();
        break;
    }
}

// The typed reads: every number as an integer (AsInt64) when its text is one that fits, else as
// a double (AsDouble); every text, member names included, as a view of the stored units.
bool IsInt64Text(const json::TJSONTextView& t) {
    // Eighteen characters hold at most 999999999999999999, below the int64 maximum of
    // 9223372036854775807, so length alone rules out overflow. A 19-digit number goes to AsDouble
    // even if it would fit.
    if (t.empty() || t.size() > 18) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        // A minus sign passes only in first place. A point or an exponent fails the test, so "-42"
        // is read as an integer while "1.5" and "1e3" are read as doubles. The text must already
        // be a JSON number, since a lone "-" would pass too.
        if ((c < u'0' || c > u'9') && !(i == 0 && c == u'-')) return false;
    }
    return true;
}

// Reads the tree by following node pointers, recursing once per nesting level. Its choices for
// each kind match those of TypedVisitor, so a change to one needs the same change in the other for
// their tallies to stay comparable.
void WalkTypedValue(const TJSONValue* v, WalkTally& t) {
    switch (v->Kind()) {
    case TJSONKind::Object:
        ++t.objects;
        for (const TJSONPair* p : *static_cast<const TJSONObject*>(v)) {
            ++t.members;
            t.textUnits += p->JsonString()->TextView().size();
            WalkTypedValue(p->JsonValue(), t);
        }
        break;
    case TJSONKind::Array:
        ++t.arrays;
        for (const TJSONValue* e : *static_cast<const TJSONArray*>(v)) WalkTypedValue(e, t);
        break;
    case TJSONKind::Number: {
        ++t.scalars;
        const auto* n = static_cast<const json::TJSONNumber*>(v);
        if (IsInt64Text(n->TextView()))
            t.numberSum += static_cast<double>(n->AsInt64());
        else
            t.numberSum += n->AsDouble();
        break;
    }
    case TJSONKind::PlainString:
        ++t.scalars;
        t.textUnits += static_cast<const json::TJSONString*>(v)->TextView().size();
        break;
    // All three kinds are read through TJSONBool, so the value comes from AsBoolean() and not from
    // the kind.
    case TJSONKind::Bool:
    case TJSONKind::True:
    case TJSONKind::False:
        ++t.scalars;
        t.numberSum += static_cast<const json::TJSONBool*>(v)->AsBoolean() ? 1 : 0;
        break;
    default: // null
        ++t.scalars;
        break;
    }
}

// The same reads through WalkJSON: containers still held by the parsed document are read from
// its entries, and no node is made.
struct TypedVisitor {
    // Refers to the caller's tally, which the callbacks update directly; the visitor must not
    // outlive it.
    WalkTally& t;
    void BeginObject(int32_t) { ++t.objects; }
    void EndObject() {}
    void BeginArray(int32_t) { ++t.arrays; }
    void EndArray() {}
    // A member is counted when its name arrives, because its value comes in a separate callback.
    void Name(const json::TJSONTextView& name) {
        ++t.members;
        t.textUnits += name.size();
    }
    void Scalar(const json::TJSONScalar& s) {
        ++t.scalars;
        switch (s.Kind()) {
        case TJSONKind::Number:
            if (IsInt64Text(s.TextView()))
                t.numberSum += static_cast<double>(s.AsInt64());
            else
                t.numberSum += s.AsDouble();
            break;
        case TJSONKind::PlainString: t.textUnits += s.TextView().size(); break;
        case TJSONKind::Bool:
        case TJSONKind::True:
        case TJSONKind::False: t.numberSum += s.AsBoolean() ? 1 : 0; break;
        default: break; // null
        }
    }
};

class Primer final : public BenchLibrary {
public:
    std::string Name() const override { return "json-primer"; }

    bool Parse(const Bytes& input) override {
        // The count is passed as int32_t, so a larger size would not survive the cast below. The
        // check runs before tree_ is touched, so a throw leaves the previous tree in place.
        if (input.size() > INT_MAX) throw std::length_error("input too large for the library");
        // The new tree is built before reset() frees the old one, so both exist for a while unless
        // DropTree was called first. A null result means the parse failed.
        tree_.reset(TJSONObject::ParseJSONValue(input, 0, static_cast<int32_t>(input.size()),
                                                TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
        return tree_ != nullptr;
    }
    void DropTree() override { tree_.reset(); }

    int WriterCount() const override { return 2; }
    std::string WriterName(int form) const override { return form == 0 ? "ToJSON" : "ToString"; }
    // Needs a tree from a successful Parse, as tree_ is dereferenced unchecked. Form 0 selects
    // ToJSON and any other value ToString.
    size_t Write(int form) override {
        out_ = form == 0 ? tree_->ToJSON() : tree_->ToString();
        // The text is held in 16-bit units, so the size is converted to bytes: 10 units give 20.
        return out_.size() * sizeof(char16_t);
    }
    // The old text moves to a temporary that is destroyed at the end of the statement.
    void DropOutput() override { rtl::String().swap(out_); }

    void Walk(WalkTally& tally) const override { WalkValue(tree_.get(), tally); }
    void WalkTyped(WalkTally& tally) const override {
        // Binds the visitor to the caller's tally, so nothing has to be copied back after the
        // walk.
        TypedVisitor v{tally};
        json::WalkJSON(*tree_, v);
    }
    void WalkTypedNodes(WalkTally& tally) const override { WalkTypedValue(tree_.get(), tally); }

private:
    std::unique_ptr<TJSONValue> tree_;
    rtl::String out_;
};

} // namespace

std::unique_ptr<BenchLibrary> MakePrimer() { return std::make_unique<Primer>(); }

size_t PrimerPoolSlabBytes() { return json::detail::NodePoolSlabBytes(); }

} // namespace bench
