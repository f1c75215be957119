// Laid-out JSON text: line breaks and a number of spaces per level of nesting.
//
// The layout: each member and element on its own line, indented one level deeper than its
// container; a member's name followed by ": "; an empty object or array stays "{}" or "[]".
// Indent 0 is the compact text with no white space at all.
#pragma once

#include "json/JsonValue.h"

#include <cstdint>

namespace json {

// The largest indent the layout takes (a wider one raises "Argument out of range").
inline constexpr int32_t kMaxLayoutIndent = 8;

// The text of Value laid out with Indent spaces per level, handed to Sink in parts of at most
// 64 Ki units. Scalars and names are written in the JSON text form (JsonForm) or the display
// form, as ToJSON and ToString write them; with Indent 0 the parts join to ToJSON() or
// ToString() exactly.
void WriteLaidOut(const TJSONValue& Value, int32_t Indent, bool JsonForm, const TJSONValue::TTextSink& Sink);
// The same text as UTF-8 (see WriteJSONUtf8), in parts of at most 64 KiB unless a single scalar's
// part is longer; a part never ends inside a character.
void WriteLaidOutUtf8(const TJSONValue& Value, int32_t Indent, bool JsonForm,
                      const TJSONValue::TByteSink& Sink);
String LaidOut(const TJSONValue& Value, int32_t Indent, bool JsonForm = true);

// Text, which must be JSON text, laid out again: only white space outside strings changes, so
// every string and number keeps the characters and escapes it was written with.
String RelaidJSONText(StringView Text, int32_t Indent);

} // namespace json
