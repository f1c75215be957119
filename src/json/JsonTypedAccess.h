// Typed access: converting a JSON value, or the value at a path, to a C++ type.
//
// JsonValue.h includes this header at its end, so the member templates ValueAs, GetPathValue and
// TryGetPathValue can be used wherever the value classes can.
//
// The requested type T is described by rtl::TypeInfoOf<T>() (see rtl/TypeInfo.h); the library
// sorts descriptions into the target categories below, each value class converts to the
// categories it can give (ConvertTo), and the generic value it produces is cast to T (rtl/Value.h).
//
//   category          C++ types
//   SmallInteger      int8_t, uint8_t, int16_t, uint16_t
//   Int32, UInt32     int32_t, uint32_t
//   Int64, UInt64     int64_t, uint64_t
//   Character         char16_t
//   Boolean           bool (an enumeration named "boolean" or "bool" in any letter case)
//   OtherEnumeration  any other enumeration (never converted)
//   PlainFloat        float, double, long double
//   DateTime          rtl::TDateTime, rtl::TDate, rtl::TTime
//   Currency          rtl::Currency
//   Text              String, std::string (UTF-8)
//   Class             a pointer to a JSON class (TJSONValue*, TJSONArray*, ...)
//   Unsupported       anything else
//
// The null string (TJSONString made without a text) converts as the empty text: to text it gives
// the empty string, and the number categories raise their conversion error for ''.
#pragma once

#include "json/JsonExceptions.h"
#include "json/JsonValue.h"
#include "rtl/FormatSettings.h"
#include "rtl/TypeInfo.h"
#include "rtl/Value.h"

namespace json {

enum class TJSONTargetCategory : uint8_t {
    SmallInteger,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Character,
    Boolean,
    OtherEnumeration,
    PlainFloat,
    DateTime,
    Currency,
    Text,
    Class,
    Unsupported
};

TJSONTargetCategory TargetCategory(const rtl::TTypeInfo* ATypeInfo);

// The conversion of a text to a target shared by strings, numbers and booleans. Integers are read
// in decimal or hexadecimal ($, x, 0x) and checked against the width; floats and currency with
// JsonNumberFormat; a date-time as ISO 8601 in UTC; a boolean as a number in the user's locale
// or true/false in any case; a character only from exactly one code unit. Answers false for the
// categories a text cannot give (character from another length, other enumerations, classes,
// unsupported types); a text that cannot be read raises the reader's error (EConvertError,
// rtl::EDateTimeException).
bool ConvertTextTo(StringView AText, const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue);
// As above, with the number format a boolean target reads a number in: a number node's text is
// JSON and is read with JsonNumberFormat for every target, a string's text in the user's locale.
bool ConvertTextTo(StringView AText, const rtl::TTypeInfo* ATypeInfo, rtl::TValue& AValue,
                   const rtl::TFormatSettings& ABooleanFormat);

namespace detail {
// EJSONException "Conversion from %0:s to %1:s is not supported".
[[noreturn]] void RaiseConversionNotSupported(const TJSONValue* AValue, const rtl::TTypeInfo* ATypeInfo);
// EJSONException "Value '%s' not found".
[[noreturn]] void RaiseValueNotFound(StringView APath);
} // namespace detail

template <class T> T TJSONValue::ValueAs() const {
    const rtl::TTypeInfo* info = rtl::TypeInfoOf<T>();
    rtl::TValue value;
    if (!ConvertTo(info, value)) detail::RaiseConversionNotSupported(this, info);
    return value.AsType<T>();
}

template <class T> T TJSONValue::GetPathValue(StringView APath) const {
    const TJSONValue* found = ResolvePath(APath);
    if (found == nullptr) detail::RaiseValueNotFound(APath);
    return found->ValueAs<T>();
}

template <class T> bool TJSONValue::TryGetPathValue(StringView APath, T& AValue) const {
    // A malformed path raises from here: only finding and converting are reported as false.
    const TJSONValue* found = ResolvePath(APath);
    if (found == nullptr) return false;
    try {
        AValue = found->ValueAs<T>();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace json
