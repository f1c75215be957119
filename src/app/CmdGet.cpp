// `get`: typed access from the command line. Parses a file and prints GetPathValue<T>(PATH) of its
// root (TryGetPathValue<T> with --try), T chosen by --as (the types and the texts of the values
// are in TypedRead.h).
//
// An exception is reported as every failure is (json-primer get: FILE: ClassName: message),
// followed by a "note:" line naming the step of the path that failed and what the walk had
// reached, and exits 1; --try exits 1 without output when the value is missing or does not
// convert (a malformed path still raises). A file that does not parse, is too large or does not fit
// in memory exits 1; a file that cannot be read and a usage error exit 2.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/ParseDiagnostic.h"
#include "app/TypedRead.h"
#include "json/JsonNumber.h"
#include "json/JsonParser.h"
#include "rtl/Exceptions.h"
#include "rtl/Utf8.h"

#include <cstdint>
#include <memory>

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

int GetMain(const TArgs& Args, const TGetOptions& Options) {
    const TReadType* target = &ReadTypes()[0];
    if (Options.As) {
        target = FindReadType(*Options.As);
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
    String text;
    const TJSONValue* value = nullptr;
    try {
        if (!target->Read(*root, path, Options.Try, text, SIZE_MAX, &value)) return kExitFailed;
    } catch (const rtl::Exception& e) {
        Args.Fail(file, e);
        WriteNote(*root, path, *target);
        return kExitFailed;
    }
    // A JSON value goes out in its display form as UTF-8, in parts as it is written.
    if (value != nullptr)
        value->WriteStringUtf8([](std::string_view part) { Write(stdout, part); });
    else
        WriteUtf8(stdout, text);
    Write(stdout, "\n");
    return kExitOk;
}

} // namespace app
