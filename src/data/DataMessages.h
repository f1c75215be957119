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
inline constexpr const char16_t* SSqliteOpenFailed = u"Cannot open the SQLite database %s: %s";
inline constexpr const char16_t* SSqliteError = u"SQLite: %s";
inline constexpr const char16_t* SOdbcError = u"ODBC: %s";
inline constexpr const char16_t* SOdbcNoDiagnostics = u"ODBC: %s failed";
// A statement run twice in one read transaction (to type its columns, then to read them) gave a
// value the first run did not: it depends on more than the database (random(), say).
inline constexpr const char16_t* SRowsChanged =
    u"The rows changed while they were read: column '%s' holds a value its type cannot take";
inline constexpr const char16_t* SNotASelect = u"Only a single SELECT statement can be run here: %s";

} // namespace data
