// Typed access: the target categories, ConvertTextTo and each class's ConvertTo.
#include "json/JsonTypedAccess.h"

#include "json/JsonMessages.h"
#include "json/JsonNumber.h"
#include "rtl/BoolConv.h"
#include "rtl/Currency.h"
#include "rtl/FloatConv.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "rtl/Iso8601.h"

namespace json {

namespace {

// Sorts a requested type's description into a target category and converts a node's value to it as
// a generic rtl::TValue. TargetCategory makes the choice, and both ConvertTextTo and the ConvertTo
// of each node class switch on it. Strings and numbers pass their stored text to ConvertTextTo,
// while booleans and nulls mostly give their results directly. Failure has two forms: false means
// the category cannot be given, which ValueAs turns into an EJSONException, while text that cannot
// be read raises the reader's own error.
bool IsBooleanName(StringView name) {
    String lower(name);
    // Only A to Z are folded, on a private copy, so "Boolean" and "BOOL" match whatever the
    // locale, while "LongBool" does not.
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return lower == u"boolean" || lower == u"bool";
}

// Compares descriptions by address, because the date-time types share their kind and float type
// with a plain double.
bool IsDateTimeInfo(const rtl::TTypeInfo* info) {
    return info == rtl::TypeInfoOf<rtl::TDateTime>() || info == rtl::TypeInfoOf<rtl::TDate>() ||
           info == rtl::TypeInfoOf<rtl::TTime>();
}

} // namespace

// ATypeInfo is dereferenced at once, so it must not be null.
TJSONTargetCategory TargetCategory(const rtl::TTypeInfo* ATypeInfo) {
    using C = TJSONTargetCategory;
    switch (ATypeInfo->Kind) {
    case rtl::tkInteger:
        switch (ATypeInfo->OrdType) {
        case rtl::otSLong: return C::Int32;
        case rtl::otULong: return C::UInt32;
        // The 8 and 16 bit widths share one category; ConvertTextTo looks at OrdType again to pick
        // their bounds.
        default: return C::SmallInteger;
        }
    // The bounds are compared as signed numbers: an unsigned range of 0 to 2^64-1 reads as 0 and
    // -1, so a minimum above the maximum marks the unsigned type.
    case rtl::tkInt64: return ATypeInfo->MinInt64Value > ATypeInfo->MaxInt64Value ? C::UInt64 : C::Int64;
    case rtl::tkChar:
    case rtl::tkWChar: return C::Character;
    case rtl::tkEnumeration: return IsBooleanName(ATypeInfo->Name) ? C::Boolean : C::OtherEnumeration;
    case rtl::tkFloat:
        if (ATypeInfo->FloatType == rtl::ftCurr) return C::Currency;
        if (ATypeInfo->FloatType == rtl::ftDouble && IsDateTimeInfo(ATypeInfo)) return C::DateTime;
        return C::PlainFloat;
    case rtl::tkString:
    case rtl::tkLString:
    case rtl::tkWString:
    case rtl::tkUString: return C::Text;
    case rtl::tkClass: return C::Class;
    default: return C::Unsupported;
    }
}

bool ConvertTextTo(StringView AText, const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) {
    return ConvertTextTo(AText, ATypeInfo, AValue, rtl::FormatSettings());
}

bool ConvertTextTo(StringView AText, const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue,
                   const rtl::TFormatSettings& ABooleanFormat) {
    using C = TJSONTargetCategory;
    // Cleared first, so a false return or a raised error doesn't leave an earlier result behind.
    AValue = rtl::TValue();
    switch (TargetCategory(ATypeInfo)) {
    case C::SmallInteger: {
        const int32_t v = rtl::StrToInt(AText);
        // These bounds serve the signed 8 bit type, which falls to the default below.
        int32_t lo = -128, hi = 127;
        switch (ATypeInfo->OrdType) {
        case rtl::otUByte: lo = 0, hi = 255; break;
        case rtl::otSWord: lo = -32768, hi = 32767; break;
        case rtl::otUWord: lo = 0, hi = 65535; break;
        default: break;
        }
        // The text is read as 32 bits and narrowed only by this check: "300" for an unsigned byte
        // reads as 300, exceeds 255 and raises instead of wrapping to 44.
        if (v < lo || v > hi) rtl::RaiseInvalidInteger(AText);
        AValue = rtl::TValue::From<int64_t>(v);
        return true;
    }
    case C::Int32: AValue = rtl::TValue::From<int32_t>(rtl::StrToInt(AText)); return true;
    case C::UInt32: {
        // Read as 64 bits because the upper half of the range doesn't fit int32_t: "4294967295"
        // passes, while "-1" and "4294967296" raise.
        const int64_t v = rtl::StrToInt64(AText);
        if (v < 0 || v > 0xFFFFFFFF) rtl::RaiseInvalidInteger(AText);
        AValue = rtl::TValue::From<int64_t>(v);
        return true;
    }
    case C::Int64: AValue = rtl::TValue::From<int64_t>(rtl::StrToInt64(AText)); return true;
    case C::UInt64: AValue = rtl::TValue::From<uint64_t>(rtl::StrToUInt64(AText)); return true;
    case C::Character:
        // Counts UTF-16 units, so empty text and a character stored as a surrogate pair both
        // answer false without raising.
        if (AText.size() != 1) return false;
        AValue = rtl::TValue::From<String>(String(AText));
        return true;
    // The only target that uses ABooleanFormat; the float and currency cases use JsonNumberFormat
    // whatever the caller passes.
    case C::Boolean: AValue = rtl::TValue::From<bool>(rtl::StrToBool(AText, ABooleanFormat)); return true;
    case C::PlainFloat:
        AValue = rtl::TValue::From<long double>(rtl::StrToExtended(AText, JsonNumberFormat()));
        return true;
    case C::DateTime:
        AValue = rtl::TValue::From<double>(rtl::ISO8601ToDate(AText, true).Value());
        return true;
    case C::Currency:
        AValue = rtl::TValue::From<rtl::Currency>(rtl::StrToCurr(AText, JsonNumberFormat()));
        return true;
    case C::Text: AValue = rtl::TValue::From<String>(String(AText)); return true;
    case C::OtherEnumeration:
    case C::Class:
    case C::Unsupported: break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// ConvertTo per class
// ---------------------------------------------------------------------------------------------
bool TJSONValue::ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const {
    AValue = rtl::TValue();
    // Any class target is accepted here without checking which class it is; the pointer is stored
    // as const TJSONValue*, and fitting it to T is left to AsType in ValueAs.
    if (TargetCategory(ATypeInfo) != TJSONTargetCategory::Class) return false;
    AValue = rtl::TValue::From<const TJSONValue*>(this);
    return true;
}

bool TJSONString::ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const {
    AValue = rtl::TValue();
    switch (TargetCategory(ATypeInfo)) {
    case TJSONTargetCategory::Class: AValue = rtl::TValue::From<const TJSONValue*>(this); return true;
    case TJSONTargetCategory::Unsupported: return false;
    default: // the null string reads as ''
        // Takes the overload without a format, so a boolean target reads a numeric string in the
        // user's locale.
        return FStrBuffer.WithUnits([&](StringView text) { return ConvertTextTo(text, ATypeInfo, AValue); });
    }
}

bool TJSONNumber::ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const {
    AValue = rtl::TValue();
    switch (TargetCategory(ATypeInfo)) {
    case TJSONTargetCategory::Class: AValue = rtl::TValue::From<const TJSONValue*>(this); return true;
    case TJSONTargetCategory::Unsupported: return false;
    default:
        return FStrBuffer.WithUnits(
            [&](StringView text) { return ConvertTextTo(text, ATypeInfo, AValue, JsonNumberFormat()); });
    }
}

bool TJSONBool::ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const {
    using C = TJSONTargetCategory;
    AValue = rtl::TValue();
    switch (TargetCategory(ATypeInfo)) {
    case C::SmallInteger:
    case C::Int32:
    case C::UInt32:
    case C::Int64:
    case C::UInt64:
    case C::PlainFloat:
    case C::DateTime:
    // One int32_t of 1 or 0 serves all the numeric targets, even date-time and currency; AsType
    // then casts it to the requested type.
    case C::Currency: AValue = rtl::TValue::From<int32_t>(FValue ? 1 : 0); return true;
    case C::Boolean:
    // Other enumerations also go through ConvertTextTo, which answers false for them.
    case C::OtherEnumeration: return ConvertTextTo(FValue ? u"true" : u"false", ATypeInfo, AValue);
    case C::Text: AValue = rtl::TValue::From<String>(FValue ? u"true" : u"false"); return true;
    case C::Class: AValue = rtl::TValue::From<const TJSONValue*>(this); return true;
    case C::Character:
    case C::Unsupported: break;
    }
    return false;
}

bool TJSONNull::ConvertTo(const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue) const {
    AValue = rtl::TValue();
    switch (TargetCategory(ATypeInfo)) {
    case TJSONTargetCategory::Text: AValue = rtl::TValue::From<String>(String()); return true;
    case TJSONTargetCategory::Class: AValue = rtl::TValue::From<const TJSONValue*>(this); return true;
    // Numbers, booleans and characters have no null form, so ValueAs<int32_t> on a null node
    // raises and TryGetPathValue answers false.
    default: return false;
    }
}

namespace detail {

// Raised by ValueAs when ConvertTo answers false; the message names the node's class first, then
// the requested type.
void RaiseConversionNotSupported(const TJSONValue* AValue, const rtl::TTypeInfo* ATypeInfo) {
    throw EJSONException(rtl::Format(SCannotConvertJSONValueToType, {AValue->ClassName(), ATypeInfo->Name}));
}

// Used by GetPathValue when the path leads to no node; TryGetPathValue answers false in that case.
void RaiseValueNotFound(StringView APath) { throw EJSONException(rtl::Format(SValueNotFound, {APath})); }

} // namespace detail

} // namespace json
