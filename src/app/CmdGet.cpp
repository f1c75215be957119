// `get`: typed access from the command line. Parses a file and prints GetPathValue<T>(PATH) of its
// root (TryGetPathValue<T> with --try), T chosen by --as.
//
// Output, followed by one line feed: text as it is; integers in decimal; floats as JSON number
// text; booleans as true or false; currency with at most four decimals and no trailing zeros;
// date-times as YYYY-MM-DDThh:mm:ss.zzz; JSON values in their display form (ToString). An
// exception prints "ClassName: message" on standard error and exits 1; --try exits 1 without output
// when the value is missing or does not convert (a malformed path still raises). A file that does
// not parse exits 1; a file that cannot be read and a usage error exit 2.
#include "app/CliSupport.h"
#include "app/Commands.h"
#include "json/JsonNumber.h"
#include "json/JsonParser.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <string_view>

namespace app {

namespace {

using json::TJSONValue;
using rtl::String;

constexpr const char* kGetUsage =
    "get [--as TYPE] [--try] FILE PATH\n"
    "TYPE: string (default), int8, uint8, int16, uint16, int32, uint32, int64, uint64, char, boolean,\n"
    "      single, double, extended, currency, datetime, object, array, value";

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
    } else {
        value = root.GetPathValue<T>(path);
    }
    WriteUtf8(stdout, Show(value));
    std::fputc('\n', stdout);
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

int Usage(const char* problem, const std::string& detail) {
    std::fprintf(stderr, "json-primer: %s%s\nusage: json-primer %s\n", problem, detail.c_str(), kGetUsage);
    return kExitUsage;
}

void ReportException(const rtl::Exception& e) {
    WriteUtf8(stderr, e.ClassName() + u": " + e.Message());
    std::fputc('\n', stderr);
}

} // namespace

int GetMain(const std::vector<std::string>& args) {
    const TTarget* target = &kTargets[0];
    bool tryOnly = false;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            operands.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            std::printf("usage: json-primer %s\n", kGetUsage);
            return kExitOk;
        } else if (a == "--try") {
            tryOnly = true;
        } else if (a == "--as" || a.rfind("--as=", 0) == 0) {
            std::string type;
            if (a == "--as") {
                if (++i >= args.size()) return Usage("--as needs a type", "");
                type = args[i];
            } else {
                type = a.substr(5);
            }
            target = nullptr;
            for (const TTarget& t : kTargets)
                if (t.Name == type) target = &t;
            if (target == nullptr) return Usage("unknown type ", "'" + type + "'");
        } else {
            return Usage("unknown option ", "'" + a + "'");
        }
    }
    if (operands.size() != 2) return Usage("get needs a FILE and a PATH", "");
    const std::string& file = operands[0];
    const String path = rtl::Utf8Decode(operands[1]);

    std::string error;
    const auto bytes = ReadInputFile(file, error);
    if (!bytes) {
        std::fprintf(stderr, "json-primer: cannot read '%s': %s\n", file.c_str(), error.c_str());
        return kExitUsage;
    }
    try {
        std::unique_ptr<TJSONValue> root;
        if (bytes->size() <= INT_MAX)
            root.reset(json::TJSONObject::ParseJSONValue(
                *bytes, 0, static_cast<int32_t>(bytes->size()),
                json::TJSONObject::TJSONParseOptions{json::TJSONObject::IsUTF8}));
        if (root == nullptr) {
            std::fprintf(stderr, "json-primer: %s: not valid JSON\n", file.c_str());
            return kExitFailed;
        }
        return target->Get(*root, path, tryOnly) ? kExitOk : kExitFailed;
    } catch (const rtl::Exception& e) {
        ReportException(e);
        return kExitFailed;
    }
}

} // namespace app
