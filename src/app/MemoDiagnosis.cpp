// Faults in an input memo's text (see MemoDiagnosis.h).
#include "app/MemoDiagnosis.h"

#include "rtl/Utf8.h"
#include "ui/Controls.h"

#include <climits>

namespace app {

namespace {

// One slot for the whole process: each recorded fault replaces the one before, a parse that
// succeeds leaves it alone, and only ClearMemoFault empties it.
TMemoFault gLastFault;

} // namespace

int32_t Utf16IndexOfUtf8Offset(rtl::StringView Text, int64_t Utf8Offset) {
    int64_t bytes = 0;
    size_t i = 0;
    // Adds up UTF-8 lengths until the offset is reached. For "é]" and offset 2, é counts two
    // bytes, so the loop stops at index 1, the bracket. An offset inside a character gives the
    // index after it.
    while (i < Text.size() && bytes < Utf8Offset) {
        const char16_t u = Text[i];
        if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else if (rtl::IsHighSurrogate(u) && i + 1 < Text.size() && rtl::IsLowSurrogate(Text[i + 1])) {
            // A surrogate pair is one four-byte character but two UTF-16 units, hence the extra
            // step of i. A lone surrogate falls to the three-byte case below.
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
        ++i;
    }
    return static_cast<int32_t>(std::min<size_t>(i, INT32_MAX));
}

void ShowFaultInMemo(ui::TMemo& Memo, const json::TJSONParseError& Error) {
    if (Error.Offset >= 0) Memo.SetCaretPosition(Utf16IndexOfUtf8Offset(Memo.Text(), Error.Offset));
}

std::unique_ptr<json::TJSONValue> ParseMemoOrRaise(ui::TMemo& Memo) {
    const rtl::String& text = Memo.Text();
    // What trimming removes from the front is ASCII: its UTF-16 units are its UTF-8 bytes.
    size_t first = 0;
    while (first < text.size() && text[first] <= u' ') ++first;
    const rtl::TBytes data = rtl::Utf8Bytes(rtl::Trim(text));
    json::TJSONParseError error;
    const int32_t end = data.size() > INT32_MAX ? -1 : static_cast<int32_t>(data.size());
    std::unique_ptr<json::TJSONValue> parsed(
        json::TJSONObject::ParseJSONValue(data, 0, end, {json::TJSONObject::IsUTF8}, error));
    if (parsed != nullptr) return parsed;
    // Located again in the whole text, as the user sees it.
    if (error.Offset >= 0 && first <= INT32_MAX - static_cast<size_t>(error.Offset)) {
        const rtl::TBytes whole = rtl::Utf8Bytes(text);
        // The parser counted from the trimmed text. With two line feeds trimmed off, offset 5
        // becomes 7, and line and column must be found anew because those line feeds count as
        // lines.
        error.Offset += static_cast<int32_t>(first);
        const json::TJSONTextPosition at = json::LocateInJSONText(whole.data(), 0, error.Offset);
        error.Line = at.Line;
        error.Column = at.Column;
    }
    ShowFaultInMemo(Memo, error);
    RecordMemoFault(Memo, error);
    throw json::EJSONException(rtl::Utf8Decode(error.Describe()));
}

// Encodes the text untrimmed, so the offset needs no shift. When no fault is found, the cursor and
// the recorded fault stay as they were.
bool LocateFaultInMemo(ui::TMemo& Memo) {
    const std::string text = rtl::Utf8Encode(Memo.Text());
    const json::TJSONParseError error = json::DiagnoseJSONText(text);
    if (!error.Failed()) return false;
    ShowFaultInMemo(Memo, error);
    RecordMemoFault(Memo, error);
    return true;
}

const TMemoFault& LastMemoFault() { return gLastFault; }

void RecordMemoFault(const ui::TMemo& Memo, const json::TJSONParseError& Error) {
    gLastFault.Memo = &Memo;
    gLastFault.Error = Error;
}

void ClearMemoFault() { gLastFault = TMemoFault{}; }

} // namespace app
