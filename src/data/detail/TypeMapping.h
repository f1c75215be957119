// The field types of database columns: one table for SQLite's declared column types and one for
// ODBC's SQL types. docs/architecture.md shows the same tables.
#pragma once

#include "data/FieldTypes.h"

#include <cstdint>

namespace data::detail {

struct TColumnType {
    TFieldType DataType = ftMemo;
    int32_t Size = 0;
    friend bool operator==(const TColumnType&, const TColumnType&) = default;
};

// From a declared type as written in CREATE TABLE ("VARCHAR(20)", "integer", "DOUBLE PRECISION"),
// matched without regard to letter case; autoIncrement is SQLite's AUTOINCREMENT attribute of an
// INTEGER PRIMARY KEY. An empty declared type (a column computed by the query) gives ftUnknown:
// the back end types such a column by the values it holds.
TColumnType SqliteColumnType(StringView declaredType, bool autoIncrement);

// From an ODBC SQL type (SQL_VARCHAR, ...) with its column size, and the column's
// SQL_DESC_AUTO_UNIQUE_VALUE and SQL_DESC_UNSIGNED attributes.
TColumnType OdbcColumnType(int32_t sqlType, int64_t columnSize, bool autoUnique, bool isUnsigned);

} // namespace data::detail
