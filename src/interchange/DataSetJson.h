// The dataset-JSON converter: a dataset's rows as a JSON array in the interchange form (an
// optional header record {"IsStru":1,"NAME":"CODE",...}, then one record per row, as an object
// of strings or an array of strings), and such an array loaded back into a dataset.
//
// The reader takes each string's own text and each name's own text; a number, true, false or
// null arrives as its literal text and a nested object or array as its compact display text. The
// first element is the header when it is an object with a member named exactly "IsStru" and the
// dataset has no fields. A record's kind is its class: an object or an array; any other element
// raises EConvertError naming its position, as does an array record with more values than the
// dataset has fields, after the rows before it have been posted.
#pragma once

#include "data/DataSet.h"
#include "data/FieldTypes.h"
#include "json/JsonValue.h"

namespace interchange {

using rtl::String;
using rtl::StringView;

// The one-letter code of a field type: "I", "B", "F", "D", "M", "V" or "S".
String FieldTypeCode(data::TFieldType DataType);
// The field type of a code: by its first character only, compared exactly; anything else and
// the empty code give ftString.
data::TFieldType FieldTypeFromCode(StringView Code);

// A new array owned by the caller; an inactive dataset gives an empty array and is not opened.
// The dataset is walked from its first row and left after its last. A null value is written as
// the empty string in both record forms.
json::TJSONArray* DataSetToJSONArray(data::TDataSet* DataSet, bool WithHeader, bool RecordsAsObjects);
// The ToJSON text of that array; the array is destroyed here.
String DataSetToJSONText(data::TDataSet* DataSet, bool WithHeader, bool RecordsAsObjects);

// Closes the dataset, gives it the header's field definitions when the first element is a header
// (else keeps its fields), opens it and appends one row per record, each value set through
// AsVariant as text. Ends with the dataset open on its first row; display updates are suspended
// throughout. The array stays the caller's. On an error the field definitions are unchanged when
// the header was at fault, the rows of earlier records stay, and a value a field cannot take
// leaves the row being filled unposted.
void JSONArrayToDataSet(const json::TJSONArray* Array, data::TDataSet* DataSet);
// Parses the text (UTF-8, options {IsUTF8}) and loads the array. Text that is no JSON raises
// EConvertError "The text is not JSON" followed by a line feed and where and why ("line 1,
// column 4: unexpected end of input inside the array opened at 1:1"; malformed UTF-8 raises
// EJSONException with the reader's message), and a value that is no array EInvalidCast
// "Invalid class typecast", both before the dataset is touched; the parsed value is destroyed
// on every path. When Error is given it receives the fault, located in the text's UTF-8 form.
void JSONTextToDataSet(const String& Text, data::TDataSet* DataSet, json::TJSONParseError* Error = nullptr);

} // namespace interchange
