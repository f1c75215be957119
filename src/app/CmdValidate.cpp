// `validate` and `print`: the parser from the command line; `print --indent` lays the text out.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "json/JsonLayout.h"
#include "json/JsonParser.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <memory>
#include <new>
#include <utility>

namespace app {

using json::TJSONObject;

namespace {

TJSONObject::TJSONParseOptions ParseOptions(const TArgs& Args) {
    TJSONObject::TJSONParseOptions options;
    if (!Args.Has("--latin1")) options = options + TJSONObject::IsUTF8;
    if (Args.Has("--use-bool")) options = options + TJSONObject::UseBool;
    return options;
}

// Parses the whole of the bytes; nil for text that is no JSON. Malformed UTF-8 raises.
std::unique_ptr<json::TJSONValue> Parse(const rtl::TBytes& Bytes, const TArgs& Args) {
    return std::unique_ptr<json::TJSONValue>(TJSONObject::ParseJSONValue(Bytes, 0, ParseOptions(Args)));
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
            try {
                auto root = Parse(*bytes, Args);
                const bool valid = root != nullptr;
                Write(stdout, file + (valid ? ": valid\n" : ": invalid\n"));
                if (!valid) worsen(kExitFailed);
                if (&file == &Args.Operands().back()) delete std::exchange(gLastTree, root.release());
            } catch (const rtl::Exception& e) {
                Write(stdout, file + ": error: " + e.what() + "\n");
                worsen(kExitFailed);
            }
        } catch (const std::bad_alloc&) {
            // What this file took is free again: the next one may well fit.
            Args.Error(file + ": out of memory");
            worsen(kExitFailed);
        }
    }
    return status;
}

int PrintMain(const TArgs& Args) {
    int32_t indent = 0;
    if (const std::string* n = Args.Value("--indent")) {
        if (!rtl::TryStrToInt(rtl::Utf8Decode(*n), indent) || indent < 0 || indent > json::kMaxLayoutIndent)
            return Args.UsageError("--indent takes 0 to 8, not '" + *n + "'");
    }
    const std::string& file = Args.Operands()[0];
    try {
        int status = kExitOk;
        auto bytes = ReadOperand(Args, file, status);
        if (!bytes) return status;
        const auto root = Parse(*bytes, Args);
        if (root == nullptr) {
            Args.Error(file + ": not valid JSON");
            return kExitFailed;
        }
        // The input is not needed any more: free it before the text is made. The text goes out
        // in parts as it is written, so a long document is never held whole in a second form.
        rtl::TBytes().swap(*bytes);
        TUtf8Writer out(stdout);
        const json::TJSONAncestor::TTextSink sink = [&out](rtl::StringView part) { out.Put(part); };
        const bool jsonForm = Args.LastOf({"--json", "--string"}) != "--string";
        if (indent > 0)
            json::WriteLaidOut(*root, indent, jsonForm, sink);
        else if (jsonForm)
            root->WriteJSON(sink);
        else
            root->WriteString(sink);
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
