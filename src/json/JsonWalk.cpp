// The scalars of WalkJSON: a node's typed reads, or the same reads of a document's entry.
#include "json/JsonWalk.h"

#include "json/JsonExceptions.h"
#include "json/JsonMessages.h"
#include "rtl/Format.h"

namespace json {

namespace {

TJSONKind EntryKind(const detail::TJSONEntry& e) noexcept {
    switch (e.Kind()) {
    case detail::TJSONEntryKind::String: return TJSONKind::PlainString;
    case detail::TJSONEntryKind::Number: return TJSONKind::Number;
    case detail::TJSONEntryKind::True: return e.IsBoolClass() ? TJSONKind::Bool : TJSONKind::True;
    case detail::TJSONEntryKind::False: return e.IsBoolClass() ? TJSONKind::Bool : TJSONKind::False;
    default: return TJSONKind::Null; // a walk hands no container as a scalar
    }
}

const char16_t* ClassNameOf(TJSONKind kind) noexcept {
    switch (kind) {
    case TJSONKind::PlainString: return u"TJSONString";
    case TJSONKind::Number: return u"TJSONNumber";
    case TJSONKind::Bool: return u"TJSONBool";
    case TJSONKind::True: return u"TJSONTrue";
    case TJSONKind::False: return u"TJSONFalse";
    default: return u"TJSONNull";
    }
}

} // namespace

TJSONScalar::TJSONScalar(const detail::TJSONDocument& doc, uint32_t entry) noexcept
    : FDoc(&doc), FEntry(entry), FKind(EntryKind(doc.Entry(entry))) {}

void TJSONScalar::RaiseNotA(const char16_t* type) const {
    throw EJSONException(rtl::Format(SCannotConvertJSONValueToType, {ClassNameOf(FKind), type}));
}

double TJSONScalar::AsDouble() const {
    if (FKind != TJSONKind::Number) RaiseNotA(u"Double");
    return FNode != nullptr ? static_cast<const TJSONNumber*>(FNode)->AsDouble()
                            : detail::EntryAsDouble(*FDoc, FEntry);
}

int32_t TJSONScalar::AsInt() const {
    if (FKind != TJSONKind::Number) RaiseNotA(u"Integer");
    return FNode != nullptr ? static_cast<const TJSONNumber*>(FNode)->AsInt()
                            : detail::EntryAsInt(*FDoc, FEntry);
}

int64_t TJSONScalar::AsInt64() const {
    if (FKind != TJSONKind::Number) RaiseNotA(u"Int64");
    return FNode != nullptr ? static_cast<const TJSONNumber*>(FNode)->AsInt64()
                            : detail::EntryAsInt64(*FDoc, FEntry);
}

bool TJSONScalar::AsBoolean() const {
    switch (FKind) {
    case TJSONKind::Bool:
    case TJSONKind::True:
    case TJSONKind::False:
        return FNode != nullptr ? static_cast<const TJSONBool*>(FNode)->AsBoolean()
                                : FDoc->Kind(FEntry) == detail::TJSONEntryKind::True;
    default: RaiseNotA(u"Boolean");
    }
}

TJSONTextView TJSONScalar::TextView() const noexcept {
    if (FKind != TJSONKind::PlainString && FKind != TJSONKind::Number) return TJSONTextView();
    return FNode != nullptr ? static_cast<const TJSONString*>(FNode)->TextView() : FDoc->Text(FEntry);
}

} // namespace json
