// TVariant: the value of a field as AsVariant gives and takes it (null, text, integer, float,
// boolean, date-time, currency), and its text form.
#pragma once

#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/Strings.h"

#include <cstdint>
#include <variant>

namespace data {

using rtl::String;
using rtl::StringView;

enum class TVarType : uint8_t { Null, Text, Integer, Single, Double, Boolean, DateTime, Currency };

class TVariant {
public:
    // The null value.
    TVariant() noexcept = default;
    TVariant(const String& value) : FValue(value) {}
    TVariant(String&& value) noexcept : FValue(std::move(value)) {}
    TVariant(const char16_t* value) : FValue(String(value)) {}
    TVariant(StringView value) : FValue(String(value)) {}
    TVariant(int32_t value) noexcept : FValue(static_cast<int64_t>(value)) {}
    TVariant(int64_t value) noexcept : FValue(value) {}
    TVariant(float value) noexcept : FValue(value) {}
    TVariant(double value) noexcept : FValue(value) {}
    TVariant(bool value) noexcept : FValue(value) {}
    TVariant(rtl::TDateTime value) noexcept : FValue(value) {}
    TVariant(rtl::Currency value) noexcept : FValue(value) {}

    static TVariant Null() noexcept { return TVariant(); }

    TVarType VarType() const noexcept { return static_cast<TVarType>(FValue.index()); }
    bool IsNull() const noexcept { return FValue.index() == 0; }

    // The held value; each requires the matching VarType.
    const String& AsString() const { return std::get<String>(FValue); }
    int64_t AsInteger() const { return std::get<int64_t>(FValue); }
    float AsSingle() const { return std::get<float>(FValue); }
    double AsDouble() const { return std::get<double>(FValue); }
    bool AsBoolean() const { return std::get<bool>(FValue); }
    rtl::TDateTime AsDateTime() const { return std::get<rtl::TDateTime>(FValue); }
    rtl::Currency AsCurrency() const { return std::get<rtl::Currency>(FValue); }

    friend bool operator==(const TVariant& a, const TVariant& b) { return a.FValue == b.FValue; }

private:
    // The order follows TVarType.
    std::variant<std::monostate, String, int64_t, float, double, bool, rtl::TDateTime, rtl::Currency> FValue;
};

// The value's text, the same on every machine: null gives the empty text; integers in decimal;
// floats as the shortest text that reads back to the same value, with "."; booleans "True" or
// "False"; date-times "YYYY-MM-DD hh:mm:ss", with ".zzz" when the milliseconds are not 0;
// currency with at most four decimals and no trailing zeros.
String VarToStr(const TVariant& value);

// "Null", "String", "Integer", ... for messages.
String VarTypeName(TVarType type);

} // namespace data
