// Path texts of nodes and the step-by-step diagnosis of a path, over the public API of the value
// model and the tokenizer of JsonPath.h.
#include "json/JsonPathText.h"

#include "json/JsonExceptions.h"
#include "json/JsonMessages.h"
#include "json/JsonPath.h"
#include "json/JsonValue.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"

namespace json {

namespace {

// Characters the tokenizer skips between tokens or trims from a dotted name: a name starting or
// ending with one must be quoted.
bool IsEdgeBlank(rtl::Char c) noexcept {
    // This is wider than the white space skipped between tokens. U+0001, for example, is not
    // skipped there, but trimming would strip it from a dotted name, so it counts as an edge blank
    // too.
    if (c <= 0x20) return true;
    if (c <= 0xFF) return c == 0x85 || c == 0xA0;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The empty test must come first, since front() and back() need a character. A trailing blank is
// refused even though the last name of a path is not trimmed: "b " would read back alone, but as
// "b" once another step is appended. Blanks inside a name do no harm.
bool DottedReadsBack(StringView name) noexcept {
    if (name.empty() || IsEdgeBlank(name.front()) || IsEdgeBlank(name.back())) return false;
    return name.find_first_of(u".[") == StringView::npos;
}

constexpr size_t kShownValueUnits = 40;
constexpr int32_t kShownMemberNames = 6;

// Lengths are UTF-16 code units, and the dots come on top of the limit. A 41-unit text gives 40
// units plus "...", or 39 plus "..." when the unit at index 39 is a high surrogate.
String Shortened(const String& text) {
    if (text.size() <= kShownValueUnits) return text;
    size_t cut = kShownValueUnits;
    if (rtl::Char c = text[cut - 1]; c >= 0xD800 && c <= 0xDBFF) --cut; // keep surrogate pairs whole
    return text.substr(0, cut) + u"...";
}

} // namespace

std::optional<String> PathOfName(StringView Parent, StringView Name) {
    String path(Parent);
    if (DottedReadsBack(Name)) {
        // A path may not begin with a dot, because the tokenizer raises on it, so the first name
        // is written bare.
        if (!path.empty()) path += u'.';
        path += Name;
        return path;
    }
    // Written out, the final backslash would escape the closing quote and the quoted name would
    // never end. Only names that need quoting get here; a plain name ending in a backslash has
    // already gone dotted.
    if (!Name.empty() && Name.back() == u'\\') return std::nullopt;
    path += u"['";
    for (rtl::Char c : Name) {
        // Backslashes are not doubled, because the reader unescapes only a backslash directly
        // before the quote. The name a\'b is written a\\'b: the first backslash reads as itself,
        // then \' gives the quote.
        if (c == u'\'') path += u'\\';
        path += c;
    }
    path += u"']";
    return path;
}

String PathOfIndex(StringView Parent, int32_t Index) {
    return String(Parent) + u'[' + rtl::IntToStr(Index) + u']';
}

bool IsFirstOfName(const TJSONObject& Object, int32_t Index) {
    const TJSONPair* pair = Object.Pairs(Index);
    if (pair == nullptr || pair->JsonString() == nullptr) return true;
    // Pair addresses are compared, not contents, so a later member with an equal name and value
    // still counts as a duplicate.
    return Object.Get(pair->JsonString()->Value()) == pair;
}

String CountText(const TJSONValue& Value) {
    if (const auto* object = dynamic_cast<const TJSONObject*>(&Value))
        return object->Count() == 1 ? String(SJSONCountOneMember)
                                    : rtl::Format(SJSONCountMembers, {rtl::IntToStr(object->Count())});
    if (const auto* array = dynamic_cast<const TJSONArray*>(&Value))
        return array->Count() == 1 ? String(SJSONCountOneElement)
                                   : rtl::Format(SJSONCountElements, {rtl::IntToStr(array->Count())});
    return String();
}

String DescribeValue(const TJSONValue& Value) {
    String text = Value.ClassName();
    if (const auto* object = dynamic_cast<const TJSONObject*>(&Value)) {
        if (object->Count() == 0) return text + u", " + SJSONNoMembers;
        text += u": ";
        for (int32_t i = 0; i < object->Count() && i < kShownMemberNames; ++i) {
            if (i > 0) text += u", ";
            const TJSONPair* pair = object->Pairs(i);
            if (pair != nullptr && pair->JsonString() != nullptr)
                text += Shortened(pair->JsonString()->Value());
        }
        // With eight members the text shows six names and then ", ... (8 members)".
        if (object->Count() > kShownMemberNames) text += u", ... (" + CountText(Value) + u")";
        return text;
    }
    if (dynamic_cast<const TJSONArray*>(&Value) != nullptr) return text + u", " + CountText(Value);
    // A number as it was written (its Value() may be a shorter form).
    if (dynamic_cast<const TJSONNumber*>(&Value) != nullptr) return text + u": " + Shortened(Value.ToJSON());
    return text + u": " + Shortened(Value.Value());
}

// Reached is read again here, so the tree must still be alive when the text is made.
String TJSONPathDiagnosis::Text() const {
    const String where = ReachedPath.empty() ? String(SJSONPathStepRoot) : ReachedPath;
    const String what = Reached != nullptr ? DescribeValue(*Reached) : String();
    return rtl::Format(SJSONPathStepResolved,
                       {where, what, Resolved ? String(SJSONPathWholeResolved) : Problem});
}

TJSONPathDiagnosis DiagnosePath(const TJSONValue& Root, StringView APath) {
    using TToken = TJSONPathParser::TToken;
    TJSONPathDiagnosis d;
    d.Reached = &Root;
    // Constructed outside the try block, so the exception for an overlong path reaches the caller.
    // An empty path skips the loop and resolves to Root.
    TJSONPathParser parser(APath);
    while (!parser.IsEof()) {
        TToken token;
        try {
            token = parser.NextToken();
        } catch (const EJSONPathException& e) {
            d.Problem = rtl::Format(SJSONPathMalformedStep, {e.Message()});
            return d;
        }
        if (token == TToken::Name) {
            const String& name = parser.TokenName();
            const auto* object = dynamic_cast<const TJSONObject*>(d.Reached);
            const TJSONValue* next = object != nullptr ? object->GetValue(name) : nullptr;
            if (next == nullptr) {
                d.Problem = rtl::Format(object != nullptr ? SJSONPathNoMember : SJSONPathNotObject, {name});
                return d;
            }
            // A name read from a path can always be written again.
            d.ReachedPath = PathOfName(d.ReachedPath, name).value_or(d.ReachedPath);
            d.Reached = next;
        } else if (token == TToken::ArrayIndex) {
            const int32_t index = parser.TokenArrayIndex();
            const auto* array = dynamic_cast<const TJSONArray*>(d.Reached);
            // A negative index is never passed to Get; on an array, [-1] is reported as out of
            // range.
            const TJSONValue* next = array != nullptr && index >= 0 ? array->Get(index) : nullptr;
            if (next == nullptr) {
                d.Problem = rtl::Format(array != nullptr ? SJSONPathIndexOutOfRange : SJSONPathNotArray,
                                        {rtl::IntToStr(index)});
                return d;
            }
            // The index is rewritten in decimal, so a step given as [ $0A ] appears as [10].
            d.ReachedPath = PathOfIndex(d.ReachedPath, index);
            d.Reached = next;
        } else if (token == TToken::Error) {
            // A trailing dot is the one malformed form that yields Error without raising. An Eof
            // token, from trailing white space, matches no branch and the loop then ends normally.
            d.Problem = SJSONPathTrailingDot;
            return d;
        }
    }
    d.Resolved = true;
    return d;
}

} // namespace json
