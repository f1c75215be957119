// Helpers of the converter tests: memory tables made from definitions and rows, and the texts
// of the converter as UTF-8.
#pragma once

#include "data/MemTableRows.h"
#include "interchange/DataSetJson.h"
#include "rtl/Utf8.h"

#include <initializer_list>
#include <string>

namespace tables {

using fixtures::TDef;
inline constexpr auto& Define = fixtures::OpenTable;
inline constexpr auto& Row = fixtures::AppendRow;

inline std::string Write(data::TDataSet& ds, bool header = true, bool objects = false) {
    return rtl::Utf8Encode(interchange::DataSetToJSONText(&ds, header, objects));
}

// The same text streamed by WriteDataSetJSON.
inline std::string Stream(data::TDataSet& ds, bool header = true, bool objects = false) {
    std::string out;
    interchange::WriteDataSetJSON(&ds, header, objects, [&](std::string_view part) { out += part; });
    return out;
}

inline void Load(const std::string& text, data::TDataSet& ds) {
    interchange::JSONTextToDataSet(rtl::Utf8Decode(text), &ds);
}

// "name:type:size" of every field.
inline std::string Layout(const data::TDataSet& ds) {
    std::string s;
    for (data::TField* f : *ds.Fields())
        s += rtl::Utf8Encode(f->FieldName() + u":" + data::FieldTypeName(f->DataType())) + ":" +
             std::to_string(f->Size()) + " ";
    return s;
}

// The rows as "v|v|;" with "<null>" for null values; leaves the dataset after its last row.
inline std::string Rows(data::TDataSet& ds) {
    std::string s;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        for (data::TField* f : *ds.Fields())
            s += (f->IsNull() ? std::string("<null>") : rtl::Utf8Encode(f->AsString())) + "|";
        s += ";";
    }
    return s;
}

} // namespace tables
