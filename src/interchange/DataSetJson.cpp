// The dataset-JSON converter: one pass over the rows when writing, one over the elements when
// reading.
#include "interchange/DataSetJson.h"

#include "data/Variant.h"
#include "interchange/InterchangeMessages.h"
#include "json/JsonParseError.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>

namespace interchange {

using data::TDataSet;
using data::TField;
using data::TFieldType;
using json::TJSONArray;
using json::TJSONKind;
using json::TJSONObject;
using json::TJSONPair;
using json::TJSONValue;

namespace {

// The writer's code of each field type, indexed by its ordinal.
constexpr char16_t kCodes[] = {
    u'S', u'S', u'I', u'I', u'I', u'B', u'F', u'F', u'S', u'D', // ftUnknown .. ftDate
    u'D', u'D', u'S', u'S', u'I', u'S', u'M', u'S', u'S', u'S', // ftTime .. ftParadoxOle
    u'S', u'S', u'S', u'S', u'S', u'I', u'S', u'S', u'S', u'S', // ftDBaseOle .. ftDataSet
    u'S', u'S', u'V', u'S', u'S', u'S', u'I', u'S', u'S', u'S', // ftOraBlob .. ftWideMemo
    u'S', u'S', u'I', u'I', u'I', u'F', u'S', u'S', u'S', u'S', // ftOraTimeStamp .. ftTimeStampOffset
    u'S', u'F',                                                 // ftObject, ftSingle
};
// The assertion checks the count, not the order: a field type inserted in the middle of the
// enumeration needs its code inserted at the same place here, or the types after it take their
// neighbour's code.
static_assert(std::size(kCodes) == data::kFieldTypeCount, "one code for each field type");

// Resumes the dataset's display updates however the conversion ends.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet* ds) : FDataSet(ds) { FDataSet->DisableControls(); }
    ~TControlsDisabled() { FDataSet->EnableControls(); }
    // A copy would call EnableControls a second time for a single DisableControls.
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TDataSet* FDataSet;
};

void CheckDataSet(const TDataSet* ds) {
    if (ds == nullptr) throw rtl::EArgumentException(SNoDataSet);
}

// The text a record value arrives with: a string's own text; the literal text of a number,
// true, false or null; the compact display text of an object or array.
String ElementText(const TJSONValue* v) {
    // A pair or element built in code may carry no value; it reads as the empty text, not as the
    // word null.
    if (v == nullptr) return String();
    return v->Kind() == TJSONKind::PlainString ? v->Value() : v->ToString();
}

} // namespace

// Any ordinal past the table is written as text, which matches the default of FieldTypeFromCode.
String FieldTypeCode(TFieldType DataType) {
    const int i = static_cast<int>(DataType);
    return String(1, i < data::kFieldTypeCount ? kCodes[i] : u'S');
}

// This is not the exact inverse of FieldTypeCode, since several types share a letter: ftTime is
// written as "D" and comes back as ftDateTime, ftSingle as "F" and comes back as ftFloat.
TFieldType FieldTypeFromCode(StringView Code) {
    if (Code.empty()) return data::ftString;
    switch (Code[0]) {
    case u'B': return data::ftBoolean;
    case u'D': return data::ftDateTime;
    case u'F': return data::ftFloat;
    case u'I': return data::ftInteger;
    case u'M': return data::ftMemo;
    case u'V': return data::ftVariant;
    default: return data::ftString;
    }
}

// ---------------------------------------------------------------------------------------------
// Dataset to JSON
// ---------------------------------------------------------------------------------------------
TJSONArray* DataSetToJSONArray(TDataSet* DataSet, bool WithHeader, bool RecordsAsObjects) {
    CheckDataSet(DataSet);
    // Held until complete: an error part-way destroys what was built.
    auto result = std::make_unique<TJSONArray>();
    // WithHeader makes no difference here: an inactive dataset gets no header record either.
    if (!DataSet->Active()) return result.release();
    TControlsDisabled suspended(DataSet);
    const data::TFields& fields = *DataSet->Fields();

    if (WithHeader) {
        auto* header = new TJSONObject();
        // The header joins the array while still empty, so an error in filling it destroys it with
        // the array. The records below are attached early for the same reason.
        result->AddElement(header);
        header->AddPair(u"IsStru", new json::TJSONNumber(int32_t(1)));
        for (TField* f : fields) {
            String code = FieldTypeCode(f->DataType());
            // Only "S" codes carry a size: a DataSize of 21 gives "S20", and DefineFields reads
            // the 20 back as the field's size. TDataSetJSONWriter::Begin builds its codes by the
            // same rule and must stay in step.
            if (code == u"S") code += rtl::IntToStr(int64_t(f->DataSize()) - 1);
            header->AddPair(new TJSONPair(f->FieldName(), code));
        }
    }

    DataSet->First();
    while (!DataSet->Eof()) {
        if (RecordsAsObjects) {
            auto* record = new TJSONObject();
            result->AddElement(record);
            for (TField* f : fields)
                record->AddPair(new TJSONPair(f->FieldName(), data::VarToStr(f->AsVariant())));
        } else {
            auto* record = new TJSONArray();
            result->AddElement(record);
            // Array records take AsString while object records take VarToStr of the variant, so
            // for some kinds of value the two forms may differ in text. PutValue repeats this
            // choice through its VariantText argument.
            for (TField* f : fields) record->Add(f->AsString());
        }
        DataSet->Next();
    }
    return result.release();
}

String DataSetToJSONText(TDataSet* DataSet, bool WithHeader, bool RecordsAsObjects) {
    std::unique_ptr<TJSONArray> array(DataSetToJSONArray(DataSet, WithHeader, RecordsAsObjects));
    return array->ToJSON();
}

// ---------------------------------------------------------------------------------------------
// Dataset to JSON text, streamed
// ---------------------------------------------------------------------------------------------
namespace {

// The buffer goes to the sink once it holds at least this much. The size is checked only after a
// value has been appended, so a part may be longer than 65536 bytes but does not end inside a
// value for being full.
constexpr size_t kFlushBytes = 64 * 1024;

} // namespace

TDataSetJSONWriter::TDataSetJSONWriter(TDataSet* DataSet, bool WithHeader, bool RecordsAsObjects,
                                       TTextSink Sink)
    : FDataSet(DataSet), FWithHeader(WithHeader), FRecordsAsObjects(RecordsAsObjects),
      FSink(std::move(Sink)) {
    CheckDataSet(DataSet);
    // Room for twice the threshold lets the value that crosses it usually fit without the buffer
    // growing.
    FBuffer.reserve(2 * kFlushBytes);
}

void TDataSetJSONWriter::PutQuoted(StringView Text) { json::AppendJSONQuoted(FBuffer, Text); }

// VariantText is true for object records and false for array records; it matters only in the
// default case, where the two texts can differ. Each case must give what DataSetToJSONArray would
// put in its record, or the streamed text departs from the built one.
void TDataSetJSONWriter::PutValue(const TField& Field, bool VariantText) {
    // Null, text, integers, booleans and doubles have one text whichever way they are asked for
    // (AsString or VarToStr of AsVariant), written here without making it first.
    const data::TVariant& v = Field.Value();
    switch (v.VarType()) {
    // A null gives the same two quotes as an empty text, so a reader of the JSON cannot tell them
    // apart.
    case data::TVarType::Null: Put("\"\""); return;
    case data::TVarType::Text: PutQuoted(v.AsString()); return;
    case data::TVarType::Integer: {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters. std::to_chars
        // writes no terminator, so the length comes from the end pointer it returns.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v.AsInteger()).ptr;
        // Digits and a minus sign need no escaping, so the quotes are put directly around them
        // instead of going through PutQuoted.
        Put("\"");
        Put(std::string_view(digits, static_cast<size_t>(end - digits)));
        Put("\"");
        return;
    }
    case data::TVarType::Boolean: Put(v.AsBoolean() ? "\"True\"" : "\"False\""); return;
    case data::TVarType::Double: {
        // The shortest text that reads back to the same double, as the dataset layer writes it.
        const double d = v.AsDouble();
        // NaN and the infinities are dealt with before std::to_chars, which would write them as
        // "nan" and "inf".
        if (std::isnan(d)) return Put("\"NAN\"");
        if (std::isinf(d)) return Put(d < 0 ? "\"-INF\"" : "\"INF\"");
        // The shortest form of a double needs at most 24 characters, as in
        // -1.7976931348623157e+308.
        char digits[40];
        const auto end = std::to_chars(digits, digits + sizeof digits, d).ptr;
        Put("\"");
        Put(std::string_view(digits, static_cast<size_t>(end - digits)));
        Put("\"");
        return;
    }
    default: PutQuoted(VariantText ? data::VarToStr(v) : Field.AsString()); return;
    }
}

void TDataSetJSONWriter::FlushIfFull() {
    if (FBuffer.size() < kFlushBytes) return;
    // The sink is given a view of the buffer itself, which holds only during the call: the clear
    // that follows lets the next text overwrite it. A sink that keeps the part must copy it.
    FSink(FBuffer);
    FBuffer.clear();
}

// Puts the comma before every top-level element but the first. The header counts as an element, so
// the first row gets a comma after a header and none without one.
void TDataSetJSONWriter::Separate() {
    if (!FFirst) FBuffer.push_back(',');
    FFirst = false;
}

void TDataSetJSONWriter::Begin() {
    Put("[");
    // For an inactive dataset only the bracket is written, which End completes to "[]".
    if (!FDataSet->Active() || !FWithHeader) return;
    Separate();
    Put("{\"IsStru\":1");
    for (TField* f : *FDataSet->Fields()) {
        String code = FieldTypeCode(f->DataType());
        if (code == u"S") code += rtl::IntToStr(int64_t(f->DataSize()) - 1);
        // No first-field test is needed, because the IsStru member already stands before every
        // field.
        Put(",");
        PutQuoted(f->FieldName());
        Put(":");
        PutQuoted(code);
        FlushIfFull();
    }
    Put("}");
}

void TDataSetJSONWriter::WriteRecord() {
    Separate();
    // This flag separates the values within one record; FFirst, handled by Separate, does the same
    // for the records of the array.
    bool first = true;
    if (FRecordsAsObjects) {
        Put("{");
        for (TField* f : *FDataSet->Fields()) {
            if (!first) Put(",");
            first = false;
            PutQuoted(f->FieldName());
            Put(":");
            PutValue(*f, true);
            FlushIfFull();
        }
        Put("}");
    } else {
        Put("[");
        for (TField* f : *FDataSet->Fields()) {
            if (!first) Put(",");
            first = false;
            PutValue(*f, false);
            FlushIfFull();
        }
        Put("]");
    }
    FlushIfFull();
}

void TDataSetJSONWriter::End() {
    Put("]");
    Flush();
}

void TDataSetJSONWriter::Flush() {
    // An empty buffer is not passed on, so the sink is not called with an empty part.
    if (FBuffer.empty()) return;
    FSink(FBuffer);
    FBuffer.clear();
}

void WriteDataSetJSON(TDataSet* DataSet, bool WithHeader, bool RecordsAsObjects, const TTextSink& Sink) {
    // Built first because its constructor rejects a null dataset, before Active is called on it
    // below.
    TDataSetJSONWriter writer(DataSet, WithHeader, RecordsAsObjects, Sink);
    writer.Begin();
    if (DataSet->Active()) {
        // The guard covers the row loop only, so display updates have resumed by the time End
        // hands over the last part.
        TControlsDisabled suspended(DataSet);
        try {
            for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) writer.WriteRecord();
        } catch (...) {
            // The rows read before the failure go out whole; the failure is the caller's to report.
            writer.Flush();
            // End is not reached on this path, so the text that went out lacks its closing
            // bracket.
            throw;
        }
    }
    writer.End();
}

// ---------------------------------------------------------------------------------------------
// JSON to dataset
// ---------------------------------------------------------------------------------------------
namespace {

// A value that only a 64-bit integer field can take.
bool IsWideInteger(const TJSONValue* v) {
    if (v == nullptr) return false;
    int64_t x = 0;
    // 2147483647 and -2147483648 still fit 32 bits; 2147483648 and -2147483649 are wide. Strings
    // are read as well as numbers, since the writers above put integers in quotes. A text that
    // does not read as a 64-bit integer is not wide.
    return rtl::TryStrToInt64(ElementText(v), x) && (x < INT32_MIN || x > INT32_MAX);
}

// Gives the dataset the header's field definitions. They are checked in a staging list first, so
// that a size that is no integer or a repeated name leaves the dataset's definitions as they were.
// A field of code "I" is ftLargeint when Wide names it (every one when Wide is null).
void DefineFields(const TJSONObject* header, TDataSet* ds, const std::vector<String>* wide) {
    data::TFieldDefs staged;
    data::TFieldNameMap<bool> wideNames;
    if (wide != nullptr)
        for (const String& name : *wide) wideNames.emplace(name, true);
    // The order of the header's members becomes the order of the fields, which array records
    // depend on because their values carry no names.
    for (const TJSONPair* p : *header) {
        if (p->JsonString() == nullptr || p->JsonValue() == nullptr) continue; // only code builds such pairs
        const String name = p->JsonString()->Value();
        if (name == u"IsStru") continue;
        // This name is a blob field of size 0 whatever code the header gives it.
        if (name == u"_Image") {
            staged.Add(name, data::ftBlob, 0, false);
            continue;
        }
        const String code = ElementText(p->JsonValue());
        // "S20" gives 20, while a lone letter such as "I" gives 0. A bad number raises here, while
        // only the staging list has been changed.
        const int32_t size = code.size() < 2 ? 0 : rtl::StrToInt(StringView(code).substr(1));
        TFieldType type = FieldTypeFromCode(code);
        if (type == data::ftInteger && (wide == nullptr || wideNames.count(name) != 0))
            type = data::ftLargeint;
        staged.Add(name, type, size, false);
    }
    data::TFieldDefs* defs = ds->FieldDefs();
    defs->BeginUpdate();
    try {
        defs->Clear();
        for (int32_t i = 0; i < staged.Count(); ++i) {
            const data::TFieldDef* d = staged.Items(i);
            defs->Add(d->Name(), d->DataType(), d->Size(), d->Required());
        }
    } catch (...) {
        // BeginUpdate has to be matched on the error path too, as no guard object does it.
        defs->EndUpdate();
        throw;
    }
    defs->EndUpdate();
}

// If posting the pending row itself fails, that error goes out instead of the given message.
[[noreturn]] void RaiseAfterPosting(TDataSet* ds, const String& message) {
    // The rows of the records before this element are complete: keep them.
    ds->CheckBrowseMode();
    throw rtl::EConvertError(message);
}

// The names of the header's "I" fields that some record of the array holds a value for that
// only a 64-bit integer can take.
std::vector<String> WideIntegerFields(const TJSONObject* header, const TJSONArray* array) {
    std::vector<String> names;   // the "I" fields
    std::vector<int32_t> places; // their positions among the fields
    data::TFieldNameMap<size_t> byName;
    int32_t position = 0;
    for (const TJSONPair* p : *header) {
        if (p->JsonString() == nullptr || p->JsonValue() == nullptr) continue;
        const String name = p->JsonString()->Value();
        if (name == u"IsStru") continue;
        if (name != u"_Image" && FieldTypeFromCode(ElementText(p->JsonValue())) == data::ftInteger) {
            byName.emplace(name, names.size());
            names.push_back(name);
            places.push_back(position);
        }
        // Counts the same members that DefineFields turns into fields, _Image included, so the two
        // loops must skip alike. With {"IsStru":1,"A":"S10","B":"I"}, A is at 0 and B at 1, so B's
        // values are looked up at index 1 of an array record.
        ++position;
    }
    // Without an "I" field the records need not be scanned at all.
    if (names.empty()) return {};
    std::vector<bool> wide(names.size(), false);
    // Element 0 is the header itself.
    for (int32_t k = 1; k < array->Count(); ++k) {
        const TJSONValue* e = array->Get(k);
        if (e->Kind() == TJSONKind::Array) {
            const auto* record = static_cast<const TJSONArray*>(e);
            // A record may hold fewer values than there are fields, hence the check against its
            // count. Once a field is found wide its later values are not read.
            for (size_t i = 0; i < places.size(); ++i)
                if (!wide[i] && places[i] < record->Count()) wide[i] = IsWideInteger(record->Get(places[i]));
        } else if (e->Kind() == TJSONKind::Object) {
            for (const TJSONPair* p : *static_cast<const TJSONObject*>(e)) {
                if (p->JsonString() == nullptr) continue;
                const auto it = byName.find(p->JsonString()->Value());
                if (it != byName.end() && !wide[it->second]) wide[it->second] = IsWideInteger(p->JsonValue());
            }
        }
    }
    std::vector<String> result;
    for (size_t i = 0; i < names.size(); ++i)
        if (wide[i]) result.push_back(names[i]);
    return result;
}

} // namespace

TJSONRecordLoader::TJSONRecordLoader(TDataSet* DataSet) : FDataSet(DataSet) {
    // This must come before DisableControls: when a constructor throws, the destructor does not
    // run, so updates disabled earlier would stay disabled.
    CheckDataSet(DataSet);
    FDataSet->DisableControls();
}

TJSONRecordLoader::~TJSONRecordLoader() { FDataSet->EnableControls(); }

void TJSONRecordLoader::Start(const TJSONValue* First, const std::vector<String>* WideFields) {
    FDataSet->Close();
    // This and the clearing of FWideFields below let one loader be started again without carrying
    // over the previous array's header.
    FHeaderRead = false;
    if (First != nullptr && FDataSet->Fields()->Count() == 0) {
        if (First->Kind() == TJSONKind::Object) {
            const auto* object = static_cast<const TJSONObject*>(First);
            if (object->Get(u"IsStru") != nullptr) {
                DefineFields(object, FDataSet, WideFields);
                FHeaderRead = true;
            }
        } else if (First->ToJSON().find(u"IsStru") != String::npos) {
            // The search runs over the element's JSON text, so it also finds the name deep inside
            // an array, as in [["IsStru",1]], or within a plain string. It is made only for a
            // dataset without fields.
            throw rtl::EConvertError(SHeaderNotObject);
        }
    }
    FDataSet->Open();
    // Counted after opening, since definitions taken from a header become fields only then. Load
    // measures array records against this number.
    FFieldCount = FDataSet->Fields()->Count();
    FWideFields.clear();
    if (FHeaderRead)
        for (TField* f : *FDataSet->Fields())
            if (f->DataType() == data::ftLargeint) FWideFields.push_back(f);
}

void TJSONRecordLoader::Load(const TJSONValue* Element, int32_t Index) {
    // The first element is skipped only if Start used it as the header; otherwise it is loaded as
    // a record like the others.
    if (Index == 0 && FHeaderRead) return;
    TDataSet* ds = FDataSet;
    if (Element->Kind() == TJSONKind::Object) {
        // Load does not post the row it fills. The row stays pending until the next Append or a
        // move such as First posts it, so code that calls Load itself must see to the last one.
        ds->Append();
        for (const TJSONPair* p : *static_cast<const TJSONObject*>(Element)) {
            if (p->JsonString() == nullptr) continue;
            // A member that names no field is passed over, and a field that no member names is not
            // set.
            if (TField* f = ds->FindField(p->JsonString()->Value()))
                f->SetAsVariant(data::TVariant(ElementText(p->JsonValue())));
        }
    } else if (Element->Kind() == TJSONKind::Array) {
        const auto* record = static_cast<const TJSONArray*>(Element);
        // Checked before Append, so a record that is too long starts no row. A shorter one is
        // accepted: two values for three fields set the first two only.
        if (record->Count() > FFieldCount)
            RaiseAfterPosting(ds, rtl::Format(SRecordTooLong, {Index, record->Count(), FFieldCount}));
        ds->Append();
        for (int32_t i = 0; i < record->Count(); ++i)
            ds->Fields()->Fields(i)->SetAsVariant(data::TVariant(ElementText(record->Get(i))));
    } else {
        RaiseAfterPosting(ds, rtl::Format(SElementNotRecord, {Index}));
    }
}

// With WideFields null, Start makes every "I" field of the header 64-bit; calling this after each
// Load then gathers from the rows what WideIntegerFields finds by scanning ahead. It must run
// while the loaded row is still current.
void TJSONRecordLoader::NoteWideValues(std::vector<String>& Names) const {
    for (TField* f : FWideFields) {
        if (f->IsNull()) continue;
        const int64_t v = f->AsLargeInt();
        // The search of Names keeps a field from being listed again for each further row with a
        // wide value.
        if ((v < INT32_MIN || v > INT32_MAX) &&
            std::find(Names.begin(), Names.end(), f->FieldName()) == Names.end())
            Names.push_back(f->FieldName());
    }
}

void JSONArrayToDataSet(const TJSONArray* Array, TDataSet* DataSet) {
    CheckDataSet(DataSet);
    if (Array == nullptr) throw rtl::EArgumentException(SNoArray);
    TJSONRecordLoader loader(DataSet);
    const int32_t count = Array->Count();
    const TJSONValue* first = count > 0 ? Array->Get(0) : nullptr;
    std::vector<String> wide;
    if (first != nullptr && first->Kind() == TJSONKind::Object &&
        static_cast<const TJSONObject*>(first)->Get(u"IsStru") != nullptr)
        wide = WideIntegerFields(static_cast<const TJSONObject*>(first), Array);
    // The list is passed even when empty, and that differs from null: an empty list widens no "I"
    // field, null widens all of them.
    loader.Start(first, &wide);
    for (int32_t k = 0; k < count; ++k) loader.Load(Array->Get(k), k);
    // The loader is still alive here, so display updates resume only after this move. When made,
    // the move also posts the last row, which Load left pending.
    if (DataSet->RecordCount() >= 0) DataSet->First();
}

void JSONTextToDataSet(const String& Text, TDataSet* DataSet, json::TJSONParseError* Error) {
    CheckDataSet(DataSet);
    const rtl::TBytes bytes = rtl::Utf8Bytes(Text);
    json::TJSONParseError error;
    // A length that int32_t cannot hold is passed as -1 instead of a number that has wrapped
    // round.
    const int32_t end = bytes.size() > INT32_MAX ? -1 : static_cast<int32_t>(bytes.size());
    std::unique_ptr<TJSONValue> parsed(
        TJSONObject::ParseJSONValue(bytes, 0, end, {TJSONObject::IsUTF8}, error));
    // Copied before any of the throws below, so the caller has the fault's details even when an
    // exception leaves this function.
    if (Error != nullptr) *Error = error;
    if (parsed == nullptr) {
        if (error.Code == json::TJSONParseErrorCode::MalformedUtf8)
            throw json::EJSONException(rtl::Utf8Decode(error.Reason));
        throw rtl::EConvertError(String(STextNotJSON) + u'\n' + rtl::Utf8Decode(error.Describe()));
    }
    // The cast raises for JSON that is valid but no array, such as {"A":1}. The array is only lent
    // to the loader: parsed keeps it and destroys it on return or error.
    JSONArrayToDataSet(rtl::As<TJSONArray>(parsed.get()), DataSet);
}

} // namespace interchange
