// The located diagnostic of the commands (see ParseDiagnostic.h).
#include "app/ParseDiagnostic.h"

#include "app/CliIo.h"
#include "rtl/Utf8.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace app {

namespace {

// The longest source line shown whole, in characters.
constexpr size_t kLongestLine = 120;

// Terminal cells of a character: two for the wide East Asian ranges, one otherwise.
int CellWidth(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
                   (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
                   (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
                   (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                   (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                   (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
                   (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD)
               ? 2
               : 1;
}

// The characters of data[from, to) as the columns count them: in UTF-8 mode a lead byte with the
// continuation bytes after it (U+FFFD when they are no well-formed sequence), else one per byte.
std::vector<uint32_t> Characters(const uint8_t* data, int32_t from, int32_t to, bool utf8) {
    std::vector<uint32_t> out;
    for (int32_t p = from; p < to;) {
        const uint8_t b = data[p];
        if (!utf8 || b < 0x80) {
            out.push_back(b);
            ++p;
            continue;
        }
        int32_t n = 1;
        while (p + n < to && n < 4 && (data[p + n] & 0xC0) == 0x80) ++n;
        const rtl::TUtf8Lead lead = rtl::Utf8Lead(b);
        uint32_t cp = 0xFFFD;
        if (lead.Length == n && data[p + 1] >= lead.SecondLow && data[p + 1] <= lead.SecondHigh) {
            cp = rtl::Utf8LeadBits(b, lead.Length);
            for (int32_t k = 1; k < n; ++k) cp = (cp << 6) | (data[p + k] & 0x3F);
        }
        out.push_back(cp);
        p += n;
    }
    return out;
}

// A character of the source line as the terminal gets it: a tab stays a tab, other control
// characters are shown by their pictures (U+2400...), so nothing moves the cursor.
void AppendShown(std::string& out, uint32_t cp) {
    if (cp == '\t')
        out += '\t';
    else if (cp < 0x20)
        rtl::AppendUtf8(out, 0x2400 + cp);
    else if (cp == 0x7F)
        rtl::AppendUtf8(out, 0x2421);
    else
        rtl::AppendUtf8(out, cp);
}

} // namespace

std::string DiagnosticName(const std::string& File) { return File == "-" ? "<stdin>" : File; }

std::string FormatParseDiagnostic(const std::string& File, std::string_view Kind, const uint8_t* Data,
                                  int32_t End, int32_t Offset, int32_t Line, int32_t Column,
                                  std::string_view Reason, bool IsUTF8) {
    std::string out = DiagnosticName(File) + ":" + std::to_string(Line) + ":" + std::to_string(Column) +
                      ": " + std::string(Kind) + ": " + std::string(Reason) + "\n";
    if (Data == nullptr || Offset < 0 || Offset > End) return out;

    // The source line holding Offset, without its line end (and without a byte order mark).
    int32_t from = Offset;
    while (from > 0 && Data[from - 1] != '\n' && Data[from - 1] != '\r') --from;
    if (Line == 1 && IsUTF8 && from == 0 && End >= 3 && Data[from] == 0xEF && Data[from + 1] == 0xBB &&
        Data[from + 2] == 0xBF)
        from += 3;
    int32_t to = Offset;
    while (to < End && Data[to] != '\n' && Data[to] != '\r') ++to;
    const std::vector<uint32_t> line = Characters(Data, from, to, IsUTF8);
    const size_t caret = std::min(static_cast<size_t>(std::max(Column, 1) - 1), line.size());

    // A long line: a window of it around the caret.
    size_t first = 0, last = line.size();
    if (line.size() > kLongestLine) {
        first = caret > kLongestLine / 2 ? caret - kLongestLine / 2 : 0;
        last = std::min(line.size(), first + kLongestLine);
        first = last - kLongestLine;
    }
    const std::string number = std::to_string(Line);
    const std::string gutter(std::max<size_t>(number.size(), 4), ' ');
    std::string source = " " + gutter.substr(number.size()) + number + " | ";
    std::string marker = " " + gutter + " | ";
    if (first > 0) source += "...", marker += "   ";
    for (size_t i = first; i < last; ++i) {
        AppendShown(source, line[i]);
        if (i < caret)
            marker += line[i] == '\t' ? std::string("\t")
                                      : std::string(static_cast<size_t>(CellWidth(line[i])), ' ');
    }
    if (last < line.size()) source += "...";
    return out + source + "\n" + marker + "^\n";
}

void WriteParseError(const std::string& File, const rtl::TBytes& Data, const json::TJSONParseError& Error,
                     bool IsUTF8) {
    const int32_t end = Data.size() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Data.size());
    Write(stderr, FormatParseDiagnostic(File, "error", Data.data(), end, Error.Offset, Error.Line,
                                        Error.Column, Error.Reason, IsUTF8));
}

void WriteParseWarning(const std::string& File, const rtl::TBytes& Data,
                       const json::TJSONParseWarning& Warning, bool IsUTF8) {
    const int32_t end = Data.size() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Data.size());
    Write(stderr, FormatParseDiagnostic(File, "warning", Data.data(), end, Warning.Offset, Warning.Line,
                                        Warning.Column, Warning.Reason, IsUTF8));
}

json::TJSONValue* ParseOrDiagnose(const std::string& File, const rtl::TBytes& Data,
                                  json::TJSONObject::TJSONParseOptions Options) {
    json::TJSONParseError error;
    const int32_t end = Data.size() > INT32_MAX ? -1 : static_cast<int32_t>(Data.size());
    json::TJSONValue* value = json::TJSONObject::ParseJSONValue(Data, 0, end, Options, error);
    if (value == nullptr) WriteParseError(File, Data, error, Options.Contains(json::TJSONObject::IsUTF8));
    return value;
}

} // namespace app
