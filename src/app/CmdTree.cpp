// `tree`: every node of a document, one line each in document order: PATH, CLASS and VALUE
// separated by tabs. The path is the one `get` reads the node by; a scalar's value is what `get
// FILE PATH` prints, a container's its size. The lines are written as they are made, so the
// output of a large document is never held whole.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/ExplorerModel.h"
#include "app/ParseDiagnostic.h"
#include "json/JsonParser.h"
#include "json/JsonPathText.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <climits>
#include <memory>

namespace app {

namespace {

using json::TJSONValue;

// Backslash, tab, line feed and carriage return as \\, \t, \n, \r: one node, one line.
void AppendField(String& line, StringView text) {
    for (const char16_t c : text) {
        switch (c) {
        case u'\\': line += u"\\\\"; break;
        case u'\t': line += u"\\t"; break;
        case u'\n': line += u"\\n"; break;
        case u'\r': line += u"\\r"; break;
        default: line += c;
        }
    }
}

class TTreeWriter {
public:
    explicit TTreeWriter(int64_t MaxDepth) : FMaxDepth(MaxDepth), FOut(stdout) {}

    // Path is absent under a name no path can write.
    void Node(const TJSONValue& v, const std::optional<String>& path, int64_t depth) {
        if (depth > FMaxDepth) return;
        if (path)
            AppendField(FLine, *path);
        else
            FLine += u'.';
        FLine += u'\t';
        FLine += v.ClassName();
        FLine += u'\t';
        AppendField(FLine, ValueText(v));
        FLine += u'\n';
        if (FLine.size() >= 64 * 1024) Flush();
        if (const auto* object = dynamic_cast<const json::TJSONObject*>(&v)) {
            for (const json::TJSONPair* pair : *object) {
                const std::optional<String> child =
                    path ? json::PathOfName(*path, pair->JsonString()->Value()) : std::nullopt;
                Node(*pair->JsonValue(), child, depth + 1);
            }
        } else if (const auto* array = dynamic_cast<const json::TJSONArray*>(&v)) {
            int32_t index = 0;
            for (const TJSONValue* element : *array) {
                const std::optional<String> child =
                    path ? std::optional(json::PathOfIndex(*path, index)) : std::nullopt;
                Node(*element, child, depth + 1);
                ++index;
            }
        }
    }

    void Flush() {
        FOut.Put(FLine);
        FLine.clear();
    }
    void Finish() {
        Flush();
        FOut.Finish();
    }

private:
    int64_t FMaxDepth;
    TUtf8Writer FOut;
    String FLine;
};

} // namespace

int TreeMain(const TArgs& Args, const TTreeOptions& Options) {
    int64_t maxDepth = INT64_MAX;
    if (Options.MaxDepth) {
        int32_t n = 0;
        if (!rtl::TryStrToInt(rtl::Utf8Decode(*Options.MaxDepth), n) || n < 0)
            return Args.UsageError("--max-depth takes a whole number from 0, not '" + *Options.MaxDepth +
                                   "'");
        maxDepth = n;
    }
    const std::string& file = Args.Operands()[0];
    int status = kExitOk;
    auto bytes = ReadOperand(Args, file, status);
    if (!bytes) return status;
    // Text that is no JSON (malformed UTF-8 included) gets the located diagnostic.
    const std::unique_ptr<TJSONValue> root(
        ParseOrDiagnose(file, *bytes, json::TJSONObject::TJSONParseOptions{json::TJSONObject::IsUTF8}));
    if (root == nullptr) return kExitFailed;
    rtl::TBytes().swap(*bytes);
    TTreeWriter writer(maxDepth);
    writer.Node(*root, String(), 0);
    writer.Finish();
    return kExitOk;
}

} // namespace app
