// `get`: typed access from the command line. Parses a file and prints GetPathValue<T>(PATH) of its
// root (TryGetPathValue<T> with --try), T chosen by --as.
//
// Output, followed by one line feed: text as it is; integers in decimal; floats as JSON number
// text; booleans as true or false; currency with at most four decimals and no trailing zeros;
// date-times as YYYY-MM-DDThh:mm:ss.zzz; JSON values in their display form (ToString). An
// exception prints "ClassName: message" on standard error, then a "note:" line naming the step
// of the path that failed, and exits 1; --try exits 1 without output
// when the value is missing or does not convert (a malformed path still raises). A file that does
// not parse, is too large or does not fit in memory exits 1; a file that cannot be read and a usage
// error exit 2.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/TypedRead.h"
#include "json/JsonParser.h"
#include "rtl/Utf8.h"

#include <memory>
#include <new>

namespace app {

namespace {

using json::TJSONValue;
using rtl::String;

// The line after the exception: which step of the path failed and what the walk had reached.
void WriteNote(const TJSONValue& root, const String& path, const TReadType& type) {
    if (const auto note = PathFailureNote(root, path, type)) {
        Write(stderr, "note: ");
        WriteUtf8(stderr, *note);
        Write(stderr, "\n");
    }
}

} // namespace

std::string GetTypeHelp() {
    std::string text = "Types (--as):";
    size_t column = text.size();
    for (const TReadType& t : ReadTypes()) {
        if (column + t.Name.size() + 2 > 96) {
            text += "\n ";
            column = 1;
        }
        text += " " + std::string(t.Name) + (&t == &ReadTypes()[0] ? " (default)," : ",");
        column += t.Name.size() + 2;
    }
    text.back() = '\n';
    return text;
}

int GetMain(const TArgs& Args) {
    const TReadType* target = &ReadTypes()[0];
    if (const std::string* type = Args.Value("--as")) {
        target = FindReadType(*type);
        if (target == nullptr) return Args.UsageError("unknown type '" + *type + "'");
    }
    const std::string& file = Args.Operands()[0];
    const String path = rtl::Utf8Decode(Args.Operands()[1]);
    std::unique_ptr<TJSONValue> root;
    try {
        int status = kExitOk;
        auto bytes = ReadOperand(Args, file, status);
        if (!bytes) return status;
        root.reset(json::TJSONObject::ParseJSONValue(
            *bytes, 0, json::TJSONObject::TJSONParseOptions{json::TJSONObject::IsUTF8}));
        if (root == nullptr) {
            Args.Error(file + ": not valid JSON");
            return kExitFailed;
        }
        rtl::TBytes().swap(*bytes);
        String text;
        if (!target->Read(*root, path, Args.Has("--try"), text)) return kExitFailed;
        WriteUtf8(stdout, text);
        Write(stdout, "\n");
        return kExitOk;
    } catch (const rtl::Exception& e) {
        WriteException(e);
        if (root != nullptr) WriteNote(*root, path, *target);
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        Args.Error(file + ": out of memory");
        return kExitFailed;
    }
}

} // namespace app
