// The explorer's document, without any screen: the tree of a parsed document as rows made only
// when their parent is expanded, each node's path and the line of C++ that reads it, the path
// box's reading, and where each node's text lies in the JSON text it came from.
#pragma once

#include "json/JsonValue.h"
#include "rtl/Strings.h"
#include "ui/Controls.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace app {

using rtl::String;
using rtl::StringView;

// One row of the tree. Its children are made together, the first time any of them is asked for.
struct TExplorerNode {
    const json::TJSONValue* Value = nullptr;
    TExplorerNode* Parent = nullptr;
    int32_t Index = 0; // in the parent (member or element index)
    bool ChildrenMade = false;
    std::vector<TExplorerNode> Children;
};

// "TJSONObject", "TJSONNumber", ...
String ClassOf(const json::TJSONValue& Value);
// A scalar as `get` prints it by default (its text read as String), a container's size ("3
// members", "2 elements").
String ValueText(const json::TJSONValue& Value);
// The C++ type that reads the node: String, bool, int32_t / int64_t / uint64_t / double by the
// number's text, TJSONObject*, TJSONArray*, TJSONNull*.
String CppTypeOf(const json::TJSONValue& Value);
// Text as a C++ u"..." literal: quotes, backslashes and controls escaped, a lone surrogate as a
// hexadecimal escape, everything else as it stands.
String CppStringLiteral(StringView Text);

class TExplorerModel : public ui::TTreeSource {
public:
    TExplorerModel();
    ~TExplorerModel() override;

    // The document shown (nothing: an empty tree). The model owns it.
    void SetDocument(std::unique_ptr<json::TJSONValue> Root);
    const json::TJSONValue* Document() const noexcept { return FDocument.get(); }
    // The one top row, the root (absent without a document).
    TExplorerNode* Root() noexcept { return FRoot.get(); }

    // The rows under Node, made now if they were not.
    std::vector<TExplorerNode>& ChildrenOf(TExplorerNode& Node);
    // How many rows the model has made so far (the root counts).
    int64_t MadeRows() const noexcept { return FMadeRows; }

    // "name", "[3]", or "(root)".
    String NameOf(const TExplorerNode& Node) const;
    // The node's path in the library's syntax (empty for the root); nothing when a name on the
    // way cannot be written (see json/JsonPathText.h).
    std::optional<String> PathOf(const TExplorerNode& Node) const;
    // A later member of a name that an earlier one of the same object has: a path reads the
    // earlier one.
    bool IsShadowed(const TExplorerNode& Node) const;
    // root->GetPathValue<int32_t>(u"k.z[1].q"), or nothing as for PathOf.
    std::optional<String> CppLineOf(const TExplorerNode& Node) const;
    // The node a path written as PathOf writes it leads to, its rows made on the way; absent
    // when the path finds nothing. Follows the library's lookup (the first of equal names).
    TExplorerNode* FindPath(StringView Path);
    // The node at a chain of indices from the root (as TextNodeAt gives them), made on the way.
    TExplorerNode* FindIndices(const std::vector<int32_t>& Indices);
    // The indices from the root down to Node.
    static std::vector<int32_t> IndicesOf(const TExplorerNode& Node);

    // ui::TTreeSource: three columns (name, class, value); handles are TExplorerNode*.
    int32_t ColumnCount() const override { return 3; }
    String Header(int32_t Column) const override;
    int32_t RowCount(ui::TTreeNode Node) override;
    ui::TTreeNode Row(ui::TTreeNode Parent, int32_t Index) override;
    ui::TTreeNode ParentOf(ui::TTreeNode Node) override;
    int32_t IndexOf(ui::TTreeNode Node) override;
    String Text(ui::TTreeNode Node, int32_t Column) override;

private:
    std::unique_ptr<json::TJSONValue> FDocument;
    std::unique_ptr<TExplorerNode> FRoot;
    int64_t FMadeRows = 0;
};

// The path box: Path read below Root as the type of that name (TypedRead.h). The text read, or
// the exception ("EJSONException: Value 'a.x' not found") and on the next line which step
// failed ("a resolved (TJSONObject: b); it has no member 'x'").
struct TPathReading {
    bool Ok = false;
    String Text;
};
TPathReading ReadPath(const json::TJSONValue& Root, StringView Path, std::string_view TypeName);

// Where the nodes of a JSON text lie in it (offsets in code units). The text is walked again for
// every question, from its start as far as the answer needs, so nothing is kept per node: the
// cost of a question is the length of the text before its answer.
struct TTextRange {
    int32_t Start = 0;
    int32_t Length = 0;
};
// The range of the value at Indices (member or element indices from the root), or nothing when
// the text does not hold it (it is not the JSON text of the tree).
std::optional<TTextRange> TextRangeOf(StringView Text, const std::vector<int32_t>& Indices);
// The indices of the innermost value whose text (with its member name) holds Offset.
std::vector<int32_t> TextNodeAt(StringView Text, int32_t Offset);

} // namespace app
