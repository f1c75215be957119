// `get`: typed access from the command line. Parses a file and prints GetPathValue<T>(PATH) of its
// root (TryGetPathValue<T> with --try), T chosen by --as.
//
// Output, followed by one line feed: text as it is; integers in decimal; floats as JSON number
// text; booleans as true or false; currency with at most four decimals and no trailing zeros;
// date-times as YYYY-MM-DDThh:mm:ss.zzz; JSON values in their display form (ToString). An
// exception ends the command (the dispatcher reports it: json-primer get: FILE: ClassName:
// message) with 1; --try exits 1 without output when the value is missing or does not convert (a
// malformed path still raises). A file that does not parse, is too large or does not fit in memory
// exits 1; a file that cannot be read and a usage error exit 2.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/ParseDiagnostic.h"
#include "json/JsonNumber.h"
#include "json/JsonParser.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/IntConv.h"
#include "rtl/Messages.h"
#include "rtl/Utf8.h"

#include <cstdio>
#include <memory>
#include <string_view>
#include <type_traits>

namespace app {

namespace {

using json::TJSONValue;
using rtl::String;

String Show(const String& v) { return v; }
String Show(char16_t v) { return String(1, v); }
String Show(bool v) { return v ? u"true" : u"false"; }
String Show(rtl::Currency v) { return rtl::CurrToStr(v, json::JsonNumberFormat()); }
String Show(const TJSONValue* v) { return v != nullptr ? v->ToString() : String(); }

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

// Reads the value as T and prints it; false (nothing printed) when --try found nothing usable.
template <class T> bool GetAndPrint(const TJSONValue& root, const String& path, bool tryOnly) {
    T value{};
    if (tryOnly) {
        if (!root.TryGetPathValue<T>(path, value)) return false;
    } else if constexpr (std::is_pointer_v<T>) {
        try {
            value = root.GetPathValue<T>(path);
        } catch (const rtl::EInvalidCast&) {
            // On the command line the bare message gets what was asked and what stands there.
            // Only the two container classes can be the wrong class: any value is a TJSONValue.
            const char16_t* expected = std::is_same_v<T, json::TJSONArray*> ? u"an array" : u"an object";
            throw rtl::EInvalidCast(rtl::String(rtl::SInvalidCast) + u": expected " + expected + u", found " +
                                    rtl::Utf8Decode(JsonKindText(root.GetPathValue<TJSONValue*>(path))));
        }
    } else {
        value = root.GetPathValue<T>(path);
    }
    WriteUtf8(stdout, Show(value));
    Write(stdout, "\n");
    return true;
}

using TGetter = bool (*)(const TJSONValue&, const String&, bool);

struct TTarget {
    std::string_view Name;
    TGetter Get;
};

const TTarget kTargets[] = {
    {"string", GetAndPrint<String>},
    {"int8", GetAndPrint<int8_t>},
    {"uint8", GetAndPrint<uint8_t>},
    {"int16", GetAndPrint<int16_t>},
    {"uint16", GetAndPrint<uint16_t>},
    {"int32", GetAndPrint<int32_t>},
    {"uint32", GetAndPrint<uint32_t>},
    {"int64", GetAndPrint<int64_t>},
    {"uint64", GetAndPrint<uint64_t>},
    {"char", GetAndPrint<char16_t>},
    {"boolean", GetAndPrint<bool>},
    {"single", GetAndPrint<float>},
    {"double", GetAndPrint<double>},
    {"extended", GetAndPrint<long double>},
    {"currency", GetAndPrint<rtl::Currency>},
    {"datetime", GetAndPrint<rtl::TDateTime>},
    {"object", GetAndPrint<json::TJSONObject*>},
    {"array", GetAndPrint<json::TJSONArray*>},
    {"value", GetAndPrint<TJSONValue*>},
};

} // namespace

std::string JsonKindText(const json::TJSONValue* Value) {
    if (dynamic_cast<const json::TJSONObject*>(Value) != nullptr) return "an object";
    if (dynamic_cast<const json::TJSONArray*>(Value) != nullptr) return "an array";
    // A number is a kind of string to the library: asked first.
    if (dynamic_cast<const json::TJSONNumber*>(Value) != nullptr) return "a number";
    if (dynamic_cast<const json::TJSONString*>(Value) != nullptr) return "a string";
    if (dynamic_cast<const json::TJSONBool*>(Value) != nullptr) return "a boolean";
    if (dynamic_cast<const json::TJSONNull*>(Value) != nullptr) return "null";
    return "a value";
}

std::string GetTypeHelp() {
    std::string text = "Types (--as):";
    size_t column = text.size();
    for (const TTarget& t : kTargets) {
        if (column + t.Name.size() + 2 > 96) {
            text += "\n ";
            column = 1;
        }
        text += " " + std::string(t.Name) + (&t == &kTargets[0] ? " (default)," : ",");
        column += t.Name.size() + 2;
    }
    text.back() = '\n';
    return text;
}

int GetMain(const TArgs& Args, const TGetOptions& Options) {
    const TTarget* target = &kTargets[0];
    if (Options.As) {
        target = nullptr;
        for (const TTarget& t : kTargets)
            if (t.Name == *Options.As) target = &t;
        if (target == nullptr) return Args.UsageError("unknown type '" + *Options.As + "'");
    }
    const std::string& file = Args.Operands()[0];
    const String path = rtl::Utf8Decode(Args.Operands()[1]);
    int status = kExitOk;
    auto bytes = ReadOperand(Args, file, status);
    if (!bytes) return status;
    // Text that is no JSON (malformed UTF-8 included) gets the located diagnostic.
    const std::unique_ptr<TJSONValue> root(
        ParseOrDiagnose(file, *bytes, json::TJSONObject::TJSONParseOptions{json::TJSONObject::IsUTF8}));
    if (root == nullptr) {
        return kExitFailed;
    }
    rtl::TBytes().swap(*bytes);
    return target->Get(*root, path, Options.Try) ? kExitOk : kExitFailed;
}

} // namespace app
