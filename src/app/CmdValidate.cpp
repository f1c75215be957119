// `validate` and `print`: the parser from the command line.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/ParseDiagnostic.h"
#include "json/JsonParseError.h"
#include "json/JsonParser.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace app {

using json::TJSONObject;

namespace {

TJSONObject::TJSONParseOptions ParseOptions(const TArgs& Args) {
    TJSONObject::TJSONParseOptions options;
    if (!Args.Has("--latin1")) options = options + TJSONObject::IsUTF8;
    if (Args.Has("--use-bool")) options = options + TJSONObject::UseBool;
    return options;
}

// Parses the whole of the bytes; nil, with the located diagnostic written, for text that is no
// JSON (malformed UTF-8 included).
std::unique_ptr<json::TJSONValue> Parse(const std::string& File, const rtl::TBytes& Bytes,
                                        const TArgs& Args) {
    return std::unique_ptr<json::TJSONValue>(ParseOrDiagnose(File, Bytes, ParseOptions(Args)));
}

// The verdict line on standard output, as it has always been: malformed UTF-8 has its own.
void WriteVerdict(const std::string& File, const json::TJSONParseError& Error) {
    if (!Error.Failed())
        Write(stdout, File + ": valid\n");
    else if (Error.Code == json::TJSONParseErrorCode::MalformedUtf8)
        Write(stdout, File + ": error: " + Error.Reason + "\n");
    else
        Write(stdout, File + ": invalid\n");
}

// validate --strict or --warn: the text is checked without building a tree; the warnings go out
// before the error, in text order.
bool Check(const std::string& File, const rtl::TBytes& Bytes, const TArgs& Args) {
    json::TJSONCheckOptions options;
    options.IsUTF8 = !Args.Has("--latin1");
    options.Strict = Args.Has("--strict");
    options.Warnings = Args.Has("--warn");
    json::TJSONParseError error;
    std::vector<json::TJSONParseWarning> warnings;
    const int32_t end = Bytes.size() > INT32_MAX ? -1 : static_cast<int32_t>(Bytes.size());
    const bool valid = json::CheckJSONText(Bytes, 0, end, options, error, &warnings);
    for (const auto& w : warnings) WriteParseWarning(File, Bytes, w, options.IsUTF8);
    if (!valid) WriteParseError(File, Bytes, error, options.IsUTF8);
    WriteVerdict(File, error);
    return valid;
}

// The tree of the last file read: the process ends right after it, and handing a large tree back
// node by node would only cost time (the system takes the whole memory back at once). Held by a
// pointer that stays reachable, so it is no leak; a later run in the same process frees it.
json::TJSONValue* gLastTree = nullptr;

} // namespace

int ValidateMain(const TArgs& Args) {
    int status = kExitOk;
    auto worsen = [&status](int to) { status = std::max(status, to); };
    for (const std::string& file : Args.Operands()) {
        try {
            int failed = kExitOk;
            const auto bytes = ReadOperand(Args, file, failed);
            if (!bytes) {
                worsen(failed);
                continue;
            }
            if (Args.Has("--strict") || Args.Has("--warn")) {
                if (!Check(file, *bytes, Args)) worsen(kExitFailed);
                continue;
            }
            json::TJSONParseError error;
            const int32_t end = bytes->size() > INT32_MAX ? -1 : static_cast<int32_t>(bytes->size());
            std::unique_ptr<json::TJSONValue> root(
                TJSONObject::ParseJSONValue(*bytes, 0, end, ParseOptions(Args), error));
            if (root == nullptr) WriteParseError(file, *bytes, error, !Args.Has("--latin1"));
            WriteVerdict(file, error);
            if (root == nullptr) worsen(kExitFailed);
            if (&file == &Args.Operands().back()) delete std::exchange(gLastTree, root.release());
        } catch (const std::bad_alloc&) {
            // What this file took is free again: the next one may well fit.
            Args.Error(file + ": out of memory");
            worsen(kExitFailed);
        }
    }
    return status;
}

int PrintMain(const TArgs& Args) {
    const std::string& file = Args.Operands()[0];
    try {
        int status = kExitOk;
        auto bytes = ReadOperand(Args, file, status);
        if (!bytes) return status;
        const auto root = Parse(file, *bytes, Args);
        if (root == nullptr) return kExitFailed;
        // The input is not needed any more: free it before the text is made. The text goes out
        // in parts as it is written, so a long document is never held whole in a second form.
        rtl::TBytes().swap(*bytes);
        TUtf8Writer out(stdout);
        const json::TJSONAncestor::TTextSink sink = [&out](rtl::StringView part) { out.Put(part); };
        if (Args.LastOf({"--json", "--string"}) == "--string")
            root->WriteString(sink);
        else
            root->WriteJSON(sink);
        out.Finish();
        Write(stdout, "\n");
        return kExitOk;
    } catch (const rtl::Exception& e) {
        Args.Error(file + ": " + e.what());
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        Args.Error(file + ": out of memory");
        return kExitFailed;
    }
}

} // namespace app
