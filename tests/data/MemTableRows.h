// Memory tables for tests: opened from field definitions, filled row by row from texts.
#pragma once

#include "data/MemTable.h"

#include <cstdint>
#include <initializer_list>

namespace fixtures {

struct TDef {
    const char16_t* Name;
    data::TFieldType Type;
    int32_t Size = 0;
};

// An open memory table with these field definitions.
inline void OpenTable(data::TMemTable& table, std::initializer_list<TDef> defs) {
    for (const auto& d : defs) table.FieldDefs()->Add(d.Name, d.Type, d.Size);
    table.Open();
}

// Appends one row of texts (nullptr leaves the field null) and posts it.
inline void AppendRow(data::TDataSet& ds, std::initializer_list<const char16_t*> values) {
    ds.Append();
    int32_t i = 0;
    for (const char16_t* v : values) {
        if (v != nullptr) ds.Fields()->Fields(i)->SetAsString(v);
        ++i;
    }
    ds.Post();
}

} // namespace fixtures
