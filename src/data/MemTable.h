// TMemTable: the in-memory table. Its fields come from the field definitions when it opens (or
// are persistent fields added while it is closed); rows are appended and posted in order and kept
// until it closes.
#pragma once

#include "data/DataSet.h"

namespace data {

class TMemTable : public TDataSet {
public:
    TMemTable() = default;

    // A field that stays when the table closes; only while closed (else EDatabaseError). A table
    // with persistent fields ignores its field definitions.
    TField* AddField(const String& FieldName, TFieldType DataType, int32_t Size = 0);

    // Forgets every row; the table stays open with its fields (EDatabaseError when closed).
    void EmptyDataSet() { ClearRows(); }

    String ClassName() const override { return u"TMemTable"; }
};

} // namespace data
