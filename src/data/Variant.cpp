// The text form of a variant.
#include "data/Variant.h"

#include "data/detail/ValueText.h"
#include "rtl/IntConv.h"

namespace data {

String VarToStr(const TVariant& value) {
    switch (value.VarType()) {
    case TVarType::Null: return String();
    case TVarType::Text: return value.AsString();
    case TVarType::Integer: return rtl::IntToStr(value.AsInteger());
    // A single has its own conversion because widening would show extra digits: 0.1 held as a
    // float is 0.10000000149011612 as a double.
    case TVarType::Single: return detail::SingleText(value.AsSingle());
    case TVarType::Double: return detail::FloatText(value.AsDouble());
    case TVarType::Boolean: return value.AsBoolean() ? u"True" : u"False";
    case TVarType::DateTime: return detail::DateTimeText(value.AsDateTime());
    // The invariant settings keep the decimal separator independent of the machine's locale.
    case TVarType::Currency: return rtl::CurrToStr(value.AsCurrency(), rtl::TFormatSettings::Invariant());
    }
    // The switch has no default label, so a compiler can warn when a new TVarType has no case.
    return String();
}

String VarTypeName(TVarType type) {
    switch (type) {
    case TVarType::Null: return u"Null";
    case TVarType::Text: return u"Text";
    case TVarType::Integer: return u"Integer";
    case TVarType::Single: return u"Single";
    case TVarType::Double: return u"Double";
    case TVarType::Boolean: return u"Boolean";
    // This name differs from the enumerator, DateTime, so it cannot be used to map text back to
    // the enumeration by spelling.
    case TVarType::DateTime: return u"Date";
    case TVarType::Currency: return u"Currency";
    }
    return u"Unknown";
}

} // namespace data
