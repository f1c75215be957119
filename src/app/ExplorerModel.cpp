// The explorer's document: lazy rows over a parsed tree, paths and C++ lines, the path box's
// reading, and the walk of the JSON text that finds a node's text or the node at a position.
#include "app/ExplorerModel.h"

#include "app/TypedRead.h"
#include "json/JsonPath.h"
#include "json/JsonPathText.h"
#include "rtl/Exceptions.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <charconv>
#include <climits>

namespace app {

using json::TJSONArray;
using json::TJSONObject;
using json::TJSONValue;

// =============================================================================================
// Texts of a node
// =============================================================================================
String ClassOf(const TJSONValue& Value) { return Value.ClassName(); }

// Containers show a count instead of their content, so a row for a huge object costs no
// serialising.
String ValueText(const TJSONValue& Value) {
    if (dynamic_cast<const TJSONObject*>(&Value) != nullptr ||
        dynamic_cast<const TJSONArray*>(&Value) != nullptr)
        return json::CountText(Value);
    return Value.ValueAs<String>();
}

// Picks the C++ type that fits the value as it is written. ShowNode looks the result up in the
// list of read types and CppLineOf puts it between the angle brackets, so the spelling has to
// match that list.
String CppTypeOf(const TJSONValue& Value) {
    if (dynamic_cast<const TJSONObject*>(&Value) != nullptr) return u"TJSONObject*";
    if (dynamic_cast<const TJSONArray*>(&Value) != nullptr) return u"TJSONArray*";
    if (dynamic_cast<const json::TJSONNull*>(&Value) != nullptr) return u"TJSONNull*";
    if (dynamic_cast<const json::TJSONBool*>(&Value) != nullptr) return u"bool";
    if (dynamic_cast<const json::TJSONNumber*>(&Value) != nullptr) {
        // The number as written (Value() may give a long one in another form).
        const std::string text = rtl::Utf8Encode(Value.ToJSON());
        // A fraction or an exponent makes the number a double even when its value is whole: 1.0
        // and 1e3 both end here.
        if (text.find_first_of(".eE") != std::string::npos) return u"double";
        const char* end = text.data() + text.size();
        int64_t i = 0;
        // The parse must use up the whole text without overflowing. 2147483647 gives int32_t, and
        // 2147483648 gives int64_t.
        if (auto r = std::from_chars(text.data(), end, i); r.ec == std::errc() && r.ptr == end)
            return i >= INT32_MIN && i <= INT32_MAX ? u"int32_t" : u"int64_t";
        // Reached by integers outside the signed 64-bit range: 9223372036854775808 still fits
        // here.
        uint64_t u = 0;
        if (auto r = std::from_chars(text.data(), end, u); r.ec == std::errc() && r.ptr == end)
            return u"uint64_t";
        // An integer beyond 18446744073709551615 fits neither 64-bit type and is offered as a
        // double.
        return u"double";
    }
    return u"String";
}

// Builds a u"..." literal that can be pasted into C++ source, with quotes, backslashes and control
// characters escaped.
String CppStringLiteral(StringView Text) {
    String out = u"u\"";
    bool afterHex = false; // a hexadecimal escape would run on into a following hex digit
    for (const char16_t c : Text) {
        const bool hexDigit =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        // Ends the literal and opens a new one, which the compiler joins again. The character 1
        // followed by A becomes u"\x1" u"A"; without the break it would be read as the single
        // escape \x1A.
        if (afterHex && hexDigit) out += u"\" u\"";
        afterHex = false;
        switch (c) {
        case u'"': out += u"\\\""; continue;
        case u'\\': out += u"\\\\"; continue;
        case u'\n': out += u"\\n"; continue;
        case u'\r': out += u"\\r"; continue;
        case u'\t': out += u"\\t"; continue;
        default: break;
        }
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (c < 0x20 || c == 0x7F || surrogate) {
            // A surrogate pair stays as it is; only a lone half is escaped.
            const size_t at = static_cast<size_t>(&c - Text.data());
            const bool paired =
                surrogate &&
                ((c <= 0xDBFF && at + 1 < Text.size() && Text[at + 1] >= 0xDC00 && Text[at + 1] <= 0xDFFF) ||
                 (c >= 0xDC00 && at > 0 && Text[at - 1] >= 0xD800 && Text[at - 1] <= 0xDBFF));
            if (!paired) {
                // The longest escape is a backslash, an x and four hex digits, which with the
                // terminating NUL takes 7 of the 8 bytes.
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%X", static_cast<unsigned>(c));
                out += rtl::AsciiToString(buf);
                afterHex = true;
                continue;
            }
        }
        out += c;
    }
    return out + u"\"";
}

// =============================================================================================
// TExplorerModel
// =============================================================================================
TExplorerModel::TExplorerModel() = default;
TExplorerModel::~TExplorerModel() = default;

// Takes ownership of the tree and makes the root's row alone; deeper rows appear when ChildrenOf
// is asked for them. Every TExplorerNode pointer handed out before becomes invalid.
void TExplorerModel::SetDocument(std::unique_ptr<TJSONValue> Root) {
    // Rows hold bare pointers into the document, so they go before it does.
    FRoot.reset();
    FDocument = std::move(Root);
    FMadeRows = 0;
    if (FDocument) {
        FRoot = std::make_unique<TExplorerNode>();
        FRoot->Value = FDocument.get();
        FMadeRows = 1;
    }
}

// Makes a node's rows on the first request and returns the same ones from then on. The vector is
// not changed afterwards, so the addresses of the rows, which serve as the tree's handles and as
// their children's Parent, stay valid until the next SetDocument.
std::vector<TExplorerNode>& TExplorerModel::ChildrenOf(TExplorerNode& Node) {
    if (Node.ChildrenMade) return Node.Children;
    // Also set for scalars and empty containers, which then answer at once with an empty list.
    Node.ChildrenMade = true;
    int32_t index = 0;
    const auto add = [&](const TJSONValue* v) {
        TExplorerNode& child = Node.Children.emplace_back();
        child.Value = v;
        child.Parent = &Node;
        child.Index = index++;
    };
    if (const auto* object = dynamic_cast<const TJSONObject*>(Node.Value)) {
        // The count is known beforehand, so the rows are placed without moving them as the list
        // grows.
        Node.Children.reserve(static_cast<size_t>(object->Count()));
        for (const json::TJSONPair* pair : *object) add(pair->JsonValue());
    } else if (const auto* array = dynamic_cast<const TJSONArray*>(Node.Value)) {
        Node.Children.reserve(static_cast<size_t>(array->Count()));
        for (const TJSONValue* element : *array) add(element);
    }
    // Counts the rows really made, which stays far below the number of values while most of the
    // tree is closed.
    FMadeRows += static_cast<int64_t>(Node.Children.size());
    return Node.Children;
}

// The name depends on the parent: a member shows its key and an element its position, such as [3].
// PathOf relies on the key being returned unchanged.
String TExplorerModel::NameOf(const TExplorerNode& Node) const {
    if (Node.Parent == nullptr) return u"(root)";
    if (const auto* object = dynamic_cast<const TJSONObject*>(Node.Parent->Value)) {
        const json::TJSONPair* pair = object->Pairs(Node.Index);
        return pair != nullptr && pair->JsonString() != nullptr ? pair->JsonString()->Value() : String();
    }
    return u"[" + rtl::IntToStr(Node.Index) + u"]";
}

// Built from the root downwards by recursion, one call per level of nesting; the root's path is
// the empty string. If a step cannot be written as a path, the empty optional passes to everything
// below it.
std::optional<String> TExplorerModel::PathOf(const TExplorerNode& Node) const {
    if (Node.Parent == nullptr) return String();
    const std::optional<String> parent = PathOf(*Node.Parent);
    if (!parent) return std::nullopt;
    if (dynamic_cast<const TJSONObject*>(Node.Parent->Value) != nullptr)
        return json::PathOfName(*parent, NameOf(Node));
    return json::PathOfIndex(*parent, Node.Index);
}

// Looks at the node and at each ancestor, since a repeated name hides everything under it. In
// {"a":{"x":1},"a":{"x":2}} the second x is the first of its name, but its parent is the second a,
// so it is shadowed.
bool TExplorerModel::IsShadowed(const TExplorerNode& Node) const {
    for (const TExplorerNode* n = &Node; n->Parent != nullptr; n = n->Parent)
        if (const auto* object = dynamic_cast<const TJSONObject*>(n->Parent->Value))
            if (!json::IsFirstOfName(*object, n->Index)) return true;
    return false;
}

std::optional<String> TExplorerModel::CppLineOf(const TExplorerNode& Node) const {
    const std::optional<String> path = PathOf(Node);
    if (!path) return std::nullopt;
    // With the path n and the value 5 this gives root->GetPathValue<int32_t>(u"n").
    return u"root->GetPathValue<" + CppTypeOf(*Node.Value) + u">(" + CppStringLiteral(*path) + u")";
}

// Works in two passes: the library resolves the path to a value, then the steps are walked again
// to reach that value's row, making rows along the way. Null when there is no document, or the
// path is malformed or leads nowhere.
TExplorerNode* TExplorerModel::FindPath(StringView Path) {
    if (!FRoot) return nullptr;
    TJSONValue* target = nullptr;
    try {
        if (!FDocument->TryGetPathValue<TJSONValue*>(Path, target) || target == nullptr) return nullptr;
    } catch (const rtl::Exception&) {
        return nullptr;
    }
    // Walk the steps again to learn the rows (the node alone does not tell where it is).
    using TToken = json::TJSONPathParser::TToken;
    json::TJSONPathParser parser(Path);
    TExplorerNode* node = FRoot.get();
    while (!parser.IsEof()) {
        const TToken token = parser.NextToken();
        int32_t index = -1;
        if (token == TToken::Name) {
            const auto* object = dynamic_cast<const TJSONObject*>(node->Value);
            if (object == nullptr) return nullptr;
            // The row is found by comparing pair pointers and not names, so with duplicate names
            // it is the one that Get chose.
            const json::TJSONPair* pair = object->Get(parser.TokenName());
            for (int32_t i = 0; i < object->Count() && index < 0; ++i)
                if (object->Pairs(i) == pair) index = i;
        } else if (token == TToken::ArrayIndex) {
            index = parser.TokenArrayIndex();
        } else {
            // Tokens that are neither a name nor an index move to no child.
            continue;
        }
        std::vector<TExplorerNode>& rows = ChildrenOf(*node);
        // Also catches a name that was not found, which leaves the index at -1.
        if (index < 0 || index >= static_cast<int32_t>(rows.size())) return nullptr;
        node = &rows[static_cast<size_t>(index)];
    }
    // Both passes must have reached the same value; if they differ, no row is better than a wrong
    // one.
    return node->Value == target ? node : nullptr;
}

// The inverse of IndicesOf: each number picks a child one level further down, and an empty list
// gives the root. Indices that do not fit the tree give null.
TExplorerNode* TExplorerModel::FindIndices(const std::vector<int32_t>& Indices) {
    TExplorerNode* node = FRoot.get();
    for (int32_t index : Indices) {
        if (node == nullptr) return nullptr;
        std::vector<TExplorerNode>& rows = ChildrenOf(*node);
        if (index < 0 || index >= static_cast<int32_t>(rows.size())) return nullptr;
        node = &rows[static_cast<size_t>(index)];
    }
    return node;
}

// The way up yields the innermost index first, so the list is reversed to run from the root. The
// root itself gives an empty list.
std::vector<int32_t> TExplorerModel::IndicesOf(const TExplorerNode& Node) {
    std::vector<int32_t> indices;
    for (const TExplorerNode* n = &Node; n->Parent != nullptr; n = n->Parent) indices.push_back(n->Index);
    return {indices.rbegin(), indices.rend()};
}

String TExplorerModel::Header(int32_t Column) const {
    switch (Column) {
    case 0: return u"Name";
    case 1: return u"Class";
    default: return u"Value";
    }
}

// Asks the JSON container for its count and makes no rows, so the view can tell whether a node
// opens without paying for its children. A null Node stands for the level above the root.
int32_t TExplorerModel::RowCount(ui::TTreeNode Node) {
    if (Node == nullptr) return FRoot ? 1 : 0;
    const TJSONValue* v = static_cast<const TExplorerNode*>(Node)->Value;
    if (const auto* object = dynamic_cast<const TJSONObject*>(v)) return object->Count();
    if (const auto* array = dynamic_cast<const TJSONArray*>(v)) return array->Count();
    return 0;
}

// Makes all the children of Parent when the first of them is asked for. The cast drops the const
// of the view's opaque handle; the rows themselves belong to this model and are not const.
ui::TTreeNode TExplorerModel::Row(ui::TTreeNode Parent, int32_t Index) {
    if (Parent == nullptr) return Index == 0 ? FRoot.get() : nullptr;
    auto& rows = ChildrenOf(*static_cast<TExplorerNode*>(const_cast<void*>(Parent)));
    return Index >= 0 && Index < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(Index)]
                                                                   : nullptr;
}

ui::TTreeNode TExplorerModel::ParentOf(ui::TTreeNode Node) {
    return Node != nullptr ? static_cast<const TExplorerNode*>(Node)->Parent : nullptr;
}

// The root has no siblings and answers 0, as does a null handle.
int32_t TExplorerModel::IndexOf(ui::TTreeNode Node) {
    const auto* n = static_cast<const TExplorerNode*>(Node);
    return n != nullptr && n->Parent != nullptr ? n->Index : 0;
}

String TExplorerModel::Text(ui::TTreeNode Node, int32_t Column) {
    const auto* n = static_cast<const TExplorerNode*>(Node);
    if (n == nullptr) return String();
    switch (Column) {
    case 0: return NameOf(*n);
    case 1: return ClassOf(*n->Value);
    default: {
        String text = ValueText(*n->Value);
        // One line in the tree: a long or multi-line value is cut.
        if (text.size() > 200) text = text.substr(0, 200) + u"...";
        // Done after the cut, so at most 203 characters are looked at however long the value is.
        for (char16_t& c : text)
            if (c == u'\n' || c == u'\r') c = u' ';
        return text;
    }
    }
}

// =============================================================================================
// The path box
// =============================================================================================
// The path box shows the start of a large value: a whole document of 200 MB would be neither
// quick to write nor to show.
constexpr size_t kShownValueUnits = 4000;

// Turns a failed read into text the user can see: exceptions of the library end up in the result
// and do not reach the form.
TPathReading ReadPath(const TJSONValue& Root, StringView Path, std::string_view TypeName) {
    const TReadType* type = FindReadType(TypeName);
    // An unknown type name is read as the first type of the table.
    if (type == nullptr) type = &ReadTypes()[0];
    TPathReading reading;
    try {
        // The limit bounds the text written for a large value.
        reading.Ok = type->Read(Root, Path, false, reading.Text, kShownValueUnits, nullptr);
    } catch (const rtl::Exception& e) {
        reading.Text = e.ClassName() + u": " + e.Message();
        // The extra explanation goes on a second line when there is one for this path and type.
        if (const auto note = PathFailureNote(Root, Path, *type)) reading.Text += u"\n" + *note;
    }
    return reading;
}

// =============================================================================================
// Node texts in the JSON text
// =============================================================================================
namespace {

// A walk of text that parsed as JSON: every question starts from the beginning. Positions past
// the end read as a NUL, which no rule takes.
class TTextWalk {
public:
    // Keeps a view and not a copy, so the text must outlive the walk.
    explicit TTextWalk(StringView text) : FText(text) {}

    char16_t At(size_t p) const noexcept { return p < FText.size() ? FText[p] : u'\0'; }
    size_t Size() const noexcept { return FText.size(); }

    size_t Blanks(size_t p) const noexcept {
        // A byte order mark is skipped as well, but only as the very first character.
        while (p < FText.size() && (FText[p] == u' ' || FText[p] == u'\t' || FText[p] == u'\n' ||
                                    FText[p] == u'\r' || (p == 0 && FText[p] == 0xFEFF)))
            ++p;
        return p;
    }

    // p at a quotation mark: the position after the closing one.
    size_t StringEnd(size_t p) const noexcept {
        for (++p; p < FText.size(); ++p) {
            // Skips the character after a backslash, so an escaped quotation mark does not end the
            // string. In "a\"b" the end is position 6, after the last mark.
            if (FText[p] == u'\\')
                ++p;
            else if (FText[p] == u'"')
                return p + 1;
        }
        return FText.size();
    }

    // p at the start of a value: the position after it.
    size_t Value(size_t p) const noexcept {
        const char16_t c = At(p);
        if (c == u'"') return StringEnd(p);
        if (c == u'{' || c == u'[') {
            // Braces and brackets share one counter. That is enough because the text has already
            // parsed, so they are known to pair up.
            size_t depth = 0;
            while (p < FText.size()) {
                const char16_t d = FText[p];
                // Strings are jumped over whole; a brace inside one would upset the depth.
                if (d == u'"') {
                    p = StringEnd(p);
                    continue;
                }
                if (d == u'{' || d == u'[') ++depth;
                // The depth is lowered only for a closing character, since the test before &&
                // guards the decrement.
                if ((d == u'}' || d == u']') && --depth == 0) return p + 1;
                ++p;
            }
            return p;
        }
        // Numbers, true, false and null have no end mark of their own and run up to a separator, a
        // closing character or a blank.
        while (p < FText.size() && FText[p] != u',' && FText[p] != u']' && FText[p] != u'}' &&
               FText[p] != u' ' && FText[p] != u'\t' && FText[p] != u'\n' && FText[p] != u'\r')
            ++p;
        return p;
    }

    struct TEntry {
        size_t Start;      // the member's name, or the element
        size_t ValueStart; // its value
    };

    // The entries of the container at p, one by one: Visit(index, entry) answers whether to go
    // on. False when the text is no container there.
    template <class F> bool Entries(size_t p, F&& Visit) const {
        const char16_t open = At(p);
        if (open != u'{' && open != u'[') return false;
        const char16_t close = open == u'{' ? u'}' : u']';
        p = Blanks(p + 1);
        // In [1, 2] the walk visits position 1, steps over the comma and the blank, visits
        // position 4 and stops at the bracket.
        for (int32_t i = 0; At(p) != close && p < FText.size(); ++i) {
            TEntry e{p, p};
            if (open == u'{') {
                p = Blanks(StringEnd(p));
                // A member without a colon means the text is not the JSON this walk expects, so it
                // gives up.
                if (At(p) != u':') return false;
                e.ValueStart = Blanks(p + 1);
            }
            // A visitor that stops early still gives true: the text was a container.
            if (!Visit(i, e)) return true;
            p = Blanks(Value(e.ValueStart));
            if (At(p) == u',') p = Blanks(p + 1);
        }
        return true;
    }

private:
    StringView FText;
};

// Editor offsets are 32-bit, so larger positions are held at the maximum and do not wrap to
// negative ones.
int32_t Offset32(size_t p) { return static_cast<int32_t>(std::min<size_t>(p, INT32_MAX)); }

} // namespace

// Goes down one container per index and returns the extent of the value reached, without its name.
// In {"a": [1, 22]} the indices 0, 1 lead first to position 6 and then to 10, giving start 10 and
// length 2. No indices give the whole root value.
std::optional<TTextRange> TextRangeOf(StringView Text, const std::vector<int32_t>& Indices) {
    const TTextWalk walk(Text);
    size_t p = walk.Blanks(0);
    for (int32_t want : Indices) {
        std::optional<size_t> found;
        walk.Entries(p, [&](int32_t i, const TTextWalk::TEntry& e) {
            if (i == want) found = e.ValueStart;
            // Later entries are not visited once the wanted one is found.
            return i < want;
        });
        // The value here is a scalar or has too few entries, so text and indices do not belong
        // together.
        if (!found) return std::nullopt;
        p = *found;
    }
    if (p >= walk.Size()) return std::nullopt;
    return TTextRange{Offset32(p), Offset32(walk.Value(p) - p)};
}

// Finds the innermost value around Offset as a list of child indices for FindIndices. In {"a": [1,
// 22]} offset 10 gives 0, 1, while offset 2, inside the name, gives just 0. An empty list means
// the root.
std::vector<int32_t> TextNodeAt(StringView Text, int32_t Offset) {
    const TTextWalk walk(Text);
    const size_t at = static_cast<size_t>(std::max(Offset, 0));
    std::vector<int32_t> indices;
    size_t p = walk.Blanks(0);
    for (;;) {
        std::optional<size_t> inner;
        walk.Entries(p, [&](int32_t i, const TTextWalk::TEntry& e) {
            // The offset lies in the gap before this entry, so it belongs to the container itself.
            if (e.Start > at) return false;
            // The end is exclusive: an offset right behind a value, such as on its comma, no
            // longer belongs to it.
            if (at < walk.Value(e.ValueStart)) {
                indices.push_back(i);
                inner = e.ValueStart;
                return false;
            }
            return true;
        });
        // No entry holds the offset, or the value is a scalar, so the indices gathered so far are
        // the answer.
        if (!inner) return indices;
        p = *inner;
    }
}

} // namespace app
