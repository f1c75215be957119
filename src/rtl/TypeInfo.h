// Type descriptions: what the typed accessors know about a C++ type, worked out at compile time.
//
// TypeInfoOf<T>() gives one description per type, at one address for the whole program, so that
// a description can be recognised by identity (the date types are). The C++ types map as follows:
//
//   int8_t ShortInt, uint8_t Byte, int16_t SmallInt, uint16_t Word,    tkInteger, by width
//   int32_t Integer, uint32_t Cardinal
//   int64_t Int64, uint64_t UInt64                                      tkInt64, with the range
//   char16_t Char                                                       tkWChar
//   bool Boolean                                                        tkEnumeration
//   other enumerations (their unqualified name)                         tkEnumeration
//   float Single, double Double, long double Extended                   tkFloat
//   Currency                                                            tkFloat, ftCurr
//   TDateTime, TDate, TTime                                             tkFloat, ftDouble
//   String string, std::string UTF8String                               tkUString, tkLString
//   pointers to TObject's descendants (the class name, "TJSONArray")   tkClass
//   anything else (its unqualified name; char, wchar_t, char8_t and     tkUnknown
//   char32_t included)
//
// Integer types of the same width and signedness share a name (long long is an Int64). The name
// of an enumeration or class comes from the compiler's spelling of the type, without namespaces;
// a program can give a type another name by specialising TTypeName.
#pragma once

#include "rtl/Strings.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace rtl {

class TObject;
class Currency;
class TDateTime;
class TDate;
class TTime;

enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString,
    tkClassRef,
    tkPointer,
    tkProcedure
};

// The width of a tkInteger type.
enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };

// The kind of a tkFloat type.
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    TOrdType OrdType = otSLong;      // tkInteger only
    TFloatType FloatType = ftDouble; // tkFloat only
    // tkInt64 only. An unsigned type has the minimum 0 and the maximum -1 (all bits set), so the
    // minimum read as signed is greater than the maximum read the same way.
    int64_t MinInt64Value = 0;
    int64_t MaxInt64Value = 0;
    String Name;
};

// The name of T in descriptions and messages; specialise to rename a type.
template <class T> struct TTypeName { static String Get(); };

template <class T> const TTypeInfo* TypeInfoOf();

// ---------------------------------------------------------------------------------------------
// Implementation.
// ---------------------------------------------------------------------------------------------
namespace detail {

// The compiler's spelling of T, taken from the signature of this function ("... [with T =
// json::TJSONArray]" or "... [T = json::TJSONArray]").
template <class T> constexpr std::string_view RawTypeName() {
    return __PRETTY_FUNCTION__; // GCC and clang both name T in it
}

// The spelling cut out of the signature, without namespaces, a trailing '*' or a leading const.
String TypeNameFromSignature(std::string_view signature);

template <class T>
inline constexpr bool IsClassPointer =
    std::is_pointer_v<T>&& std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
inline constexpr bool IsPlainInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

template <class T> String BuiltinName() {
    if constexpr (std::is_same_v<T, bool>)
        return u"Boolean";
    else if constexpr (std::is_same_v<T, char16_t>)
        return u"Char";
    else if constexpr (std::is_same_v<T, float>)
        return u"Single";
    else if constexpr (std::is_same_v<T, double>)
        return u"Double";
    else if constexpr (std::is_same_v<T, long double>)
        return u"Extended";
    else if constexpr (std::is_same_v<T, Currency>)
        return u"Currency";
    else if constexpr (std::is_same_v<T, TDateTime>)
        return u"TDateTime";
    else if constexpr (std::is_same_v<T, TDate>)
        return u"TDate";
    else if constexpr (std::is_same_v<T, TTime>)
        return u"TTime";
    else if constexpr (std::is_same_v<T, String>)
        return u"string";
    else if constexpr (std::is_same_v<T, std::string>)
        return u"UTF8String";
    else if constexpr (IsPlainInteger<T>) {
        constexpr bool s = std::is_signed_v<T>;
        switch (sizeof(T)) {
        case 1: return s ? u"ShortInt" : u"Byte";
        case 2: return s ? u"SmallInt" : u"Word";
        case 4: return s ? u"Integer" : u"Cardinal";
        default: return s ? u"Int64" : u"UInt64";
        }
    } else {
        return TypeNameFromSignature(RawTypeName<T>());
    }
}

template <class T> TTypeInfo MakeTypeInfo() {
    TTypeInfo info;
    info.Name = TTypeName<T>::Get();
    if constexpr (std::is_same_v<T, bool> || std::is_enum_v<T>) {
        info.Kind = tkEnumeration;
    } else if constexpr (std::is_same_v<T, char16_t>) {
        info.Kind = tkWChar;
    } else if constexpr (IsPlainInteger<T> && sizeof(T) <= 4) {
        info.Kind = tkInteger;
        constexpr bool s = std::is_signed_v<T>;
        info.OrdType = sizeof(T) == 1   ? (s ? otSByte : otUByte)
                       : sizeof(T) == 2 ? (s ? otSWord : otUWord)
                                        : (s ? otSLong : otULong);
    } else if constexpr (IsPlainInteger<T> && sizeof(T) == 8) {
        info.Kind = tkInt64;
        info.MinInt64Value = static_cast<int64_t>(std::numeric_limits<T>::min());
        info.MaxInt64Value = static_cast<int64_t>(std::numeric_limits<T>::max());
    } else if constexpr (std::is_same_v<T, float>) {
        info.Kind = tkFloat, info.FloatType = ftSingle;
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, TDateTime> ||
                         std::is_same_v<T, TDate> || std::is_same_v<T, TTime>) {
        info.Kind = tkFloat, info.FloatType = ftDouble;
    } else if constexpr (std::is_same_v<T, long double>) {
        info.Kind = tkFloat, info.FloatType = ftExtended;
    } else if constexpr (std::is_same_v<T, Currency>) {
        info.Kind = tkFloat, info.FloatType = ftCurr;
    } else if constexpr (std::is_same_v<T, String>) {
        info.Kind = tkUString;
    } else if constexpr (std::is_same_v<T, std::string>) {
        info.Kind = tkLString;
    } else if constexpr (IsClassPointer<T>) {
        info.Kind = tkClass;
    }
    return info;
}

} // namespace detail

template <class T> String TTypeName<T>::Get() { return detail::BuiltinName<T>(); }

namespace detail {
template <class T> const TTypeInfo* TypeInfoStorage() {
    static const TTypeInfo info = MakeTypeInfo<T>();
    return &info;
}
} // namespace detail

template <class T> const TTypeInfo* TypeInfoOf() { return detail::TypeInfoStorage<std::remove_cv_t<T>>(); }

} // namespace rtl
