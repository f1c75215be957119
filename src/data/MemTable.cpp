// The in-memory table.
#include "data/MemTable.h"

namespace data {

TField* TMemTable::AddField(const String& FieldName, TFieldType DataType, int32_t Size) {
    AddPersistentField(FieldName, DataType, Size);
    // The added field is the last one: after two existing fields it has index 2.
    return Fields()->Fields(Fields()->Count() - 1);
}

} // namespace data
