// `validate` and `print`: the parser from the command line; `print --indent` lays the text out.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/ParseDiagnostic.h"
#include "json/JsonLayout.h"
#include "json/JsonParseError.h"
#include "json/JsonParser.h"
#include "rtl/Exceptions.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace app {

using json::TJSONObject;

namespace {

TJSONObject::TJSONParseOptions ParseOptions(bool Latin1, bool UseBool) {
    TJSONObject::TJSONParseOptions options;
    if (!Latin1) options = options + TJSONObject::IsUTF8;
    if (UseBool) options = options + TJSONObject::UseBool;
    return options;
}

int32_t EndOf(const rtl::TBytes& Bytes) {
    return Bytes.size() > INT32_MAX ? -1 : static_cast<int32_t>(Bytes.size());
}

// The verdict line on standard output; malformed UTF-8 has none, it is an error of its own (told
// on standard error by the diagnostic).
void WriteVerdict(const std::string& File, const json::TJSONParseError& Error) {
    if (Error.Code == json::TJSONParseErrorCode::MalformedUtf8) return;
    Write(stdout, File + (Error.Failed() ? ": invalid\n" : ": valid\n"));
}

// validate --strict or --warn: the text is checked without building a tree; the warnings go out
// before the error, in text order.
bool Check(const std::string& File, const rtl::TBytes& Bytes, const TValidateOptions& Options) {
    json::TJSONCheckOptions options;
    options.IsUTF8 = !Options.Latin1;
    options.Strict = Options.Strict;
    options.Warnings = Options.Warn;
    json::TJSONParseError error;
    std::vector<json::TJSONParseWarning> warnings;
    const bool valid = json::CheckJSONText(Bytes, 0, EndOf(Bytes), options, error, &warnings);
    for (const auto& w : warnings) WriteParseWarning(File, Bytes, w, options.IsUTF8);
    if (!valid) WriteParseError(File, Bytes, error, options.IsUTF8);
    WriteVerdict(File, error);
    return valid;
}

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
            if (Options.Strict || Options.Warn) {
                if (!Check(file, *bytes, Options)) worsen(kExitFailed);
                continue;
            }
            // Text that is no JSON gets the located diagnostic first, then the verdict line. The
            // check builds nothing: it decides as ParseJSONValue does.
            json::TJSONParseError error;
            if (!TJSONObject::IsJSONValue(*bytes, 0, EndOf(*bytes), options, error)) {
                WriteParseError(file, *bytes, error, !Options.Latin1);
                worsen(kExitFailed);
            }
            WriteVerdict(file, error);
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
    int32_t indent = 0;
    if (Options.Indent) {
        if (!rtl::TryStrToInt(rtl::Utf8Decode(*Options.Indent), indent) || indent < 0 ||
            indent > json::kMaxLayoutIndent)
            return Args.UsageError("--indent takes 0 to 8, not '" + *Options.Indent + "'");
    }
    const std::string& file = Args.Operands()[0];
    int status = kExitOk;
    auto bytes = ReadOperand(Args, file, status);
    if (!bytes) return status;
    // Text that is no JSON (malformed UTF-8 included) gets the located diagnostic.
    const std::unique_ptr<json::TJSONValue> root(
        ParseOrDiagnose(file, *bytes, ParseOptions(Options.Latin1, Options.UseBool)));
    if (root == nullptr) return kExitFailed;
    // The input is not needed any more: free it before the text is made. The text goes out in
    // parts as it is written, so a long document is never held whole in a second form.
    rtl::TBytes().swap(*bytes);
    // The library writes the text as UTF-8 itself (a lone surrogate as U+FFFD).
    const bool jsonForm = Options.Form != TPrintOptions::TForm::String;
    const json::TJSONAncestor::TByteSink sink = [](std::string_view part) { Write(stdout, part); };
    if (indent > 0)
        json::WriteLaidOutUtf8(*root, indent, jsonForm, sink);
    else if (jsonForm)
        root->WriteJSONUtf8(sink);
    else
        root->WriteStringUtf8(sink);
    Write(stdout, "\n");
    return kExitOk;
}

} // namespace app
