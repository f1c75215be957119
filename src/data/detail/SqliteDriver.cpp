// The SQLite back end over libsqlite3: the file opened read-only (never created), one SELECT
// statement at a time, every row read at once.
#include "data/DataExceptions.h"
#include "data/DataMessages.h"
#include "data/detail/Driver.h"
#include "data/detail/TypeMapping.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <iterator>

namespace data::detail {

namespace {

struct TDbCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};
struct TStmtFinalizer {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using TDb = std::unique_ptr<sqlite3, TDbCloser>;
using TStmt = std::unique_ptr<sqlite3_stmt, TStmtFinalizer>;

String Utf8(const char* s) { return s != nullptr ? rtl::Utf8Decode(std::string_view(s)) : String(); }

// The name of an SQLite result code's primary part ("SQLITE_CANTOPEN"), with the extended number
// when it has one ("SQLITE_IOERR (266)").
String ResultCodeName(int rc) {
    static constexpr const char16_t* kNames[] = {
        u"SQLITE_OK",       u"SQLITE_ERROR",   u"SQLITE_INTERNAL", u"SQLITE_PERM",     u"SQLITE_ABORT",
        u"SQLITE_BUSY",     u"SQLITE_LOCKED",  u"SQLITE_NOMEM",    u"SQLITE_READONLY", u"SQLITE_INTERRUPT",
        u"SQLITE_IOERR",    u"SQLITE_CORRUPT", u"SQLITE_NOTFOUND", u"SQLITE_FULL",     u"SQLITE_CANTOPEN",
        u"SQLITE_PROTOCOL", u"SQLITE_EMPTY",   u"SQLITE_SCHEMA",   u"SQLITE_TOOBIG",   u"SQLITE_CONSTRAINT",
        u"SQLITE_MISMATCH", u"SQLITE_MISUSE",  u"SQLITE_NOLFS",    u"SQLITE_AUTH",     u"SQLITE_FORMAT",
        u"SQLITE_RANGE",    u"SQLITE_NOTADB",  u"SQLITE_NOTICE",   u"SQLITE_WARNING"};
    const int primary = rc & 0xFF;
    String name = primary >= 0 && primary < static_cast<int>(std::size(kNames))
                      ? String(kNames[primary])
                      : u"SQLITE_" + rtl::IntToStr(primary);
    if (rc != primary) name += u" (" + rtl::IntToStr(rc) + u")";
    return name;
}

// A path as an SQLite URI's path: the characters a URI gives a meaning to, and every byte
// outside ASCII, percent-encoded.
std::string UriPath(const std::string& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char ch : file) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '%' || c == '?' || c == '#' || c == '&' || c == '=') {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += ch;
        }
    }
    return uri;
}

// Opens the file read-only. Reading never creates or changes a file: without a write-ahead log
// beside it the file is opened as immutable (no lock, no -wal or -shm file, also in a read-only
// folder); a log beside it holds changes only a writer may fold in, so such a file is refused
// with the reason.
TDb OpenFile(const String& path) {
    const std::string file = rtl::Utf8EncodeBytes(path);
    CheckDatabaseFile(path);
    struct stat st {};
    if (::stat((file + "-wal").c_str(), &st) == 0)
        throw EDatabaseError(rtl::Format(SSqliteWalReadOnly, {path}), u"SQLITE_READONLY");
    sqlite3* raw = nullptr;
    // One thread at a time uses a connection, so SQLite's own locking of it is left out.
    const std::string uri = (file[0] == '/' ? "file://" : "file:") + UriPath(file) + "?immutable=1";
    const int rc = sqlite3_open_v2(uri.c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    TDb db(raw);
    if (rc != SQLITE_OK) {
        const String why = raw != nullptr ? Utf8(sqlite3_errmsg(raw)) : Utf8(sqlite3_errstr(rc));
        throw EDatabaseError(rtl::Format(SSqliteOpenFailed, {path, why}), ResultCodeName(rc));
    }
    return db;
}

class TSqliteDriver final : public TDatabaseDriver {
public:
    TSqliteDriver(String path, TDb db) : FPath(std::move(path)), FDb(std::move(db)) {}

    TResult Select(StringView sql) override;
    std::unique_ptr<TRowStream> Stream(StringView sql) override;

    String QuoteIdentifier(StringView name) const override {
        String q = u"\"";
        for (char16_t c : name) {
            if (c == u'"') q += u'"';
            q += c;
        }
        return q + u'"';
    }

private:
    [[noreturn]] void RaiseError() const {
        throw EDatabaseError(rtl::Format(SSqliteError, {Utf8(sqlite3_errmsg(FDb.get()))}),
                             ResultCodeName(sqlite3_extended_errcode(FDb.get())));
    }
    TStmt Prepare(const std::string& sql) const;
    TColumn DescribeColumn(sqlite3_stmt* stmt, int i) const;
    friend class TSqliteStream;

    String FPath;
    TDb FDb;
    bool FUsed = false;
};

// Reads the current row of a statement into cells (their text reused from row to row); only the
// columns Wanted gives true for, when it is given.
void ReadCells(sqlite3_stmt* stmt, std::vector<TCell>& row, const TColumnTyper* wanted = nullptr) {
    for (size_t i = 0; i < row.size(); ++i) {
        if (wanted != nullptr && !wanted->Reads(i)) continue;
        TCell& cell = row[i];
        const int col = static_cast<int>(i);
        const int type = sqlite3_column_type(stmt, col);
        cell.Bytes.clear();
        switch (type) {
        case SQLITE_INTEGER:
            cell.Kind = TCellKind::Integer;
            cell.Int = sqlite3_column_int64(stmt, col);
            break;
        case SQLITE_FLOAT:
            cell.Kind = TCellKind::Float;
            cell.Float = sqlite3_column_double(stmt, col);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = type == SQLITE_TEXT;
            // The pointer first, then the size: that order keeps the value's form as it is.
            const void* p = text ? static_cast<const void*>(sqlite3_column_text(stmt, col))
                                 : sqlite3_column_blob(stmt, col);
            const int size = sqlite3_column_bytes(stmt, col);
            cell.Kind = text ? TCellKind::Text : TCellKind::Blob;
            if (p != nullptr && size > 0)
                cell.Bytes.assign(static_cast<const char*>(p), static_cast<size_t>(size));
            break;
        }
        default: cell.Kind = TCellKind::Null; break;
        }
    }
}

// A statement read twice inside one read transaction: the first run types the columns, the second
// hands out the rows, so no row is held and every value is what reading them all would give.
class TSqliteStream final : public TRowStream {
public:
    // Prepares on the driver's connection, then takes it (the driver opens a fresh one for its
    // next statement, as it does anyway).
    TSqliteStream(TSqliteDriver& driver, StringView sql) {
        FStmt = driver.Prepare(rtl::Utf8Encode(sql));
        const int n = sqlite3_column_count(FStmt.get());
        for (int i = 0; i < n; ++i) Columns.push_back(driver.DescribeColumn(FStmt.get(), i));
        FDb = std::move(driver.FDb);
        FCells.resize(static_cast<size_t>(n));
        TColumnTyper typer(Columns);
        if (typer.NeedsRows()) {
            // The connection is immutable: both runs read the same file.
            while (Step()) {
                ReadCells(FStmt.get(), FCells, &typer);
                typer.Add(FCells);
            }
            sqlite3_reset(FStmt.get());
        }
        typer.Finish(Columns);
    }
    ~TSqliteStream() override { FStmt.reset(); }
    TSqliteStream(const TSqliteStream&) = delete;
    TSqliteStream& operator=(const TSqliteStream&) = delete;

    bool Next(TRow& Row) override {
        if (FDone || !Step()) {
            FDone = true;
            return false;
        }
        ReadCells(FStmt.get(), FCells);
        Row.resize(FCells.size());
        for (size_t i = 0; i < FCells.size(); ++i)
            if (!TryCellToValue(Columns[i].DataType, FCells[i], Row[i]))
                throw EDatabaseError(rtl::Format(SRowsChanged, {Columns[i].Name}));
        return true;
    }

private:
    bool Step() {
        const int rc = sqlite3_step(FStmt.get());
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE)
            throw EDatabaseError(rtl::Format(SSqliteError, {Utf8(sqlite3_errmsg(FDb.get()))}),
                                 ResultCodeName(sqlite3_extended_errcode(FDb.get())));
        return false;
    }

    TDb FDb; // declared before the statement, so destroyed after it
    TStmt FStmt;
    std::vector<TCell> FCells;
    bool FDone = false;
};

TStmt TSqliteDriver::Prepare(const std::string& sql) const {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(FDb.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK)
        RaiseError();
    TStmt stmt(raw);
    const String text = rtl::Utf8Decode(sql);
    if (stmt == nullptr) throw EDatabaseError(rtl::Format(SNotASelect, {text}), u"SQLITE_OK");
    // Whatever follows the first statement must be blanks, comments or semicolons only.
    if (tail != nullptr && *tail != '\0') {
        sqlite3_stmt* next = nullptr;
        if (sqlite3_prepare_v2(FDb.get(), tail, -1, &next, nullptr) != SQLITE_OK || next != nullptr) {
            sqlite3_finalize(next);
            throw EDatabaseError(rtl::Format(SNotASelect, {text}), u"SQLITE_OK");
        }
    }
    if (sqlite3_stmt_readonly(stmt.get()) == 0 || sqlite3_column_count(stmt.get()) == 0)
        throw EDatabaseError(rtl::Format(SNotASelect, {text}), u"sqlite3_stmt_readonly");
    return stmt;
}

TColumn TSqliteDriver::DescribeColumn(sqlite3_stmt* stmt, int i) const {
    TColumn c;
    c.Name = Utf8(sqlite3_column_name(stmt, i));
    const char* decl = sqlite3_column_decltype(stmt, i);
    int autoInc = 0;
    const char* table = sqlite3_column_table_name(stmt, i);
    const char* origin = sqlite3_column_origin_name(stmt, i);
    if (table != nullptr && origin != nullptr)
        sqlite3_table_column_metadata(FDb.get(), sqlite3_column_database_name(stmt, i), table, origin,
                                      nullptr, nullptr, nullptr, nullptr, &autoInc);
    const TColumnType t = SqliteColumnType(Utf8(decl), autoInc != 0);
    c.DataType = t.DataType;
    c.Size = t.Size;
    return c;
}

TResult TSqliteDriver::Select(StringView sql) {
    // An immutable connection keeps what it read: each later statement gets a fresh one, so it
    // sees the file as it is now.
    if (FUsed || FDb == nullptr) FDb = OpenFile(FPath);
    FUsed = true;
    TStmt stmt = Prepare(rtl::Utf8Encode(sql));
    const int n = sqlite3_column_count(stmt.get());
    TResult result;
    for (int i = 0; i < n; ++i) result.Columns.push_back(DescribeColumn(stmt.get(), i));

    std::vector<std::vector<TCell>> cells;
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) RaiseError();
        ReadCells(stmt.get(), cells.emplace_back(static_cast<size_t>(n)));
    }
    result.Rows = BuildRows(result.Columns, cells);
    return result;
}

std::unique_ptr<TRowStream> TSqliteDriver::Stream(StringView sql) {
    if (FUsed || FDb == nullptr) FDb = OpenFile(FPath);
    FUsed = true;
    return std::make_unique<TSqliteStream>(*this, sql);
}

} // namespace

std::unique_ptr<TDatabaseDriver> OpenSqlite(const String& path) {
    return std::make_unique<TSqliteDriver>(path, OpenFile(path));
}

} // namespace data::detail
