// The scalars of WalkJSON: a node's typed reads, or the same reads of a document's entry.
#include "json/JsonWalk.h"

#include "json/JsonExceptions.h"
#include "json/JsonMessages.h"
#include "rtl/Format.h"

namespace json {

namespace {

// Typed reads of a scalar check FKind first, then branch on FNode: a set pointer reads through the
// node, a null one reads entry FEntry of FDoc. A kind that does not fit ends in RaiseNotA, whose
// message takes the class name found here and the type asked for.
const char16_t* ClassNameOf(TJSONKind kind) noexcept {
    switch (kind) {
    case TJSONKind::PlainString: return u"TJSONString";
    case TJSONKind::Number: return u"TJSONNumber";
    case TJSONKind::Bool: return u"TJSONBool";
    case TJSONKind::True: return u"TJSONTrue";
    case TJSONKind::False: return u"TJSONFalse";
    // Null lands here; WalkNode hands over no container as a scalar.
    default: return u"TJSONNull";
    }
}

} // namespace

void TJSONScalar::RaiseNotA(const char16_t* type) const {
    // AsInt on a string passes TJSONString and Integer, in that order.
    throw EJSONException(rtl::Format(SCannotConvertJSONValueToType, {ClassNameOf(FKind), type}));
}

double TJSONScalar::AsDouble() const {
    // Must precede the cast below, since static_cast does not check the node's class.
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
        // FKind Bool does not tell true from false, so the document branch asks the entry's own
        // kind.
        return FNode != nullptr ? static_cast<const TJSONBool*>(FNode)->AsBoolean()
                                : FDoc->Kind(FEntry) == detail::TJSONEntryKind::True;
    // RaiseNotA is [[noreturn]], so this path needs no return value.
    default: RaiseNotA(u"Boolean");
    }
}

} // namespace json
