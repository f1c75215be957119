// Why a parse failed, and where: the located diagnosis of broken JSON.
//
// The parse entry points that take a TJSONParseError (TJSONObject::ParseJSONValue with an Error
// argument) read exactly what the other entry points read and give the same tree or nil; on nil
// the error tells the byte offset of the first byte that cannot be accepted, its 1-based line and
// column, and a reason in plain English. They raise no EJSONException: malformed UTF-8 is
// reported as an error like any other. The reasons come from one catalogue (JsonParseError.cpp),
// each saying what was expected and what was found, for example
//     expected ',' or ']' after an array element, found '}'
//
// The diagnosis is made only after a failure, by reading the input again; a successful parse
// costs exactly what it costs through the other entry points.
//
// Lines end at LF, CR LF or CR. Columns count characters: in UTF-8 mode one per UTF-8 sequence,
// otherwise one per byte. A byte order mark skipped at the start is not counted.
#pragma once

#include "json/JsonValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace json {

// What kind of fault a diagnosis found; Reason is its text with the details filled in.
enum class TJSONParseErrorCode : uint8_t {
    None,                   // no error
    ExpectedValue,          // expected a value, found ...
    ExpectedCommaOrBracket, // expected ',' or ']' after an array element, found ...
    ExpectedCommaOrBrace,   // expected ',' or '}' after a member, found ...
    ExpectedMemberName,     // expected a member name in double quotes, found ...
    ExpectedColon,          // expected ':' after the member name
    InvalidLiteral,         // a word that is not true, false or null
    InvalidNumber,          // a number broken inside
    UnterminatedString,     // unterminated string
    InvalidEscape,          // invalid escape '\x'
    InvalidUnicodeEscape,   // invalid \u escape
    UnexpectedEnd,          // unexpected end of input ... inside the array opened at L:C
    TextAfterValue,         // text after the JSON value
    TooDeep,                // nesting deeper than 512
    MalformedUtf8,          // the UTF-8 message of the byte reader, with its position
    RawControlCharacter,    // strict only: raw control character U+000A in a string: write it as \n
    NotStrict,              // strict only: other input accepted beyond RFC 8259
    OutsideData,            // the offsets given lie outside the data
};

// The first fault in a text: where it is and why.
struct TJSONParseError {
    TJSONParseErrorCode Code = TJSONParseErrorCode::None;
    // Index into the data of the first byte that cannot be accepted (the end index when the
    // input ends too early); -1 when there is no error.
    int32_t Offset = -1;
    // 1-based line and column of that byte; the column counts characters.
    int32_t Line = 0;
    int32_t Column = 0;
    // The catalogue text, UTF-8.
    std::string Reason;

    bool Failed() const noexcept { return Code != TJSONParseErrorCode::None; }
    // "line L, column C: reason", the form the screens show.
    std::string Describe() const;
};

// Something valid but surprising in a text (for validate --warn), located as errors are.
struct TJSONParseWarning {
    int32_t Offset = 0;
    int32_t Line = 0;
    int32_t Column = 0;
    std::string Reason;
};

// How a text is checked by CheckJSONText.
struct TJSONCheckOptions {
    bool IsUTF8 = true;
    // RFC 8259 exactly: what the parser accepts beyond it is an error.
    bool Strict = false;
    // Collect warnings (duplicate member names, raw control characters, numbers a double does not
    // hold exactly, a leading byte order mark).
    bool Warnings = false;
};

// Checks Data[Offset, End) without building a tree. True when the text is a JSON document under
// the options; otherwise Error holds the first fault. Warnings, when asked for and Warnings is
// given, are appended in text order (those before the fault, when there is one).
bool CheckJSONText(const TBytes& Data, int32_t Offset, int32_t End, TJSONCheckOptions Options,
                   TJSONParseError& Error, std::vector<TJSONParseWarning>* Warnings = nullptr);
bool CheckJSONText(std::string_view Utf8, TJSONCheckOptions Options, TJSONParseError& Error,
                   std::vector<TJSONParseWarning>* Warnings = nullptr);

// The diagnosis of Data[Offset, End), which a parse with the same mode has refused: the first
// fault found by reading it again. Code is None when the text turns out to be a document.
TJSONParseError DiagnoseJSONText(const TBytes& Data, int32_t Offset, int32_t End, bool IsUTF8 = true);
TJSONParseError DiagnoseJSONText(std::string_view Utf8);

// The 1-based line and column (in characters) of the byte at Offset in Data[Start, Offset].
struct TJSONTextPosition {
    int32_t Line = 1;
    int32_t Column = 1;
};
TJSONTextPosition LocateInJSONText(const uint8_t* Data, int32_t Start, int32_t Offset, bool IsUTF8 = true);

} // namespace json
