// The path tokenizer and the walk of ResolvePath. The path is tokenized anew on every call and
// only as far as the walk gets; nothing is cached.
#include "json/JsonPath.h"

#include "json/JsonExceptions.h"
#include "json/JsonMessages.h"
#include "json/JsonValue.h"
#include "rtl/Exceptions.h"
#include "rtl/IntConv.h"

#include <climits>

namespace json {

namespace {

// White space between tokens: the ASCII and Latin-1 blanks and controls listed in JsonPath.h,
// and the Unicode space, line and paragraph separators above U+00FF.
bool IsPathWhitespace(rtl::Char c) noexcept {
    if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c <= 0xFF) return c == 0x85 || c == 0xA0;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The walk shared by objects and arrays: one token per step, stopping at the first step that
// cannot be taken.
TJSONValue* WalkPath(TJSONValue* root, StringView APath) {
    using TToken = TJSONPathParser::TToken;
    TJSONPathParser parser(APath);
    TJSONValue* current = root;
    bool failed = false;
    while (!parser.IsEof() && !failed) {
        switch (parser.NextToken()) {
        case TToken::Name:
            if (current != nullptr && current->Kind() == TJSONKind::Object) {
                current = static_cast<TJSONObject*>(current)->GetValue(parser.TokenName());
                failed = current == nullptr;
            } else {
                failed = true;
            }
            break;
        case TToken::ArrayIndex:
            // A negative index gives nil without failing; the next step (or the result) is nil.
            if (current != nullptr && current->Kind() == TJSONKind::Array &&
                parser.TokenArrayIndex() < static_cast<TJSONArray*>(current)->Count()) {
                current = static_cast<TJSONArray*>(current)->GetValue(parser.TokenArrayIndex());
            } else {
                failed = true;
            }
            break;
        case TToken::Error: failed = true; break;
        case TToken::Eof:
        case TToken::Undefined: break;
        }
    }
    return parser.IsEof() && !failed ? current : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TJSONPathParser
// ---------------------------------------------------------------------------------------------
namespace {

// Positions in a path are 32-bit: a path is checked before it is copied, so that every position
// up to one past its end fits (and the casts of its size and of offsets in it cannot truncate).
StringView CheckedPath(StringView APath) {
    if (APath.size() > size_t{INT32_MAX} - 2) rtl::RaiseArgumentOutOfRange();
    return APath;
}

} // namespace

TJSONPathParser::TJSONPathParser(StringView APath) : FPath(CheckedPath(APath)) {}

void TJSONPathParser::SetToken(TToken AToken, String AName) {
    FToken = AToken;
    FTokenName = std::move(AName);
}

void TJSONPathParser::SetToken(TToken AToken, int32_t AIndex) noexcept {
    FToken = AToken;
    FTokenArrayIndex = AIndex;
}

void TJSONPathParser::FailPath(const char16_t* AMessage, std::initializer_list<rtl::TVarRec> AArgs) {
    SetToken(TToken::Error);
    throw EJSONPathException(rtl::Format(AMessage, AArgs));
}

void TJSONPathParser::SkipPathWhitespace() noexcept {
    while (!IsEof() && IsPathWhitespace(At(FPos))) ++FPos;
}

TJSONPathParser::TToken TJSONPathParser::NextToken() {
    const bool first = FPos == 0;
    SkipPathWhitespace();
    if (IsEof()) {
        SetToken(TToken::Eof);
        return FToken;
    }
    const rtl::Char c = At(FPos);
    if (c == u'.') {
        if (first) FailPath(SJSONPathUnexpectedRootChar, {});
        ReadNameToken();
    } else if (c == u'[') {
        ReadIndexer();
    } else if (first) {
        ReadNameToken(); // a path may begin with a bare name
    } else {
        FailPath(SJSONPathUnexpectedIndexedChar, {String(1, c)});
    }
    ++FPos; // each reading step leaves FPos on the last character of its token
    return FToken;
}

void TJSONPathParser::ReadNameToken() {
    if (At(FPos) == u'.') {
        ++FPos;
        if (IsEof()) { // a path ending in a dot finds nothing, without an error
            SetToken(TToken::Error);
            return;
        }
    }
    const size_t start = static_cast<size_t>(FPos);
    const size_t end = FPath.find_first_of(u".[", start);
    String name;
    if (end == String::npos) {
        name = FPath.substr(start);
        FPos = static_cast<int32_t>(FPath.size()) - 1;
    } else {
        name = rtl::Trim(StringView(FPath).substr(start, end - start));
        FPos = static_cast<int32_t>(end) - 1;
    }
    if (name.empty()) FailPath(SJSONPathDotsEmptyName, {});
    SetToken(TToken::Name, std::move(name));
}

void TJSONPathParser::ReadIndexer() {
    ++FPos; // past the '['
    SkipPathWhitespace();
    if (IsEof()) FailPath(SJSONPathEndedOpenBracket, {});
    const rtl::Char c = At(FPos);
    if (c == u'"' || c == u'\'')
        ReadQuotedName(c);
    else
        ReadIndexToken();
    ++FPos;
    SkipPathWhitespace();
    if (IsEof()) FailPath(SJSONPathEndedOpenBracket, {});
    if (At(FPos) != u']') FailPath(SJSONPathUnexpectedIndexedChar, {String(1, At(FPos))});
}

void TJSONPathParser::ReadQuotedName(rtl::Char AQuote) {
    ++FPos; // past the opening quote
    String name;
    while (!IsEof()) {
        const rtl::Char c = At(FPos);
        if (c == u'\\' && FPos + 1 < static_cast<int32_t>(FPath.size()) && At(FPos + 1) == AQuote) {
            name.push_back(AQuote);
            FPos += 2;
        } else if (c == AQuote) {
            SetToken(TToken::Name, std::move(name));
            return;
        } else {
            name.push_back(c);
            ++FPos;
        }
    }
    FailPath(SJSONPathEndedOpenString, {});
}

void TJSONPathParser::ReadIndexToken() {
    const size_t end = FPath.find(u']', static_cast<size_t>(FPos));
    if (end == String::npos) FailPath(SJSONPathEndedOpenBracket, {});
    const String text =
        rtl::Trim(StringView(FPath).substr(static_cast<size_t>(FPos), end - static_cast<size_t>(FPos)));
    FPos = static_cast<int32_t>(end) - 1;
    int32_t index;
    if (!rtl::TryStrToInt(text, index)) FailPath(SJSONPathInvalidArrayIndex, {text});
    SetToken(TToken::ArrayIndex, index);
}

// ---------------------------------------------------------------------------------------------
// ResolvePath
// ---------------------------------------------------------------------------------------------
TJSONValue* TJSONValue::ResolvePath(StringView APath) const {
    return APath.empty() ? const_cast<TJSONValue*>(this) : nullptr;
}

TJSONValue* TJSONObject::ResolvePath(StringView APath) const {
    return WalkPath(const_cast<TJSONObject*>(this), APath);
}

TJSONValue* TJSONArray::ResolvePath(StringView APath) const {
    return WalkPath(const_cast<TJSONArray*>(this), APath);
}

} // namespace json
