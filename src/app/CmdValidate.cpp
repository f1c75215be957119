// `validate` and `print`: the parser from the command line.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "json/JsonParser.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace app {

using json::TJSONObject;

namespace {

TJSONObject::TJSONParseOptions ParseOptions(bool Latin1, bool UseBool) {
    TJSONObject::TJSONParseOptions options;
    if (!Latin1) options = options + TJSONObject::IsUTF8;
    if (UseBool) options = options + TJSONObject::UseBool;
    return options;
}

// Parses the whole of the bytes; nil for text that is no JSON. Malformed UTF-8 raises.
std::unique_ptr<json::TJSONValue> Parse(const rtl::TBytes& Bytes, TJSONObject::TJSONParseOptions Options) {
    return std::unique_ptr<json::TJSONValue>(TJSONObject::ParseJSONValue(Bytes, 0, Options));
}

// The tree of the last file read: the process ends right after it, and handing a large tree back
// node by node would only cost time (the system takes the whole memory back at once). Held by a
// pointer that stays reachable, so it is no leak; a later run in the same process frees it.
json::TJSONValue* gLastTree = nullptr;

} // namespace

int ValidateMain(const TArgs& Args, const TValidateOptions& Options) {
    const auto options = ParseOptions(Options.Latin1, Options.UseBool);
    int status = kExitOk;
    auto worsen = [&status](int to) { status = std::max(status, to); };
    for (const std::string& file : Args.Operands()) {
        // One file's failure is reported and the next file read: what this one took is free again.
        try {
            int failed = kExitOk;
            const auto bytes = ReadOperand(Args, file, failed);
            if (!bytes) {
                worsen(failed);
                continue;
            }
            auto root = Parse(*bytes, options);
            const bool valid = root != nullptr;
            Write(stdout, file + (valid ? ": valid\n" : ": invalid\n"));
            if (!valid) worsen(kExitFailed);
            if (&file == &Args.Operands().back()) delete std::exchange(gLastTree, root.release());
        } catch (const rtl::Exception& e) {
            Args.Fail(file, e);
            worsen(kExitFailed);
        } catch (const std::bad_alloc&) {
            Args.Fail(file, "out of memory");
            worsen(kExitFailed);
        }
    }
    return status;
}

int PrintMain(const TArgs& Args, const TPrintOptions& Options) {
    const std::string& file = Args.Operands()[0];
    int status = kExitOk;
    auto bytes = ReadOperand(Args, file, status);
    if (!bytes) return status;
    const auto root = Parse(*bytes, ParseOptions(Options.Latin1, Options.UseBool));
    if (root == nullptr) {
        Args.Fail(file, "not valid JSON");
        return kExitFailed;
    }
    // The input is not needed any more: free it before the text is made. The text goes out in
    // parts as it is written, so a long document is never held whole in a second form.
    rtl::TBytes().swap(*bytes);
    TUtf8Writer out(stdout);
    const json::TJSONAncestor::TTextSink sink = [&out](rtl::StringView part) { out.Put(part); };
    if (Options.Form == TPrintOptions::TForm::String)
        root->WriteString(sink);
    else
        root->WriteJSON(sink);
    out.Finish();
    Write(stdout, "\n");
    return kExitOk;
}

} // namespace app
