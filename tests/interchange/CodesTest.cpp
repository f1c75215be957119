// The type codes: the writer's code of each of the 52 field types in their order, and the
// reader's field type of a code.
#include "interchange/DataSetJson.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

namespace {

using namespace data;
using interchange::FieldTypeCode;
using interchange::FieldTypeFromCode;

TEST(Codes, WriterCodeOfEveryFieldTypeInOrder) {
    const struct {
        const char16_t* name;
        const char16_t* code;
    } types[] = {
        {u"ftUnknown", u"S"},       {u"ftString", u"S"},
        {u"ftSmallint", u"I"},      {u"ftInteger", u"I"},
        {u"ftWord", u"I"},          {u"ftBoolean", u"B"},
        {u"ftFloat", u"F"},         {u"ftCurrency", u"F"},
        {u"ftBCD", u"S"},           {u"ftDate", u"D"},
        {u"ftTime", u"D"},          {u"ftDateTime", u"D"},
        {u"ftBytes", u"S"},         {u"ftVarBytes", u"S"},
        {u"ftAutoInc", u"I"},       {u"ftBlob", u"S"},
        {u"ftMemo", u"M"},          {u"ftGraphic", u"S"},
        {u"ftFmtMemo", u"S"},       {u"ftParadoxOle", u"S"},
        {u"ftDBaseOle", u"S"},      {u"ftTypedBinary", u"S"},
        {u"ftCursor", u"S"},        {u"ftFixedChar", u"S"},
        {u"ftWideString", u"S"},    {u"ftLargeint", u"I"},
        {u"ftADT", u"S"},           {u"ftArray", u"S"},
        {u"ftReference", u"S"},     {u"ftDataSet", u"S"},
        {u"ftOraBlob", u"S"},       {u"ftOraClob", u"S"},
        {u"ftVariant", u"V"},       {u"ftInterface", u"S"},
        {u"ftIDispatch", u"S"},     {u"ftGuid", u"S"},
        {u"ftTimeStamp", u"I"},     {u"ftFMTBcd", u"S"},
        {u"ftFixedWideChar", u"S"}, {u"ftWideMemo", u"S"},
        {u"ftOraTimeStamp", u"S"},  {u"ftOraInterval", u"S"},
        {u"ftLongWord", u"I"},      {u"ftShortint", u"I"},
        {u"ftByte", u"I"},          {u"ftExtended", u"F"},
        {u"ftConnection", u"S"},    {u"ftParams", u"S"},
        {u"ftStream", u"S"},        {u"ftTimeStampOffset", u"S"},
        {u"ftObject", u"S"},        {u"ftSingle", u"F"},
    };
    // The loop below indexes the table by ordinal, so both counts must be 52; a larger
    // kFieldTypeCount would read past the last row, which is why the second check is fatal.
    static_assert(std::size(types) == 52);
    ASSERT_EQ(kFieldTypeCount, 52);
    for (int i = 0; i < kFieldTypeCount; ++i) {
        const auto type = static_cast<TFieldType>(i);
        // The name shows that row and ordinal match. The codes alone could not: ftUnknown and
        // ftString both give S, so swapped rows would pass.
        EXPECT_EQ(FieldTypeName(type), types[i].name) << i;
        EXPECT_EQ(FieldTypeCode(type), types[i].code) << rtl::Utf8Encode(types[i].name);
    }
}

// What follows the first character is ignored, so S20 and Boolean read like S and B. Letter case
// counts: b, like an unknown or empty code, falls back to ftString.
TEST(Codes, ReaderFieldTypeByFirstCharacterOnly) {
    const struct {
        const char16_t* code;
        TFieldType type;
    } cases[] = {
        {u"B", ftBoolean},  {u"D", ftDateTime},      {u"F", ftFloat},   {u"I", ftInteger},
        {u"M", ftMemo},     {u"S", ftString},        {u"V", ftVariant}, {u"S20", ftString},
        {u"I5", ftInteger}, {u"Boolean", ftBoolean}, {u"b", ftString},  {u"i", ftString},
        {u"X", ftString},   {u"", ftString},         {u"1", ftString},
    };
    for (const auto& c : cases) EXPECT_EQ(FieldTypeFromCode(c.code), c.type) << rtl::Utf8Encode(c.code);
}

} // namespace
