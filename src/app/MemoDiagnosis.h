// Text that is no JSON in an input memo: where it fails, told the way the screens tell it
// ("line 4, column 21: expected a value, found ']'"), with the memo's cursor moved to the failing
// character.
#pragma once

#include "json/JsonParseError.h"
#include "json/JsonValue.h"
#include "rtl/Strings.h"

#include <cstdint>
#include <memory>

namespace ui {
class TMemo;
}

namespace app {

// The UTF-16 index in Text of the character whose UTF-8 form begins at byte Utf8Offset of
// Text's UTF-8 form (a lone surrogate counts as the three bytes of U+FFFD); the text's length
// for an offset at or past its end.
int32_t Utf16IndexOfUtf8Offset(rtl::StringView Text, int64_t Utf8Offset);

// Moves the memo's cursor to the fault, whose offset is into the UTF-8 form of the memo's text.
void ShowFaultInMemo(ui::TMemo& Memo, const json::TJSONParseError& Error);

// Parses the memo's text trimmed, as UTF-8 with {IsUTF8}. For text that is no JSON it moves the
// cursor to the fault, records the fault (LastMemoFault) and raises EJSONException "line L,
// column C: reason", counted in the memo's whole text. The caller owns the result.
std::unique_ptr<json::TJSONValue> ParseMemoOrRaise(ui::TMemo& Memo);

// Diagnoses the memo's whole text; when it is no JSON, moves the cursor to the fault, records it
// (LastMemoFault) and returns true.
bool LocateFaultInMemo(ui::TMemo& Memo);

// The last fault a screen found in a memo's text (JSON that does not parse), for `run` to print
// as the command line's diagnostic; its offset is into the UTF-8 form of the memo's text.
struct TMemoFault {
    const ui::TMemo* Memo = nullptr;
    json::TJSONParseError Error;
};
const TMemoFault& LastMemoFault();
void RecordMemoFault(const ui::TMemo& Memo, const json::TJSONParseError& Error);
void ClearMemoFault();

} // namespace app
