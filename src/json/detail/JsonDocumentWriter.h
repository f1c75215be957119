// Internal: the text forms of a container that is still entries of its parsed document, written
// straight from the entries (JsonDocumentWriter.cpp) with the same bytes the node writers give.
// The node writers (JsonText.cpp) hand such a container over here whole.
#pragma once

#include "json/JsonValue.h"
#include "json/detail/JsonDocument.h"
#include "json/detail/JsonWriters.h"

#include <cstdint>

namespace json::detail {

// The length of the value at `entry` in a form (see TMeasure), as TextLength of its nodes gives.
template <TMeasure M> int64_t DocumentTextLength(const TJSONDocument& doc, uint32_t entry);

// The JSON text form (the byte form) and the display form of the value at `entry`.
template <class Out> void WriteDocumentJson(Out& out, const TJSONDocument& doc, uint32_t entry);
template <class Out> void WriteDocumentDisplay(Out& out, const TJSONDocument& doc, uint32_t entry);

// The outputs they are made for (JsonDocumentWriter.cpp instantiates them).
using TTextSinkOutput = TSinkOutput<char16_t, TJSONAncestor::TTextSink>;
using TByteSinkOutput = TSinkOutput<uint8_t, TJSONAncestor::TByteSink>;

extern template int64_t DocumentTextLength<TMeasure::Estimate>(const TJSONDocument&, uint32_t);
extern template int64_t DocumentTextLength<TMeasure::JsonForm>(const TJSONDocument&, uint32_t);
extern template int64_t DocumentTextLength<TMeasure::DisplayForm>(const TJSONDocument&, uint32_t);
extern template void WriteDocumentJson(TResultOutput&, const TJSONDocument&, uint32_t);
extern template void WriteDocumentJson(TFixedOutput<uint8_t>&, const TJSONDocument&, uint32_t);
extern template void WriteDocumentJson(TTextSinkOutput&, const TJSONDocument&, uint32_t);
extern template void WriteDocumentJson(TByteSinkOutput&, const TJSONDocument&, uint32_t);
extern template void WriteDocumentDisplay(TResultOutput&, const TJSONDocument&, uint32_t);
extern template void WriteDocumentDisplay(TTextSinkOutput&, const TJSONDocument&, uint32_t);
extern template void WriteDocumentDisplay(TByteSinkOutput&, const TJSONDocument&, uint32_t);

} // namespace json::detail
