// The mapping tables from declared column types (SQLite) and SQL types (ODBC) to field types.
#include "data/detail/TypeMapping.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

namespace {

using namespace data;
using namespace data::detail;

// Names match whatever their case and spacing: "varchar ( 40 )" gives length 40 and "double
// precision" is a float. A length decides between string and memo, so TEXT(100) is ftString with
// 100 while a bare VARCHAR is ftMemo. Names are not matched by a part: UNSIGNED BIG INT falls to
// ftMemo although it contains INT.
TEST(TypeMapping, SqliteDeclaredTypes) {
    const struct {
        const char16_t* declared;
        // With the flag set, INTEGER becomes ftAutoInc; without it the same name is ftInteger.
        bool autoIncrement;
        // Field type and size. Only strings carry a size here; the precision and scale of
        // DECIMAL(10,2) are dropped.
        TColumnType expected;
    } cases[] = {
        {u"INTEGER", true, {ftAutoInc, 0}},
        {u"integer", false, {ftInteger, 0}},
        {u"INT", false, {ftInteger, 0}},
        {u"SMALLINT", false, {ftSmallint, 0}},
        {u"BIGINT", false, {ftLargeint, 0}},
        {u"VARCHAR(20)", false, {ftString, 20}},
        {u"varchar ( 40 )", false, {ftString, 40}},
        {u"CHAR(5)", false, {ftString, 5}},
        {u"NVARCHAR(8)", false, {ftString, 8}},
        {u"TEXT(100)", false, {ftString, 100}},
        {u"VARCHAR", false, {ftMemo, 0}},
        {u"TEXT", false, {ftMemo, 0}},
        {u"CLOB", false, {ftMemo, 0}},
        {u"MEMO", false, {ftMemo, 0}},
        {u"REAL", false, {ftFloat, 0}},
        {u"DOUBLE", false, {ftFloat, 0}},
        {u"double  precision", false, {ftFloat, 0}},
        {u"FLOAT", false, {ftFloat, 0}},
        {u"DECIMAL(10,2)", false, {ftCurrency, 0}},
        {u"NUMERIC", false, {ftCurrency, 0}},
        {u"MONEY", false, {ftCurrency, 0}},
        {u"CURRENCY", false, {ftCurrency, 0}},
        {u"BOOLEAN", false, {ftBoolean, 0}},
        {u"DATE", false, {ftDate, 0}},
        {u"TIME", false, {ftTime, 0}},
        {u"DATETIME", false, {ftDateTime, 0}},
        {u"TIMESTAMP", false, {ftDateTime, 0}},
        {u"BLOB", false, {ftBlob, 0}},
        {u"JSON", false, {ftMemo, 0}},
        {u"UNSIGNED BIG INT", false, {ftMemo, 0}},
        {u"", false, {ftUnknown, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqliteColumnType(c.declared, c.autoIncrement), c.expected) << rtl::Utf8Encode(c.declared);
}

// Type code, size and flags decide together.
TEST(TypeMapping, OdbcSqlTypes) {
    const struct {
        // A code the mapping does not know, such as 12345 here, gives ftMemo. The older
        // SQL_TIMESTAMP and the newer SQL_TYPE_TIMESTAMP must both give ftDateTime.
        int32_t sqlType;
        // The size counts for character and binary types: SQL_VARCHAR with 40 is a string of 40,
        // with 0 a memo. The long types ignore it, even 1073741823. A GUID reported with 36
        // characters gets 38, its length in braces.
        int64_t size;
        // isUnsigned picks the unsigned type of the same width: ftByte for ftShortint, ftWord for
        // ftSmallint, ftLongWord for ftInteger. autoUnique turns SQL_INTEGER into ftAutoInc.
        bool autoUnique, isUnsigned;
        TColumnType expected;
    } cases[] = {
        {SQL_CHAR, 5, false, false, {ftString, 5}},
        {SQL_VARCHAR, 40, false, false, {ftString, 40}},
        {SQL_WVARCHAR, 40, false, false, {ftString, 40}},
        {SQL_VARCHAR, 0, false, false, {ftMemo, 0}},
        {SQL_LONGVARCHAR, 1073741823, false, false, {ftMemo, 0}},
        {SQL_WLONGVARCHAR, 0, false, false, {ftMemo, 0}},
        {SQL_TINYINT, 3, false, false, {ftShortint, 0}},
        {SQL_TINYINT, 3, false, true, {ftByte, 0}},
        {SQL_SMALLINT, 5, false, false, {ftSmallint, 0}},
        {SQL_SMALLINT, 5, false, true, {ftWord, 0}},
        {SQL_INTEGER, 10, false, false, {ftInteger, 0}},
        {SQL_INTEGER, 10, true, false, {ftAutoInc, 0}},
        {SQL_INTEGER, 10, false, true, {ftLongWord, 0}},
        {SQL_BIGINT, 19, false, false, {ftLargeint, 0}},
        {SQL_BIT, 1, false, false, {ftBoolean, 0}},
        {SQL_REAL, 7, false, false, {ftSingle, 0}},
        {SQL_FLOAT, 15, false, false, {ftFloat, 0}},
        {SQL_DOUBLE, 15, false, false, {ftFloat, 0}},
        {SQL_DECIMAL, 19, false, false, {ftCurrency, 0}},
        {SQL_NUMERIC, 19, false, false, {ftCurrency, 0}},
        {SQL_TYPE_DATE, 10, false, false, {ftDate, 0}},
        {SQL_TYPE_TIME, 8, false, false, {ftTime, 0}},
        {SQL_TYPE_TIMESTAMP, 19, false, false, {ftDateTime, 0}},
        {SQL_TIMESTAMP, 19, false, false, {ftDateTime, 0}},
        {SQL_BINARY, 16, false, false, {ftVarBytes, 16}},
        {SQL_LONGVARBINARY, 0, false, false, {ftBlob, 0}},
        {SQL_GUID, 36, false, false, {ftGuid, 38}},
        {12345, 0, false, false, {ftMemo, 0}},
    };
    // The type code is printed on failure because the rows have no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ(OdbcColumnType(c.sqlType, c.size, c.autoUnique, c.isUnsigned), c.expected) << c.sqlType;
}

} // namespace
