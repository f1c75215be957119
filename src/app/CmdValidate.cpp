// `validate` and `print`: the parser from the command line.
#include "app/CliSupport.h"
#include "app/Commands.h"
#include "json/JsonParser.h"

#include <climits>
#include <memory>

namespace app {

using json::TJSONObject;

namespace {

struct ParseFlags {
    bool latin1 = false;
    bool useBool = false;
};

// Parses the whole of the bytes; nil for text that is no JSON. Malformed UTF-8 raises.
std::unique_ptr<json::TJSONValue> ParseBytes(const rtl::TBytes& bytes, const ParseFlags& flags) {
    if (bytes.size() > INT_MAX) return nullptr;
    TJSONObject::TJSONParseOptions options;
    if (!flags.latin1) options = options + TJSONObject::IsUTF8;
    if (flags.useBool) options = options + TJSONObject::UseBool;
    return std::unique_ptr<json::TJSONValue>(
        TJSONObject::ParseJSONValue(bytes, 0, static_cast<int32_t>(bytes.size()), options));
}

// Reads the leading flags; returns false (after a message) for an unknown one.
bool ReadFlags(const std::vector<std::string>& args, size_t& i, ParseFlags& flags, bool* asString,
               const char* usage) {
    for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--latin1")
            flags.latin1 = true;
        else if (a == "--use-bool")
            flags.useBool = true;
        else if (asString != nullptr && a == "--string")
            *asString = true;
        else if (asString != nullptr && a == "--json")
            *asString = false;
        else {
            std::fprintf(stderr, "json-primer: unknown option '%s'\nusage: json-primer %s\n", a.c_str(),
                         usage);
            return false;
        }
    }
    return true;
}

constexpr const char* kValidateUsage = "validate [--latin1] [--use-bool] FILE...";
constexpr const char* kPrintUsage = "print [--json|--string] [--latin1] [--use-bool] FILE";

} // namespace

int ValidateMain(const std::vector<std::string>& args) {
    size_t i = 0;
    ParseFlags flags;
    if (!ReadFlags(args, i, flags, nullptr, kValidateUsage)) return kExitUsage;
    if (i >= args.size()) {
        std::fprintf(stderr, "usage: json-primer %s\n", kValidateUsage);
        return kExitUsage;
    }
    int status = kExitOk;
    for (; i < args.size(); ++i) {
        const std::string& file = args[i];
        std::string error;
        const auto bytes = ReadInputFile(file, error);
        if (!bytes) {
            std::fprintf(stderr, "json-primer: cannot read '%s': %s\n", file.c_str(), error.c_str());
            status = kExitUsage;
            continue;
        }
        try {
            const bool valid = ParseBytes(*bytes, flags) != nullptr;
            std::printf("%s: %s\n", file.c_str(), valid ? "valid" : "invalid");
            if (!valid && status == kExitOk) status = kExitFailed;
        } catch (const rtl::Exception& e) {
            std::printf("%s: error: %s\n", file.c_str(), e.what());
            if (status == kExitOk) status = kExitFailed;
        }
    }
    return status;
}

int PrintMain(const std::vector<std::string>& args) {
    size_t i = 0;
    ParseFlags flags;
    bool asString = false;
    if (!ReadFlags(args, i, flags, &asString, kPrintUsage)) return kExitUsage;
    if (i + 1 != args.size()) {
        std::fprintf(stderr, "usage: json-primer %s\n", kPrintUsage);
        return kExitUsage;
    }
    std::string error;
    const auto bytes = ReadInputFile(args[i], error);
    if (!bytes) {
        std::fprintf(stderr, "json-primer: cannot read '%s': %s\n", args[i].c_str(), error.c_str());
        return kExitUsage;
    }
    try {
        const auto root = ParseBytes(*bytes, flags);
        if (root == nullptr) {
            std::fprintf(stderr, "json-primer: %s: not valid JSON\n", args[i].c_str());
            return kExitFailed;
        }
        WriteUtf8(stdout, asString ? root->ToString() : root->ToJSON());
        std::fputc('\n', stdout);
        return kExitOk;
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "json-primer: %s: %s\n", args[i].c_str(), e.what());
        return kExitFailed;
    }
}

} // namespace app
