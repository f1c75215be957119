// The ODBC back end over the unixODBC driver manager: any ODBC source by its connection string. Values are
// read as text (UTF-8, as MDB Tools and the usual drivers give it through the narrow API) or as bytes, then
// typed like the SQLite back end's values.
#include "data/DataExceptions.h"
#include "data/DataMessages.h"
#include "data/detail/Driver.h"
#include "data/detail/TypeMapping.h"
#include "rtl/Format.h"
#include "rtl/Utf8.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>

namespace data::detail {

namespace {

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The driver's diagnostics for a handle, "[state] message" joined by "; ", and the first record's
// SQLSTATE.
String Diagnostics(SQLSMALLINT type, SQLHANDLE handle, String* firstState = nullptr) {
    std::string all;
    for (SQLSMALLINT rec = 1; rec <= 4; ++rec) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        if (!Ok(SQLGetDiagRec(type, handle, rec, state, &native, message, sizeof message, &length))) break;
        if (rec == 1 && firstState != nullptr) *firstState = rtl::Utf8Decode(reinterpret_cast<char*>(state));
        if (!all.empty()) all += "; ";
        all += "[" + std::string(reinterpret_cast<char*>(state)) + "] " + reinterpret_cast<char*>(message);
    }
    return rtl::Utf8Decode(all);
}

// One ODBC handle, freed when it goes.
class THandle {
public:
    THandle(SQLSMALLINT type, SQLHANDLE parent) : FType(type) {
        if (!Ok(SQLAllocHandle(type, parent, &FHandle))) {
            FHandle = SQL_NULL_HANDLE;
            throw EDatabaseError(rtl::Format(SOdbcNoDiagnostics, {u"SQLAllocHandle"}), u"SQLAllocHandle");
        }
    }
    ~THandle() {
        if (FHandle != SQL_NULL_HANDLE) SQLFreeHandle(FType, FHandle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    SQLHANDLE Get() const noexcept { return FHandle; }
    // Raises the handle's diagnostics when rc is a failure.
    void Check(SQLRETURN rc, const char16_t* call) const {
        if (Ok(rc)) return;
        String state;
        const String d = Diagnostics(FType, FHandle, &state);
        throw EDatabaseError(d.empty() ? rtl::Format(SOdbcNoDiagnostics, {call})
                                       : rtl::Format(SOdbcError, {d}),
                             state.empty() ? String(call) : state);
    }

private:
    SQLSMALLINT FType;
    SQLHANDLE FHandle = SQL_NULL_HANDLE;
};

SQLCHAR* Sql(std::string& s) { return reinterpret_cast<SQLCHAR*>(s.data()); }

bool IsBinaryType(SQLSMALLINT t) { return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY; }

// One statement: nothing but blanks, comments and semicolons after the first semicolon that
// stands outside quotes, brackets and comments ("--" to the end of the line, "/* */").
bool IsSingleStatement(StringView sql) {
    char16_t quote = 0;
    bool ended = false;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char16_t c = sql[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        const char16_t next = i + 1 < sql.size() ? sql[i + 1] : u'\0';
        if (c == u'-' && next == u'-') {
            while (i < sql.size() && sql[i] != u'\n' && sql[i] != u'\r') ++i;
            continue;
        }
        if (c == u'/' && next == u'*') {
            const size_t close = sql.find(u"*/", i + 2);
            if (close == StringView::npos) return false;
            i = close + 1;
            continue;
        }
        if (c == u';') {
            ended = true;
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') continue;
        if (ended) return false;
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'[')
            quote = u']';
    }
    return quote == 0;
}

// The first word after blanks, comments and opening parentheses is SELECT.
bool StartsWithSelect(StringView sql) {
    size_t i = 0;
    for (;;) {
        while (i < sql.size() &&
               (sql[i] == u' ' || sql[i] == u'\t' || sql[i] == u'\r' || sql[i] == u'\n' || sql[i] == u'('))
            ++i;
        if (sql.substr(i, 2) == u"--") {
            while (i < sql.size() && sql[i] != u'\n') ++i;
        } else if (sql.substr(i, 2) == u"/*") {
            const size_t close = sql.find(u"*/", i + 2);
            if (close == StringView::npos) return false;
            i = close + 2;
        } else {
            break;
        }
    }
    const char16_t* word = u"select";
    for (size_t k = 0; k < 6; ++k, ++i) {
        if (i >= sql.size()) return false;
        char16_t c = sql[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        if (c != word[k]) return false;
    }
    return i == sql.size() || !((sql[i] >= u'a' && sql[i] <= u'z') || (sql[i] >= u'A' && sql[i] <= u'Z') ||
                                (sql[i] >= u'0' && sql[i] <= u'9') || sql[i] == u'_');
}

class TOdbcDriver final : public TDatabaseDriver {
public:
    explicit TOdbcDriver(const String& connectionString) {
        FEnv.Check(
            SQLSetEnvAttr(FEnv.Get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
            u"SQLSetEnvAttr");
        FDbc = std::make_unique<THandle>(SQL_HANDLE_DBC, FEnv.Get());
        // Read-only before anything runs, where the driver honours it; every statement is also
        // prepared and checked before it runs (Select).
        const bool readOnly = Ok(SQLSetConnectAttr(FDbc->Get(), SQL_ATTR_ACCESS_MODE,
                                                   reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0));
        std::string conn = rtl::Utf8Encode(connectionString);
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        FDbc->Check(SQLDriverConnect(FDbc->Get(), nullptr, Sql(conn), SQL_NTS, out, sizeof out, &outLength,
                                     SQL_DRIVER_NOPROMPT),
                    u"SQLDriverConnect");
        FConnected = true;
        // Some drivers take the access mode only once connected.
        if (!readOnly)
            SQLSetConnectAttr(FDbc->Get(), SQL_ATTR_ACCESS_MODE,
                              reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    }

    ~TOdbcDriver() override {
        if (FConnected) SQLDisconnect(FDbc->Get());
    }

    TResult Select(StringView sql) override;
    std::unique_ptr<TRowStream> Stream(StringView sql) override;

    String QuoteIdentifier(StringView name) const override {
        SQLCHAR q[8] = {};
        SQLSMALLINT length = 0;
        char16_t quote = u'"';
        if (Ok(SQLGetInfo(FDbc->Get(), SQL_IDENTIFIER_QUOTE_CHAR, q, sizeof q, &length)) && length == 1 &&
            q[0] != ' ')
            quote = q[0];
        String r(1, quote);
        for (char16_t c : name) {
            if (c == quote) r += quote;
            r += c;
        }
        return r + quote;
    }

private:
    THandle FEnv{SQL_HANDLE_ENV, SQL_NULL_HANDLE};
    std::unique_ptr<THandle> FDbc;
    bool FConnected = false;
};

// Reads one column of the current row into cell, in as many pieces as it takes (the cell's text
// storage is reused from row to row).
void ReadCell(const THandle& stmt, SQLUSMALLINT column, bool binary, std::vector<char>& buffer, TCell& cell) {
    cell.Kind = TCellKind::Null;
    cell.Bytes.clear();
    const SQLSMALLINT cType = binary ? SQL_C_BINARY : SQL_C_CHAR;
    // The first piece is small: a driver may fill the rest of the room it is given with zeros
    // (strncpy), which for a buffer of 64 KiB cost most of the time of reading a short value.
    SQLLEN room = std::min<SQLLEN>(static_cast<SQLLEN>(buffer.size()), 256);
    for (;; room = static_cast<SQLLEN>(buffer.size())) {
        const SQLLEN piece = binary ? room : room - 1; // a text piece ends in a terminating zero
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt.Get(), column, cType, buffer.data(), room, &indicator);
        if (rc == SQL_NO_DATA) break;
        stmt.Check(rc, u"SQLGetData");
        if (indicator == SQL_NULL_DATA) return;
        cell.Kind = binary ? TCellKind::Blob : TCellKind::Text;
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > piece);
        const SQLLEN got = more ? piece : std::min(indicator, piece);
        if (got > 0) cell.Bytes.append(buffer.data(), static_cast<size_t>(got));
        if (!more || got <= 0) break;
    }
}

// A statement's result as the driver describes it: the columns with their declared types, and
// which of them are read as bytes.
struct TOdbcResult {
    std::vector<TColumn> Columns;
    std::vector<bool> Binary;
};

// Runs the statement on stmt once it is known to be one SELECT, and describes its result.
TOdbcResult Execute(const THandle& stmt, StringView sql) {
    // Nothing runs before the driver has prepared the statement and said it gives a result set,
    // and the text holds that one statement only.
    if (!IsSingleStatement(sql)) throw EDatabaseError(rtl::Format(SNotASelect, {sql}), u"42000");
    std::string text = rtl::Utf8Encode(sql);
    stmt.Check(SQLPrepare(stmt.Get(), Sql(text), SQL_NTS), u"SQLPrepare");
    SQLSMALLINT count = 0;
    stmt.Check(SQLNumResultCols(stmt.Get(), &count), u"SQLNumResultCols");
    // A driver that describes its result only once the statement ran (the MDB Tools driver does)
    // gets a statement whose first word is SELECT, on the connection set read-only, and must then
    // give a result.
    if (count <= 0 && !StartsWithSelect(sql)) throw EDatabaseError(rtl::Format(SNotASelect, {sql}), u"07005");
    const SQLRETURN rc = SQLExecute(stmt.Get());
    if (rc != SQL_NO_DATA) stmt.Check(rc, u"SQLExecute");
    stmt.Check(SQLNumResultCols(stmt.Get(), &count), u"SQLNumResultCols");
    if (count <= 0) throw EDatabaseError(rtl::Format(SNotASelect, {sql}), u"07005");

    TOdbcResult result;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        stmt.Check(SQLDescribeCol(stmt.Get(), i, name, sizeof name, &nameLength, &sqlType, &size, &digits,
                                  &nullable),
                   u"SQLDescribeCol");
        SQLLEN autoUnique = SQL_FALSE, isUnsigned = SQL_FALSE;
        if (!Ok(SQLColAttribute(stmt.Get(), i, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoUnique)))
            autoUnique = SQL_FALSE;
        if (!Ok(SQLColAttribute(stmt.Get(), i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned)))
            isUnsigned = SQL_FALSE;
        const TColumnType t = OdbcColumnType(sqlType, static_cast<int64_t>(size), autoUnique == SQL_TRUE,
                                             isUnsigned == SQL_TRUE);
        result.Columns.push_back(
            {rtl::Utf8Decode(std::string_view(reinterpret_cast<char*>(name))), t.DataType, t.Size});
        result.Binary.push_back(IsBinaryType(sqlType));
    }
    return result;
}

// Moves to the next row of the result; false after the last.
bool Fetch(const THandle& stmt) {
    const SQLRETURN f = SQLFetch(stmt.Get());
    if (f == SQL_NO_DATA) return false;
    stmt.Check(f, u"SQLFetch");
    return true;
}

TResult TOdbcDriver::Select(StringView sql) {
    THandle stmt(SQL_HANDLE_STMT, FDbc->Get());
    TOdbcResult described = Execute(stmt, sql);
    TResult result;
    result.Columns = std::move(described.Columns);
    const size_t count = result.Columns.size();
    std::vector<std::vector<TCell>> cells;
    std::vector<char> buffer(64 * 1024);
    while (Fetch(stmt)) {
        auto& row = cells.emplace_back(count);
        for (size_t i = 0; i < count; ++i)
            ReadCell(stmt, static_cast<SQLUSMALLINT>(i + 1), described.Binary[i], buffer, row[i]);
    }
    result.Rows = BuildRows(result.Columns, cells);
    return result;
}

// A statement run twice on its own statement handle: the first run only types the columns whose
// type a value can change (and is skipped when there are none), the second hands out the rows, so
// no row is held and every value is typed as reading them all would type it. A driver that gives
// other rows the second time is caught where a value no longer fits its column's type.
class TOdbcStream final : public TRowStream {
public:
    TOdbcStream(SQLHDBC dbc, StringView sql) : FStmt(SQL_HANDLE_STMT, dbc), FBuffer(64 * 1024) {
        TOdbcResult described = Execute(FStmt, sql);
        Columns = std::move(described.Columns);
        FBinary = std::move(described.Binary);
        FCells.resize(Columns.size());
        TColumnTyper typer(Columns);
        if (typer.NeedsRows()) {
            while (Fetch(FStmt)) {
                for (size_t i = 0; i < FCells.size(); ++i)
                    if (typer.Reads(i)) ReadCell(FStmt, Column(i), FBinary[i], FBuffer, FCells[i]);
                typer.Add(FCells);
            }
            // The same prepared statement again, from its first row.
            FStmt.Check(SQLFreeStmt(FStmt.Get(), SQL_CLOSE), u"SQLFreeStmt");
            const SQLRETURN rc = SQLExecute(FStmt.Get());
            if (rc != SQL_NO_DATA) FStmt.Check(rc, u"SQLExecute");
        }
        typer.Finish(Columns);
    }

    bool Next(TRow& Row) override {
        if (FDone || !Fetch(FStmt)) {
            FDone = true;
            return false;
        }
        Row.resize(FCells.size());
        for (size_t i = 0; i < FCells.size(); ++i) {
            ReadCell(FStmt, Column(i), FBinary[i], FBuffer, FCells[i]);
            if (!TryCellToValue(Columns[i].DataType, FCells[i], Row[i]))
                throw EDatabaseError(rtl::Format(SRowsChanged, {Columns[i].Name}));
        }
        return true;
    }

private:
    static SQLUSMALLINT Column(size_t i) { return static_cast<SQLUSMALLINT>(i + 1); }

    THandle FStmt; // freed with the stream, wherever it stopped
    std::vector<bool> FBinary;
    std::vector<char> FBuffer;
    std::vector<TCell> FCells;
    bool FDone = false;
};

std::unique_ptr<TRowStream> TOdbcDriver::Stream(StringView sql) {
    return std::make_unique<TOdbcStream>(FDbc->Get(), sql);
}

} // namespace

std::unique_ptr<TDatabaseDriver> OpenOdbc(const String& connectionString) {
    return std::make_unique<TOdbcDriver>(connectionString);
}

} // namespace data::detail
