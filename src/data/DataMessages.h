// Every message text of the dataset layer and its database back ends, in one place.
#pragma once

namespace data {

// Fields and values. The placeholders: the text, the field's name, the field's type name.
inline constexpr const char16_t* SFieldValueInvalid = u"'%s' is not a valid value for field '%s' (%s)";
inline constexpr const char16_t* SFieldNotFound = u"Field '%s' not found";
inline constexpr const char16_t* SFieldTypeUnsupported =
    u"Field '%s' has the type %s, which a dataset cannot hold";
inline constexpr const char16_t* SDuplicateFieldName = u"Duplicate field name '%s'";
inline constexpr const char16_t* SFieldIndexOutOfRange =
    u"Field index %d out of range (the dataset has %d fields)";

// Datasets.
inline constexpr const char16_t* SDataSetClosed = u"Cannot perform this operation on a closed dataset";
inline constexpr const char16_t* SDataSetOpen = u"Cannot perform this operation on an open dataset";
inline constexpr const char16_t* SNotEditing = u"Dataset not in edit or insert mode";
inline constexpr const char16_t* SDataSetReadOnly = u"Cannot modify a read-only dataset";
inline constexpr const char16_t* SDataSetEmpty = u"Cannot perform this operation on an empty dataset";
inline constexpr const char16_t* SUniDirectional = u"Operation not allowed on a unidirectional dataset";

// Connections and queries.
inline constexpr const char16_t* SNoConnection = u"%s: no connection";
inline constexpr const char16_t* SNoSQL = u"%s: no SQL statement";
inline constexpr const char16_t* SNoDatabase = u"No database: the connection parameter Database is empty";
inline constexpr const char16_t* SDatabaseMissing = u"Database file not found: %s";
// The path and what it names: "a directory", "a named pipe (FIFO)", "a device", "a socket".
inline constexpr const char16_t* SDatabaseNotAFile = u"Database %s is %s, not a file";
inline constexpr const char16_t* SKindDirectory = u"a directory";
inline constexpr const char16_t* SKindFifo = u"a named pipe (FIFO)";
inline constexpr const char16_t* SKindDevice = u"a device";
inline constexpr const char16_t* SKindSocket = u"a socket";
inline constexpr const char16_t* SKindOther = u"no regular file";
inline constexpr const char16_t* SSqliteOpenFailed = u"Cannot open the SQLite database %s: %s";
inline constexpr const char16_t* SSqliteError = u"SQLite: %s";
inline constexpr const char16_t* SOdbcError = u"ODBC: %s";
inline constexpr const char16_t* SOdbcNoDiagnostics = u"ODBC: %s failed";
// A statement run twice in one read transaction (to type its columns, then to read them) gave a
// value the first run did not: it depends on more than the database (random(), say).
inline constexpr const char16_t* SRowsChanged =
    u"The rows changed while they were read: column '%s' holds a value its type cannot take";
inline constexpr const char16_t* SSqliteWalReadOnly =
    u"Cannot read the SQLite database %s: it is in WAL mode with a write-ahead log beside it, which a "
    u"reader would have to change; open it once with write access to check it in";
inline constexpr const char16_t* SNotASelect = u"Only a single SELECT statement can be run here: %s";

// Access files (libmdb). The placeholders: the path, then the reason.
inline constexpr const char16_t* SMdbOpenFailed = u"Cannot open the Access database %s: %s";
inline constexpr const char16_t* SMdbNotAccess = u"the file is not an Access database, or it is damaged";
inline constexpr const char16_t* SMdbCharset = u"MDB_ICONV names a character set other than UTF-8";
inline constexpr const char16_t* SMdbDamaged = u"The Access database %s is damaged: %s";
// The table's name, the rows it should hold, the rows read.
inline constexpr const char16_t* SMdbRowsMissing = u"table %s holds %s rows, of which %s could be read";
inline constexpr const char16_t* SMdbTableUnreadable = u"the definition of table %s cannot be read";
// The row number, the table.
inline constexpr const char16_t* SMdbRowUnreadable = u"row %s of table %s cannot be read";
// The row number, the column, the table.
inline constexpr const char16_t* SMdbValueUnreadable =
    u"the value of row %s, column %s of table %s cannot be read";
// The path, the stored number, the table, the row number, the column.
inline constexpr const char16_t* SMdbDateOutOfRange =
    u"The Access database %s holds the date value %s, outside the years 100 to 9999, in table %s, row %s, "
    u"column %s";
inline constexpr const char16_t* SMdbNoSuchTable = u"no such table: %s";
inline constexpr const char16_t* SMdbSqlError = u"MDB Tools SQL: %s";
inline constexpr const char16_t* SMdbSqlSyntax =
    u"MDB Tools SQL cannot read this statement: %s (it takes SELECT with columns, * or count(*), FROM one "
    u"table, WHERE with AND, OR, NOT, comparisons, LIKE and IS NULL, TOP and LIMIT)";

} // namespace data
