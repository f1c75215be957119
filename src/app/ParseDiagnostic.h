// The located diagnostic the commands print on standard error for text that is no JSON, in the
// style of compilers: the place, the reason, the source line and a caret under the character.
//
//   bad.json:4:21: error: expected a value, found ']'
//       4 |   "tags": [1, 2,],
//         |                 ^
//
// This is the one message of a command that does not take the form "json-primer COMMAND: ...".
#pragma once

#include "json/JsonParseError.h"
#include "json/JsonValue.h"
#include "rtl/Strings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The name a diagnostic gives an operand: "<stdin>" for "-".
std::string DiagnosticName(const std::string& File);

// The three lines (each ending in a line feed) for something found at Offset, a byte index into
// Data[0, End) at the 1-based Line and Column; Kind is "error" or "warning". A source line longer
// than 120 characters is cut around the column, with "..." where it was cut; the caret's
// indentation repeats the line's tabs and gives wide characters two cells.
std::string FormatParseDiagnostic(const std::string& File, std::string_view Kind, const uint8_t* Data,
                                  int32_t End, int32_t Offset, int32_t Line, int32_t Column,
                                  std::string_view Reason, bool IsUTF8 = true);

// The diagnostic of an error or a warning in Data, on standard error.
void WriteParseError(const std::string& File, const rtl::TBytes& Data, const json::TJSONParseError& Error,
                     bool IsUTF8 = true);
void WriteParseWarning(const std::string& File, const rtl::TBytes& Data,
                       const json::TJSONParseWarning& Warning, bool IsUTF8 = true);

// Parses the whole of Data as the commands do; for text that is no JSON (malformed UTF-8
// included) writes the diagnostic for File and returns nil. The caller owns the result.
json::TJSONValue* ParseOrDiagnose(const std::string& File, const rtl::TBytes& Data,
                                  json::TJSONObject::TJSONParseOptions Options);

} // namespace app
