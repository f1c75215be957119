// The read types of `get --as` and the explorer, and the texts of the values read.
//
// Texts: text as it is; integers in decimal; floats as JSON number text; booleans as true or
// false; currency with at most four decimals and no trailing zeros; date-times as
// YYYY-MM-DDThh:mm:ss.zzz; JSON values in their display form (ToString).
#include "app/TypedRead.h"

#include "app/Commands.h"
#include "json/JsonNumber.h"
#include "json/JsonPathText.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/IntConv.h"
#include "rtl/Messages.h"
#include "rtl/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace app {

namespace {

using json::TJSONValue;
using rtl::String;

String Show(const String& v) { return v; }
String Show(char16_t v) { return String(1, v); }
String Show(bool v) { return v ? u"true" : u"false"; }
String Show(rtl::Currency v) { return rtl::CurrToStr(v, json::JsonNumberFormat()); }

// Thrown by the sink to stop the writer once enough text is there.
struct TEnough {};

String ShowValue(const TJSONValue* v, size_t maxUnits) {
    if (v == nullptr) return String();
    if (maxUnits == SIZE_MAX) return v->ToString();
    String text;
    try {
        v->WriteString([&](rtl::StringView part) {
            text.append(part.substr(0, maxUnits - std::min(maxUnits, text.size())));
            if (text.size() >= maxUnits) throw TEnough{};
        });
    } catch (const TEnough&) {
        text += u"...";
    }
    return text;
}

String Show(rtl::TDateTime v) {
    const rtl::TDateTimeParts p = rtl::DecodeDateTime(v);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute, p.Second, p.MilliSecond);
    return rtl::AsciiToString(buf);
}

template <class T>
requires std::is_arithmetic_v<T> String Show(T v) {
    if constexpr (std::is_floating_point_v<T>)
        return json::FormatJsonNumber(static_cast<double>(v));
    else if constexpr (std::is_signed_v<T>)
        return rtl::IntToStr(v);
    else
        return rtl::UIntToStr(v);
}

template <class T>
bool ReadAs(const TJSONValue& root, rtl::StringView path, bool tryOnly, String& text, size_t maxUnits,
            const TJSONValue** node) {
    T value{};
    if (tryOnly) {
        if (!root.TryGetPathValue<T>(path, value)) return false;
    } else if constexpr (std::is_pointer_v<T>) {
        try {
            value = root.GetPathValue<T>(path);
        } catch (const rtl::EInvalidCast&) {
            // The bare message gets what was asked and what stands there. Only the two container
            // classes can be the wrong class: any value is a TJSONValue.
            const char16_t* expected = std::is_same_v<T, json::TJSONArray*> ? u"an array" : u"an object";
            throw rtl::EInvalidCast(rtl::String(rtl::SInvalidCast) + u": expected " + expected + u", found " +
                                    rtl::Utf8Decode(JsonKindText(root.GetPathValue<TJSONValue*>(path))));
        }
    } else {
        value = root.GetPathValue<T>(path);
    }
    if constexpr (std::is_pointer_v<T>) {
        if (node != nullptr && value != nullptr)
            *node = value;
        else
            text = ShowValue(value, maxUnits);
    } else
        text = Show(value);
    return true;
}

const TReadType kReadTypes[] = {
    {"string", "String", ReadAs<String>},
    {"int8", "int8_t", ReadAs<int8_t>},
    {"uint8", "uint8_t", ReadAs<uint8_t>},
    {"int16", "int16_t", ReadAs<int16_t>},
    {"uint16", "uint16_t", ReadAs<uint16_t>},
    {"int32", "int32_t", ReadAs<int32_t>},
    {"uint32", "uint32_t", ReadAs<uint32_t>},
    {"int64", "int64_t", ReadAs<int64_t>},
    {"uint64", "uint64_t", ReadAs<uint64_t>},
    {"char", "char16_t", ReadAs<char16_t>},
    {"boolean", "bool", ReadAs<bool>},
    {"single", "float", ReadAs<float>},
    {"double", "double", ReadAs<double>},
    {"extended", "long double", ReadAs<long double>},
    {"currency", "rtl::Currency", ReadAs<rtl::Currency>},
    {"datetime", "rtl::TDateTime", ReadAs<rtl::TDateTime>},
    {"object", "TJSONObject*", ReadAs<json::TJSONObject*>},
    {"array", "TJSONArray*", ReadAs<json::TJSONArray*>},
    {"value", "TJSONValue*", ReadAs<TJSONValue*>},
};

} // namespace

std::span<const TReadType> ReadTypes() { return kReadTypes; }

const TReadType* FindReadType(std::string_view Name) {
    for (const TReadType& t : kReadTypes)
        if (t.Name == Name) return &t;
    return nullptr;
}

std::optional<String> PathFailureNote(const TJSONValue& Root, rtl::StringView Path, const TReadType& Type) {
    try {
        const json::TJSONPathDiagnosis d = json::DiagnosePath(Root, Path);
        if (!d.Resolved) return d.Text();
        return (d.ReachedPath.empty() ? String(u"the root") : d.ReachedPath) + u" resolved (" +
               json::DescribeValue(*d.Reached) + u"); it does not read as " + rtl::AsciiToString(Type.Name);
    } catch (const rtl::Exception&) {
        return std::nullopt;
    }
}

const TReadType* FindReadTypeByCpp(std::string_view CppType) {
    for (const TReadType& t : kReadTypes)
        if (t.CppType == CppType) return &t;
    return nullptr;
}

} // namespace app
