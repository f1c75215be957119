// The field types of the dataset layer, in their fixed order, and their names.
#pragma once

#include "rtl/Strings.h"

#include <cstdint>

namespace data {

using rtl::String;
using rtl::StringView;

// The ordinal of each type is fixed (0 to 51): tables elsewhere are indexed by it.
enum TFieldType : uint8_t {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftConnection,
    ftParams,
    ftStream,
    ftTimeStampOffset,
    ftObject,
    ftSingle,
};

// The number of types: the last one plus one. Tables indexed by a type assert that they have
// this many entries, and FieldKindOf (detail/ValueText.cpp) has a case for every type, so that
// a type added without its entries does not compile.
inline constexpr int kFieldTypeCount = ftSingle + 1;

// "ftString" and so on; "ftUnknown" for a value outside the enumeration.
String FieldTypeName(TFieldType type);

} // namespace data
