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

#include <climits>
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
static_assert(std::size(kCodes) == data::kFieldTypeCount, "one code for each field type");

// Resumes the dataset's display updates however the conversion ends.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet* ds) : FDataSet(ds) { FDataSet->DisableControls(); }
    ~TControlsDisabled() { FDataSet->EnableControls(); }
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
    if (v == nullptr) return String();
    return v->Kind() == TJSONKind::PlainString ? v->Value() : v->ToString();
}

} // namespace

String FieldTypeCode(TFieldType DataType) {
    const int i = static_cast<int>(DataType);
    return String(1, i < data::kFieldTypeCount ? kCodes[i] : u'S');
}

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
    if (!DataSet->Active()) return result.release();
    TControlsDisabled suspended(DataSet);
    const data::TFields& fields = *DataSet->Fields();

    if (WithHeader) {
        auto* header = new TJSONObject();
        result->AddElement(header);
        header->AddPair(u"IsStru", new json::TJSONNumber(int32_t(1)));
        for (TField* f : fields) {
            String code = FieldTypeCode(f->DataType());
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
// JSON to dataset
// ---------------------------------------------------------------------------------------------
namespace {

// Gives the dataset the header's field definitions. They are checked in a staging list first, so
// that a size that is no integer or a repeated name leaves the dataset's definitions as they were.
void DefineFields(const TJSONObject* header, TDataSet* ds) {
    data::TFieldDefs staged;
    for (const TJSONPair* p : *header) {
        if (p->JsonString() == nullptr || p->JsonValue() == nullptr) continue; // only code builds such pairs
        const String name = p->JsonString()->Value();
        if (name == u"IsStru") continue;
        if (name == u"_Image") {
            staged.Add(name, data::ftBlob, 0, false);
            continue;
        }
        const String code = ElementText(p->JsonValue());
        const int32_t size = code.size() < 2 ? 0 : rtl::StrToInt(StringView(code).substr(1));
        staged.Add(name, FieldTypeFromCode(code), size, false);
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
        defs->EndUpdate();
        throw;
    }
    defs->EndUpdate();
}

[[noreturn]] void RaiseAfterPosting(TDataSet* ds, const String& message) {
    // The rows of the records before this element are complete: keep them.
    ds->CheckBrowseMode();
    throw rtl::EConvertError(message);
}

} // namespace

void JSONArrayToDataSet(const TJSONArray* Array, TDataSet* DataSet) {
    CheckDataSet(DataSet);
    if (Array == nullptr) throw rtl::EArgumentException(SNoArray);
    TControlsDisabled suspended(DataSet);
    DataSet->Close();

    const int32_t count = Array->Count();
    const TJSONValue* first = count > 0 ? Array->Get(0) : nullptr;
    bool headerRead = false;
    if (first != nullptr && DataSet->Fields()->Count() == 0) {
        if (first->Kind() == TJSONKind::Object) {
            const auto* object = static_cast<const TJSONObject*>(first);
            if (object->Get(u"IsStru") != nullptr) {
                DefineFields(object, DataSet);
                headerRead = true;
            }
        } else if (first->ToJSON().find(u"IsStru") != String::npos) {
            throw rtl::EConvertError(SHeaderNotObject);
        }
    }
    DataSet->Open();

    const int32_t fieldCount = DataSet->Fields()->Count();
    for (int32_t k = headerRead ? 1 : 0; k < count; ++k) {
        const TJSONValue* e = Array->Get(k);
        if (e->Kind() == TJSONKind::Object) {
            DataSet->Append();
            for (const TJSONPair* p : *static_cast<const TJSONObject*>(e)) {
                if (p->JsonString() == nullptr) continue;
                if (TField* f = DataSet->FindField(p->JsonString()->Value()))
                    f->SetAsVariant(data::TVariant(ElementText(p->JsonValue())));
            }
        } else if (e->Kind() == TJSONKind::Array) {
            const auto* record = static_cast<const TJSONArray*>(e);
            if (record->Count() > fieldCount)
                RaiseAfterPosting(DataSet, rtl::Format(SRecordTooLong, {k, record->Count(), fieldCount}));
            DataSet->Append();
            for (int32_t i = 0; i < record->Count(); ++i)
                DataSet->Fields()->Fields(i)->SetAsVariant(data::TVariant(ElementText(record->Get(i))));
        } else {
            RaiseAfterPosting(DataSet, rtl::Format(SElementNotRecord, {k}));
        }
    }
    if (DataSet->RecordCount() >= 0) DataSet->First();
}

void JSONTextToDataSet(const String& Text, TDataSet* DataSet, json::TJSONParseError* Error) {
    CheckDataSet(DataSet);
    const rtl::TBytes bytes = rtl::Utf8Bytes(Text);
    json::TJSONParseError error;
    const int32_t end = bytes.size() > INT32_MAX ? -1 : static_cast<int32_t>(bytes.size());
    std::unique_ptr<TJSONValue> parsed(
        TJSONObject::ParseJSONValue(bytes, 0, end, {TJSONObject::IsUTF8}, error));
    if (Error != nullptr) *Error = error;
    if (parsed == nullptr) {
        if (error.Code == json::TJSONParseErrorCode::MalformedUtf8)
            throw json::EJSONException(rtl::Utf8Decode(error.Reason));
        throw rtl::EConvertError(String(STextNotJSON) + u'\n' + rtl::Utf8Decode(error.Describe()));
    }
    JSONArrayToDataSet(rtl::As<TJSONArray>(parsed.get()), DataSet);
}

} // namespace interchange
