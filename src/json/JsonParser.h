// The JSON parser: the byte reader and the limits of the grammar. The entry points are class
// functions of TJSONObject (ParseJSONValue, ParseJSONValueUTF8, Parse, HexToDecimal).
//
// Syntax errors are not exceptions: ParseJSONValue gives nil and Parse a non-positive result.
// Only malformed UTF-8 raises (EJSONException), and only in UTF-8 mode. UTF-8 is read strictly:
// a lead byte that can start no sequence (80-BF, C0, C1, F5-FF) raises "UTF8: Type cannot be
// determined out of header byte at position %s"; a sequence cut by the end index raises "UTF8: A
// start byte not followed by enough continuation bytes in position %s"; a following byte outside
// the range its lead allows (E0: A0-BF, ED: 80-9F, F0: 90-BF, F4: 80-8F, else 80-BF) raises
// "UTF8: An unexpected continuation byte in %s-byte UTF8 in position %s". Positions are indices
// into Data. So overlong forms, encoded surrogates and code points above U+10FFFF never enter a
// document.
//
// Beyond the plain grammar:
// - Nesting deeper than kMaxJsonDepth objects and arrays is a syntax error, never a stack overflow.
// - In a string, a \u escape needs four hexadecimal digits, and a backslash followed directly by a
//   non-ASCII character is a syntax error. Escaped surrogates are kept as they are, paired or not.
//   Raw control characters inside strings are accepted.
// - Whitespace after the root is accepted whatever the root is; anything else after it gives nil.
// - A successful read never ends on a character it only looked at: a number or a closing bracket
//   followed by a non-ASCII character reports the offset before that character, so such input is
//   never taken as a complete document.
// - A failed TJSONObject::Parse removes an incomplete last member (one lacking its name or its
//   value) at every level, so an object never holds such a pair; the members read before stay.
// - A number read to the end of the input right after its leading '-' gives the read result -1
//   (not the negated offset), so Parse returns -1 for it.
// - Entry points given offsets outside Data read nothing: nil, or -1 from Parse. Offsets are
//   32-bit: the entry points without an end index read nothing from Data longer than 2^31 - 1
//   bytes (nil, or -1 from Parse).
#pragma once

#include "json/JsonValue.h"

namespace json {

// The deepest nesting of objects and arrays the parser builds.
inline constexpr int kMaxJsonDepth = 512;

// A byte cursor over JSON input. In UTF-8 mode every multi-byte character is presented as the
// ASCII text of its JSON escape ("\u00E9", or two escapes for a character above U+FFFF), so a
// byte-at-a-time reader sees only ASCII. The parser itself reads the bytes directly with the
// same results; this class is the same cursor for code that wants to read JSON bytes itself.
class TJSONByteReader {
public:
    // Stores the three and skips a byte order mark (EF BB BF followed by at least one byte),
    // which switches UTF-8 mode on.
    TJSONByteReader(const TBytes& Data, int32_t Offset, int32_t Range);
    // As above, but UTF-8 mode is IsUTF8, and the mark is looked for only in UTF-8 mode.
    TJSONByteReader(const TBytes& Data, int32_t Offset, int32_t Range, bool IsUTF8);
    virtual ~TJSONByteReader() = default;

    // The index of the next input byte not yet translated or consumed.
    virtual int32_t Offset() const noexcept { return FOffset; }
    // PeekByte, then advances by one byte (within the pending escape text if there is one).
    virtual uint8_t ConsumeByte();
    // The next byte without consuming it; 0 when Empty. In UTF-8 mode a non-ASCII byte starts
    // the translation of its character (which may raise EJSONException).
    virtual uint8_t PeekByte();
    // No input byte left and nothing pending.
    virtual bool Empty() const noexcept;
    // At least Size + 1 bytes remain in the input, or at least Size + 1 in the pending text.
    virtual bool HasMore(int32_t Size) const noexcept;

private:
    void SkipByteOrderMark() noexcept;

    const TBytes& FData;
    int32_t FOffset;
    int32_t FRange;
    bool FIsUTF8;
    uint8_t FUtf8data[12] = {};
    int32_t FUtf8offset = 0;
    int32_t FUtf8length = 0;
};

} // namespace json
