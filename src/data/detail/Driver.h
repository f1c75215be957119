// The database back ends behind TConnection: one interface, an SQLite, an ODBC and an Access
// (libmdb) implementation, and the shared step that turns the cells a back end read into typed rows.
#pragma once

#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/FieldTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace data::detail {

// A value as the database gave it, before it becomes a value of its field's type.
enum class TCellKind : uint8_t { Null, Integer, Float, Text, Blob };
struct TCell {
    TCellKind Kind = TCellKind::Null;
    int64_t Int = 0;
    double Float = 0;
    std::string Bytes; // Text: UTF-8; Blob: the bytes
};

struct TColumn {
    String Name;
    TFieldType DataType = ftMemo; // ftUnknown: typed by the values (see BuildRows)
    int32_t Size = 0;
};

// Turns the cells into rows of typed values, column by column. A column whose declared type
// cannot hold one of its values exactly (text in a numeric column, a date the calendar does not
// have, a number with more than four decimals in a currency column) becomes a memo holding every
// value as text; no value is lost or altered. A column without a declared type becomes ftLargeint
// when all its values are integers, ftFloat when they are numbers, ftBlob when they are blobs,
// and a memo otherwise. Consumes the cells.
std::vector<TRow> BuildRows(std::vector<TColumn>& columns, std::vector<std::vector<TCell>>& cells);

// Reads a cell as a value of the field type; false when the type cannot hold it exactly.
bool TryCellToValue(TFieldType type, const TCell& cell, TVariant& value);
// The cell as text: integers in decimal, floats as their shortest text, text and blobs as UTF-8.
String CellText(const TCell& cell);

// Decides the columns' types from their cells row by row, as BuildRows does, without holding the
// rows: a column keeps its declared type while every value fits it, else becomes a memo; a
// column without one is typed by its values. Columns whose type no value can change (text, bytes,
// variants) need no rows.
class TColumnTyper {
public:
    explicit TColumnTyper(const std::vector<TColumn>& columns);
    bool NeedsRows() const noexcept { return FChecked > 0; }
    // Whether Add looks at the column's cells (the others may be left unread).
    bool Reads(size_t column) const noexcept { return FStates[column].Mode != TMode::Fixed; }
    void Add(const std::vector<TCell>& row);
    // The columns with their final types and sizes.
    void Finish(std::vector<TColumn>& columns) const;

private:
    enum class TMode : uint8_t { Fixed, Check, ByValues };
    struct TState {
        TMode Mode = TMode::Fixed;
        bool Fits = true;
        bool Any = false, Ints = true, Numbers = true, Blobs = true, IntsAsFloat = true;
    };
    std::vector<TColumn> FColumns;
    std::vector<TState> FStates;
    size_t FChecked = 0;
    TVariant FScratch;
};

struct TResult {
    std::vector<TColumn> Columns;
    std::vector<TRow> Rows;
};

// The rows of one statement read one at a time, each into typed values of the columns' final
// types (so a stream may read its rows twice: once to type the columns, once to hand them out).
class TRowStream {
public:
    virtual ~TRowStream() = default;
    std::vector<TColumn> Columns;
    // The next row into Row (resized to the column count); false after the last.
    virtual bool Next(TRow& Row) = 0;
};

class TDatabaseDriver {
public:
    virtual ~TDatabaseDriver() = default;
    // Runs one read-only SELECT statement and reads every row; anything else is refused with
    // EDatabaseError before it runs.
    virtual TResult Select(StringView sql) = 0;
    // The same statement's rows one at a time. This form reads them all with Select and hands
    // them out; a back end that can read its rows twice overrides it to hold none.
    virtual std::unique_ptr<TRowStream> Stream(StringView sql);
    // The name quoted as an identifier of this database's SQL.
    virtual String QuoteIdentifier(StringView name) const = 0;
};

// Opens an SQLite file read-only; a missing file raises EDatabaseError naming it, and no file is
// ever created.
std::unique_ptr<TDatabaseDriver> OpenSqlite(const String& path);
// Opens an Access file (.mdb, .accdb) read-only through libmdb; a missing, unreadable or damaged
// file, or one that is no Access database, raises EDatabaseError naming the path.
std::unique_ptr<TDatabaseDriver> OpenMdb(const String& path);
// Raises EDatabaseError naming the path unless it names an existing regular file: a missing
// file is "not found", a directory, FIFO, device or socket is called what it is.
void CheckDatabaseFile(const String& path);
// Connects through the ODBC driver manager with a connection string, read-only where the driver
// supports it. Driver messages are passed on; the connection string never appears in them.
std::unique_ptr<TDatabaseDriver> OpenOdbc(const String& connectionString);

// The open back end of a connection, connecting first; only the query and the connection use it.
struct TConnectionAccess {
    static TDatabaseDriver& Driver(TConnection& connection) {
        connection.Open();
        return *connection.FDriver;
    }
};

} // namespace data::detail
