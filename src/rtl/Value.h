// TValue: the generic value, one value together with the description of its type, and its casts.
//
// A value is held by what it is: signed integers as int64_t, unsigned ones as uint64_t, floats
// and date-times as long double, a character as a one-character String, an object as a TObject*
// (borrowed, never destroyed by the TValue). AsType<T> casts to T:
//
//   held                      casts to
//   integer                   any integer type whose range holds the value; any float type,
//                             Currency (when in range) and the date-time types
//   float or date-time        float, double, long double, TDateTime, TDate, TTime
//   Currency                  Currency, float, double, long double
//   bool                      bool
//   String                    String, std::string (UTF-8); char16_t when exactly one code unit
//   object                    a pointer to its class or to any class it derives from (a null
//                             object casts to a null pointer of any class)
//   enumeration value         that same enumeration type
//
// Any other cast, and any cast of the empty value, raises EInvalidCast "Invalid class typecast".
#pragma once

#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/TypeInfo.h"
#include "rtl/Utf8.h"

#include <type_traits>
#include <utility>
#include <variant>

namespace rtl {

namespace detail {
template <class T>
inline constexpr bool IsDateTimeType =
    std::is_same_v<T, TDateTime> || std::is_same_v<T, TDate> || std::is_same_v<T, TTime>;
}

class TValue {
public:
    TValue() noexcept = default;

    // A value of type T, described by TypeInfoOf<T>().
    template <class T> static TValue From(const T& value);

    bool IsEmpty() const noexcept { return std::holds_alternative<std::monostate>(FData); }
    // The description of the held value's type; nullptr when empty.
    const TTypeInfo* TypeInfo() const noexcept { return FTypeInfo; }
    // The type's name; for an object, the class name of the object itself.
    String TypeName() const;

    // Casts to T (see the table above); false when the cast is not possible.
    template <class T> bool TryAsType(T& result) const;
    // As TryAsType, raising EInvalidCast "Invalid class typecast" when the cast is not possible.
    template <class T> T AsType() const;

private:
    std::variant<std::monostate, int64_t, uint64_t, bool, long double, Currency, String, TObject*> FData;
    const TTypeInfo* FTypeInfo = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Implementation.
// ---------------------------------------------------------------------------------------------
template <class T> TValue TValue::From(const T& value) {
    using U = std::remove_cv_t<T>;
    TValue v;
    v.FTypeInfo = TypeInfoOf<U>();
    if constexpr (std::is_same_v<U, bool>)
        v.FData = value;
    else if constexpr (detail::IsPlainInteger<U> && std::is_signed_v<U>)
        v.FData = static_cast<int64_t>(value);
    else if constexpr (detail::IsPlainInteger<U>)
        v.FData = static_cast<uint64_t>(value);
    else if constexpr (std::is_same_v<U, char16_t>)
        v.FData = String(1, value);
    else if constexpr (std::is_floating_point_v<U>)
        v.FData = static_cast<long double>(value);
    else if constexpr (detail::IsDateTimeType<U>)
        v.FData = static_cast<long double>(value.Value());
    else if constexpr (std::is_same_v<U, Currency>)
        v.FData = value;
    else if constexpr (std::is_same_v<U, String>)
        v.FData = value;
    else if constexpr (std::is_same_v<U, std::string>)
        v.FData = Utf8Decode(value);
    else if constexpr (detail::IsClassPointer<U>)
        v.FData = static_cast<TObject*>(const_cast<std::remove_cv_t<std::remove_pointer_t<U>>*>(value));
    else if constexpr (std::is_enum_v<U>)
        v.FData = static_cast<int64_t>(value);
    else
        static_assert(!sizeof(U), "TValue cannot hold this type");
    return v;
}

inline String TValue::TypeName() const {
    if (const auto* o = std::get_if<TObject*>(&FData); o != nullptr && *o != nullptr)
        return (*o)->ClassName();
    return FTypeInfo != nullptr ? FTypeInfo->Name : String(u"(empty)");
}

template <class T> bool TValue::TryAsType(T& result) const {
    using U = std::remove_cv_t<T>;
    // An enumeration value is held as an int64_t, but casts only to its own type.
    const bool enumeration = FTypeInfo != nullptr && FTypeInfo->Kind == tkEnumeration;
    const auto* i64 = enumeration ? nullptr : std::get_if<int64_t>(&FData);
    const auto* u64 = std::get_if<uint64_t>(&FData);
    const auto* ext = std::get_if<long double>(&FData);
    const auto* cur = std::get_if<Currency>(&FData);
    const auto* str = std::get_if<String>(&FData);
    if constexpr (std::is_same_v<U, bool>) {
        if (const auto* b = std::get_if<bool>(&FData)) return result = *b, true;
    } else if constexpr (detail::IsPlainInteger<U>) {
        if (i64 != nullptr && std::in_range<U>(*i64)) return result = static_cast<U>(*i64), true;
        if (u64 != nullptr && std::in_range<U>(*u64)) return result = static_cast<U>(*u64), true;
    } else if constexpr (std::is_same_v<U, char16_t>) {
        if (str != nullptr && str->size() == 1) return result = (*str)[0], true;
    } else if constexpr (std::is_floating_point_v<U>) {
        if (i64 != nullptr) return result = static_cast<U>(*i64), true;
        if (u64 != nullptr) return result = static_cast<U>(*u64), true;
        if (ext != nullptr) return result = static_cast<U>(*ext), true;
        if (cur != nullptr) return result = static_cast<U>(cur->ToExtended()), true;
    } else if constexpr (detail::IsDateTimeType<U>) {
        if (i64 != nullptr) return result = U(static_cast<double>(*i64)), true;
        if (u64 != nullptr) return result = U(static_cast<double>(*u64)), true;
        if (ext != nullptr) return result = U(static_cast<double>(*ext)), true;
    } else if constexpr (std::is_same_v<U, Currency>) {
        if (cur != nullptr) return result = *cur, true;
        if (i64 != nullptr) return Currency::TryFromInt64(*i64, result);
        if (u64 != nullptr && std::in_range<int64_t>(*u64))
            return Currency::TryFromInt64(static_cast<int64_t>(*u64), result);
    } else if constexpr (std::is_same_v<U, String>) {
        if (str != nullptr) return result = *str, true;
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (str != nullptr) return result = Utf8Encode(*str), true;
    } else if constexpr (detail::IsClassPointer<U>) {
        if (const auto* o = std::get_if<TObject*>(&FData)) {
            if (*o == nullptr) return result = nullptr, true;
            if (auto* p = dynamic_cast<U>(*o)) return result = p, true;
        }
    } else if constexpr (std::is_enum_v<U>) {
        const auto* e = std::get_if<int64_t>(&FData);
        if (e != nullptr && FTypeInfo == TypeInfoOf<U>()) return result = static_cast<U>(*e), true;
    }
    return false;
}

template <class T> T TValue::AsType() const {
    if constexpr (std::is_default_constructible_v<T>) {
        T result{};
        if (TryAsType(result)) return result;
    }
    RaiseInvalidCast();
}

} // namespace rtl
