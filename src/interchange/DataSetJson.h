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

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Where the streamed text goes: parts of UTF-8 (in fact ASCII: the JSON text escapes every
// character above U+007F) in order.
using TTextSink = std::function<void(std::string_view Part)>;

// The text DataSetToJSONText gives, byte for byte, written to the sink as the rows are walked:
// no array is built and nothing but the current row is needed, so a unidirectional dataset of
// any size streams through in little memory. When reading a row fails, the rows written before
// it reach the sink before the error goes on.
void WriteDataSetJSON(data::TDataSet* DataSet, bool WithHeader, bool RecordsAsObjects, const TTextSink& Sink);

// The same text a row at a time, for code that has its rows one by one: Begin writes the
// opening bracket and the header, WriteRecord the dataset's current row, End the closing
// bracket (and hands out what is left). An inactive dataset gives "[]".
class TDataSetJSONWriter {
public:
    TDataSetJSONWriter(data::TDataSet* DataSet, bool WithHeader, bool RecordsAsObjects, TTextSink Sink);
    void Begin();
    void WriteRecord();
    void End();
    // Hands the sink what is written so far.
    void Flush();

private:
    void Separate();
    void PutQuoted(StringView Text);
    void PutValue(const data::TField& Field, bool VariantText);
    void Put(std::string_view Bytes) { FBuffer.append(Bytes); }
    void FlushIfFull();

    data::TDataSet* FDataSet;
    bool FWithHeader;
    bool FRecordsAsObjects;
    TTextSink FSink;
    std::string FBuffer;
    bool FFirst = true;
};

// Closes the dataset, gives it the header's field definitions when the first element is a header
// (else keeps its fields; a field of code "I" is a 64-bit integer field when a record holds a
// value only that can take, as what DataSetToJSONArray writes of a 64-bit field loads back), opens it and
// appends one row per record, each value set through AsVariant as text. Ends with the dataset open on its
// first row; display updates are suspended throughout. The array stays the caller's. On an error the field
// definitions are unchanged when the header was at fault, the rows of earlier records stay, and a value a
// field cannot take leaves the row being filled unposted.
void JSONArrayToDataSet(const json::TJSONArray* Array, data::TDataSet* DataSet);
// The same loading an element at a time, for code that has the array's elements one by one.
// Start closes the dataset, takes the header from the first element as JSONArrayToDataSet does
// (nullptr: an empty array) and opens it; "I" fields become ftLargeint when WideFields names them,
// all of them when it is null. Load appends the element at Index as a record (the header element
// is skipped) with the same checks and errors. NoteWideValues adds to Names each ftLargeint field
// of the header whose value in the current row only 64 bits can hold.
class TJSONRecordLoader {
public:
    explicit TJSONRecordLoader(data::TDataSet* DataSet);
    ~TJSONRecordLoader();
    TJSONRecordLoader(const TJSONRecordLoader&) = delete;
    TJSONRecordLoader& operator=(const TJSONRecordLoader&) = delete;
    void Start(const json::TJSONValue* First, const std::vector<String>* WideFields);
    bool HeaderRead() const noexcept { return FHeaderRead; }
    void Load(const json::TJSONValue* Element, int32_t Index);
    void NoteWideValues(std::vector<String>& Names) const;

private:
    data::TDataSet* FDataSet;
    bool FHeaderRead = false;
    int32_t FFieldCount = 0;
    std::vector<data::TField*> FWideFields; // the header's ftLargeint fields
};

// Parses the text (UTF-8, options {IsUTF8}) and loads the array. Text that is no JSON raises
// EConvertError "The text is not JSON" followed by a line feed and where and why ("line 1,
// column 4: unexpected end of input inside the array opened at 1:1"; malformed UTF-8 raises
// EJSONException with the reader's message), and a value that is no array EInvalidCast
// "Invalid class typecast", both before the dataset is touched; the parsed value is destroyed
// on every path. When Error is given it receives the fault, located in the text's UTF-8 form.
void JSONTextToDataSet(const String& Text, data::TDataSet* DataSet, json::TJSONParseError* Error = nullptr);

} // namespace interchange
