// Path expressions: the tokenizer TJSONPathParser, used by ResolvePath to walk a tree.
//
// A path is member names joined by dots and array indices or quoted names in brackets:
// "a[0].arr[2]", "o.1234567890.last use date", "['x.y']". The tokenizer reads one token per call
// of NextToken, so a walk reads a path only as far as it gets: a malformed part after a step that
// found nothing is never seen.
//
// Two notions of white space are kept apart:
// - between tokens (SkipPathWhitespace): U+0009 to U+000D, U+0020, U+0085, U+00A0 and the space,
//   line and paragraph separators above U+00FF (U+1680, U+2000 to U+200A, U+2028, U+2029,
//   U+202F, U+205F, U+3000);
// - trimmed from a name before '.' or '[' and from an index: characters up to U+0020 only.
// A dotted name runs to the next '.' or '['; the last name of a path runs to its end and is not
// trimmed ("a. b" names " b"). A bracketed index is a 32-bit integer in decimal or in hexadecimal
// after $, x, X, 0x or 0X, with an optional sign. A quoted name in brackets takes "..." or '...',
// may be empty and may hold any character; a backslash escapes only the quote character itself.
#pragma once

#include "rtl/Format.h"
#include "rtl/Strings.h"

#include <cstdint>
#include <initializer_list>

namespace json {

using rtl::String;
using rtl::StringView;

class TJSONPathParser {
public:
    enum class TToken : uint8_t {
        Undefined,  // before the first NextToken; never produced by it
        Name,       // TokenName holds the name
        ArrayIndex, // TokenArrayIndex holds the index
        Eof,        // nothing but white space was left
        Error       // malformed: a path ending in a dot (no exception), or a part that raised
    };

    // Positions are 32-bit: a path of 2^31 - 2 code units or more raises
    // EArgumentOutOfRangeException ("Argument out of range") before anything is read.
    explicit TJSONPathParser(StringView APath);

    // Reads the next token, sets it and returns its kind. A malformed part raises
    // EJSONPathException (the token is then Error).
    TToken NextToken();

    // The position has reached (or, after a trailing dot, passed) the end of the path.
    bool IsEof() const noexcept { return FPos >= static_cast<int32_t>(FPath.size()); }
    TToken Token() const noexcept { return FToken; }
    const String& TokenName() const noexcept { return FTokenName; }
    int32_t TokenArrayIndex() const noexcept { return FTokenArrayIndex; }

private:
    rtl::Char At(int32_t pos) const noexcept { return FPath[static_cast<size_t>(pos)]; }
    void SkipPathWhitespace() noexcept;
    void ReadNameToken();
    void ReadIndexer();
    void ReadQuotedName(rtl::Char AQuote);
    void ReadIndexToken();
    void SetToken(TToken AToken) noexcept { FToken = AToken; }
    void SetToken(TToken AToken, String AName);
    void SetToken(TToken AToken, int32_t AIndex) noexcept;
    [[noreturn]] void FailPath(const char16_t* AMessage, std::initializer_list<rtl::TVarRec> AArgs);

    String FPath;
    int32_t FPos = 0;
    int32_t FTokenArrayIndex = 0;
    TToken FToken = TToken::Undefined;
    String FTokenName;
};

} // namespace json
