// The Access back end over libmdb (MDB Tools): .mdb (JET3, JET4) and .accdb files read directly,
// read-only. Column types come from the column definitions and each value from its stored bytes,
// so currency, single and date values arrive exactly. "select * from TABLE" reads the table; any
// other SELECT goes through MDB Tools' SQL engine (libmdbsql), which filters the same rows.
#include "data/DataExceptions.h"
#include "data/DataMessages.h"
#include "data/detail/Driver.h"
#include "data/detail/ValueText.h"
#include "rtl/Currency.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

// glib first: mdbtools.h includes it inside its extern "C" block.
#include <glib.h>
#include <iconv.h>
#include <mdbsql.h>
#include <mdbtools.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

namespace data::detail {

namespace {

// The first and last day Access can hold: 0100-01-01 and 9999-12-31 23:59:59.
constexpr double kFirstAccessDay = -657434.0;
constexpr double kLastAccessDay = 2958466.0;

String Utf8(const char* s) { return s != nullptr ? rtl::Utf8Decode(std::string_view(s)) : String(); }

[[noreturn]] void Raise(const String& message, const char16_t* code) {
    throw EDatabaseError(message, String(code));
}

// libmdb and its SQL engine write their complaints to standard error, and dumps of pages they
// cannot make sense of to standard output, and keep no record of either. While one of these
// lives, both streams go to memory files (never into the program's output), and Text() gives what
// was written to standard error.
class TErrorCapture {
public:
    TErrorCapture() : FError(STDERR_FILENO, stderr), FOutput(STDOUT_FILENO, stdout) {}

    // What was written to standard error so far: its first three different lines, joined by "; ".
    std::string Text() { return FError.Lines(); }
    // Gives both descriptors back while the program itself writes (between the rows of a stream),
    // and takes them again; what was captured so far is kept.
    void Pause() {
        FError.Pause();
        FOutput.Pause();
    }
    void Resume() {
        FError.Resume();
        FOutput.Resume();
    }

private:
    class TStream {
    public:
        TStream(int fd, std::FILE* stream) : FFd(fd), FStream(stream) {
            std::fflush(FStream);
            FFile = ::memfd_create("mdb-capture", MFD_CLOEXEC);
            if (FFile < 0) return;
            FSaved = ::dup(FFd);
            if (FSaved < 0 || ::dup2(FFile, FFd) < 0) {
                if (FSaved >= 0) ::close(FSaved);
                FSaved = -1;
            }
        }
        ~TStream() {
            if (FSaved >= 0) {
                std::fflush(FStream);
                ::dup2(FSaved, FFd);
                ::close(FSaved);
            }
            if (FFile >= 0) ::close(FFile);
        }
        TStream(const TStream&) = delete;
        TStream& operator=(const TStream&) = delete;

        void Pause() {
            if (FSaved < 0) return;
            std::fflush(FStream);
            ::dup2(FSaved, FFd);
        }
        void Resume() {
            if (FSaved < 0) return;
            std::fflush(FStream);
            ::dup2(FFile, FFd);
        }

        std::string Lines() {
            std::string all;
            if (FSaved < 0) return all;
            std::fflush(FStream);
            char buffer[4096];
            off_t at = 0;
            while (all.size() < 16384) {
                const ssize_t n = ::pread(FFile, buffer, sizeof buffer, at);
                if (n <= 0) break;
                all.append(buffer, static_cast<size_t>(n));
                at += n;
            }
            // The first three different lines.
            std::vector<std::string> lines;
            size_t start = 0;
            while (start < all.size() && lines.size() < 3) {
                size_t end = all.find('\n', start);
                if (end == std::string::npos) end = all.size();
                std::string line = all.substr(start, end - start);
                while (!line.empty() && (line.back() == '.' || line.back() == ' ' || line.back() == '\r'))
                    line.pop_back();
                if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
                    lines.push_back(std::move(line));
                start = end + 1;
            }
            std::string joined;
            for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
            return joined;
        }

    private:
        int FFd;
        std::FILE* FStream;
        int FFile = -1;
        int FSaved = -1;
    };

    TStream FError;
    TStream FOutput;
};

// Text of a JET3 file: single bytes in the file's code page.
class TCodePage {
public:
    explicit TCodePage(unsigned codePage) {
        const std::string name = "CP" + std::to_string(codePage != 0 ? codePage : 1252);
        FConv = ::iconv_open("UTF-8", name.c_str());
        if (FConv == reinterpret_cast<iconv_t>(-1)) FConv = ::iconv_open("UTF-8", "CP1252");
    }
    ~TCodePage() {
        if (FConv != reinterpret_cast<iconv_t>(-1)) ::iconv_close(FConv);
    }
    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;

    // A byte the code page lacks becomes U+FFFD.
    std::string ToUtf8(const unsigned char* p, size_t n) {
        std::string out;
        if (FConv == reinterpret_cast<iconv_t>(-1)) return out;
        ::iconv(FConv, nullptr, nullptr, nullptr, nullptr);
        char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
        size_t left = n;
        char buffer[1024];
        while (left > 0) {
            char* o = buffer;
            size_t room = sizeof buffer;
            const size_t rc = ::iconv(FConv, &in, &left, &o, &room);
            out.append(buffer, static_cast<size_t>(o - buffer));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                out += "\xEF\xBF\xBD";
                ++in;
                --left;
            }
        }
        return out;
    }

private:
    iconv_t FConv = reinterpret_cast<iconv_t>(-1);
};

struct TTableCloser {
    void operator()(MdbTableDef* t) const noexcept { mdb_free_tabledef(t); }
};
using TTable = std::unique_ptr<MdbTableDef, TTableCloser>;

MdbColumn* ColumnAt(MdbTableDef* table, unsigned i) {
    return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
}

// The declared type of an Access column.
TColumn DescribeColumn(const MdbColumn& c) {
    TColumn col;
    col.Name = Utf8(c.name);
    switch (c.col_type) {
    case MDB_BOOL: col.DataType = ftBoolean; break;
    case MDB_BYTE: col.DataType = ftByte; break;
    case MDB_INT: col.DataType = ftSmallint; break;
    case MDB_LONGINT: col.DataType = c.is_long_auto != 0 ? ftAutoInc : ftInteger; break;
    case MDB_COMPLEX: col.DataType = ftInteger; break; // the key of the attachment or value list
    case MDB_MONEY: col.DataType = ftCurrency; break;
    case MDB_FLOAT: col.DataType = ftSingle; break;
    case MDB_DOUBLE: col.DataType = ftFloat; break;
    case MDB_DATETIME: col.DataType = ftDateTime; break;
    case MDB_TEXT:
        col.DataType = ftString;
        col.Size = c.col_size;
        break;
    case MDB_MEMO: col.DataType = ftMemo; break;
    case MDB_BINARY:
    case MDB_OLE: col.DataType = ftBlob; break;
    case MDB_REPID:
        col.DataType = ftGuid;
        col.Size = 38;
        break;
    case MDB_NUMERIC:
        // Exact as currency when every value of the column fits (at most 4 decimals and 14 digits
        // before the point), otherwise exact as text.
        if (c.col_scale <= 4 && c.col_prec - c.col_scale <= 14)
            col.DataType = ftCurrency;
        else
            col.DataType = ftMemo;
        break;
    default: col.DataType = ftBlob; break; // an unknown type: its stored bytes
    }
    return col;
}

// Cracks the row at start into its fields, and finds each column's field: a column added after
// the row was written has none. False when the row cannot be cracked.
bool FieldsOfRow(MdbTableDef* table, int start, size_t size, std::vector<MdbField>& fields,
                 std::vector<const MdbField*>& byColumn) {
    const int count = mdb_crack_row(table, start, size, fields.data());
    if (count <= 0 || static_cast<size_t>(count) > fields.size()) return false;
    byColumn.assign(table->num_cols, nullptr);
    for (int k = 0; k < count; ++k) {
        const int column = fields[static_cast<size_t>(k)].colnum;
        if (column >= 0 && static_cast<unsigned>(column) < table->num_cols)
            byColumn[static_cast<size_t>(column)] = &fields[static_cast<size_t>(k)];
    }
    return true;
}

uint64_t LittleEndian(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

class TMdbStream;
class TMdbDriver;
// Opens the file read-only and checks its catalogue.
std::unique_ptr<TMdbDriver> OpenOwn(const String& path);

class TMdbDriver final : public TDatabaseDriver {
public:
    TMdbDriver(String path, MdbHandle* mdb)
        : FPath(std::move(path)), FMdb(mdb), FCodePage(mdb->f->code_page) {}
    ~TMdbDriver() override { mdb_close(FMdb); }
    TMdbDriver(const TMdbDriver&) = delete;
    TMdbDriver& operator=(const TMdbDriver&) = delete;

    TResult Select(StringView sql) override;
    // Reads the rows as the stream is read, on a handle of its own (a fresh one, as each SQLite
    // statement gets), so another statement on this connection cannot move its pages.
    std::unique_ptr<TRowStream> Stream(StringView sql) override;
    // Every object of the file is a row of its system table MSysObjects: reading fewer rows than
    // it counts means a damaged file, whose missing tables would otherwise look absent; and the
    // objects' property lists must be sound before libmdb reads them. Runs before the catalogue
    // is read.
    void CheckCatalog(TErrorCapture& errors);

    String QuoteIdentifier(StringView name) const override {
        String q = u"[";
        for (char16_t c : name) {
            if (c == u']') q += u']';
            q += c;
        }
        return q + u']';
    }

private:
    friend class TMdbStream;
    MdbCatalogEntry* FindTable(StringView name) const;
    // Reads the table's definition, its columns listed in order, ready for its first row.
    TTable OpenTable(StringView name, std::vector<TColumn>& columns);
    // The rows the table gave, checked against the count its definition holds.
    void CheckRowCount(MdbTableDef* table, size_t read, TErrorCapture& errors) const;
    // Runs a statement through the SQL engine, raising its errors as the engine words them.
    std::unique_ptr<MdbSQL, void (*)(MdbSQL*)> StartSql(StringView text, TErrorCapture& errors);
    // The engine's result columns: their descriptions and their places in its table.
    void SqlColumns(MdbSQL* sql, std::vector<TColumn>& described, std::vector<unsigned>& columns) const;
    TResult ReadTable(StringView name);
    TResult RunSql(StringView sql);
    // Reads the rows the fetch gives: for each, the values of the listed columns.
    template <class TFetch>
    std::vector<TRow> ReadRows(MdbTableDef* table, const std::vector<unsigned>& columns, TFetch fetch,
                               TErrorCapture& errors);
    // Reads the row the last fetch moved to (the index-th, from 0) into row: the listed columns.
    void ReadRow(MdbTableDef* table, const std::vector<unsigned>& columns, size_t index,
                 std::vector<MdbField>& fields, std::vector<const MdbField*>& byColumn, TErrorCapture& errors,
                 TRow& row);
    TVariant ReadValue(MdbTableDef* table, const MdbColumn& c, const MdbField& f, size_t row);
    std::string Text(const unsigned char* p, size_t n);
    std::string LongValue(const unsigned char* header, const unsigned char* rowEnd, MdbTableDef* table,
                          const MdbColumn& c, size_t row);
    [[noreturn]] void RaiseDamaged(const String& what, const char16_t* code) const {
        Raise(rtl::Format(SMdbDamaged, {FPath, what}), code);
    }

    String FPath;
    MdbHandle* FMdb;
    TCodePage FCodePage;
};

MdbCatalogEntry* TMdbDriver::FindTable(StringView name) const {
    if (FMdb->catalog == nullptr) return nullptr;
    for (unsigned i = 0; i < FMdb->catalog->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(FMdb->catalog, i));
        if (e->object_type == MDB_TABLE && SameName(Utf8(e->object_name), name)) return e;
    }
    return nullptr;
}

std::string TMdbDriver::Text(const unsigned char* p, size_t n) {
    if (n == 0) return std::string();
    if (IS_JET3(FMdb)) return FCodePage.ToUtf8(p, n);
    // JET4 and later: UCS-2, possibly in the format's compressed form; libmdb expands it.
    std::string out(n * 3 + 16, '\0');
    const int len = mdb_unicode2ascii(FMdb, reinterpret_cast<const char*>(p), n, out.data(), out.size());
    out.resize(len > 0 ? static_cast<size_t>(len) : 0);
    return out;
}

// The bytes of a memo or OLE value: inline after its 12-byte header, on one page of long values,
// or on a chain of them.
std::string TMdbDriver::LongValue(const unsigned char* header, const unsigned char* rowEnd,
                                  MdbTableDef* table, const MdbColumn& c, size_t row) {
    const auto word = static_cast<uint32_t>(LittleEndian(header, 4));
    const size_t length = word & 0x3FFFFFFFu;
    std::string bytes;
    auto damaged = [&] {
        RaiseDamaged(rtl::Format(SMdbValueUnreadable, {rtl::IntToStr(static_cast<int64_t>(row + 1)),
                                                       Utf8(c.name), Utf8(table->name)}),
                     u"mdb_find_pg_row");
    };
    if ((word & 0x80000000u) != 0) {
        if (header + MDB_MEMO_OVERHEAD + length > rowEnd) damaged();
        bytes.assign(reinterpret_cast<const char*>(header + MDB_MEMO_OVERHEAD), length);
        return bytes;
    }
    auto pgRow = static_cast<int>(LittleEndian(header + 4, 4));
    const bool single = (word & 0x40000000u) != 0;
    for (size_t hops = 0; bytes.size() < length; ++hops) {
        void* buf = nullptr;
        int off = 0;
        size_t len = 0;
        if (hops > length || mdb_find_pg_row(FMdb, pgRow, &buf, &off, &len) != 0 || off < 0 ||
            static_cast<size_t>(off) + len > static_cast<size_t>(FMdb->fmt->pg_size))
            damaged();
        const auto* p = static_cast<const unsigned char*>(buf) + off;
        if (single) {
            if (len < length) damaged();
            bytes.assign(reinterpret_cast<const char*>(p), length);
            break;
        }
        if (len < 4) damaged();
        pgRow = static_cast<int>(LittleEndian(p, 4));
        bytes.append(reinterpret_cast<const char*>(p + 4), std::min(len - 4, length - bytes.size()));
        if (pgRow == 0 && bytes.size() < length) damaged();
    }
    return bytes;
}

TVariant TMdbDriver::ReadValue(MdbTableDef* table, const MdbColumn& c, const MdbField& f, size_t row) {
    // A boolean is one bit of the row's null mask: set is true.
    if (c.col_type == MDB_BOOL) return TVariant(f.is_null == 0);
    if (f.is_null != 0) return TVariant();
    const auto pageSize = static_cast<size_t>(FMdb->fmt->pg_size);
    if (f.start < 0 || f.siz < 0 || static_cast<size_t>(f.start) + static_cast<size_t>(f.siz) > pageSize)
        RaiseDamaged(rtl::Format(SMdbValueUnreadable, {rtl::IntToStr(static_cast<int64_t>(row + 1)),
                                                       Utf8(c.name), Utf8(table->name)}),
                     u"mdb_crack_row");
    const unsigned char* p = FMdb->pg_buf + f.start;
    const auto n = static_cast<size_t>(f.siz);
    auto need = [&](size_t size) {
        if (n < size)
            RaiseDamaged(rtl::Format(SMdbValueUnreadable, {rtl::IntToStr(static_cast<int64_t>(row + 1)),
                                                           Utf8(c.name), Utf8(table->name)}),
                         u"mdb_crack_row");
    };
    switch (c.col_type) {
    case MDB_BYTE: need(1); return TVariant(static_cast<int64_t>(p[0]));
    case MDB_INT: need(2); return TVariant(static_cast<int64_t>(static_cast<int16_t>(LittleEndian(p, 2))));
    case MDB_LONGINT:
    case MDB_COMPLEX:
        need(4);
        return TVariant(static_cast<int64_t>(static_cast<int32_t>(LittleEndian(p, 4))));
    case MDB_MONEY:
        need(8);
        return TVariant(rtl::Currency::FromRaw(static_cast<int64_t>(LittleEndian(p, 8))));
    case MDB_FLOAT: {
        need(4);
        const auto bits = static_cast<uint32_t>(LittleEndian(p, 4));
        float v;
        std::memcpy(&v, &bits, 4);
        return TVariant(v);
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        need(8);
        const uint64_t bits = LittleEndian(p, 8);
        double v;
        std::memcpy(&v, &bits, 8);
        if (c.col_type == MDB_DOUBLE) return TVariant(v);
        // Days since 1899-12-30; before it the whole days count back and the fraction is still
        // the time after midnight, the same convention TDateTime keeps.
        if (!(v >= kFirstAccessDay && v < kLastAccessDay))
            Raise(
                rtl::Format(SMdbDateOutOfRange, {FPath, FloatText(v), Utf8(table->name),
                                                 rtl::IntToStr(static_cast<int64_t>(row + 1)), Utf8(c.name)}),
                u"MDB_DATETIME");
        return TVariant(rtl::TDateTime(v));
    }
    case MDB_TEXT: return TVariant(rtl::Utf8Decode(Text(p, n)));
    case MDB_MEMO: {
        need(MDB_MEMO_OVERHEAD);
        const std::string bytes = LongValue(p, p + n, table, c, row);
        return TVariant(
            rtl::Utf8Decode(Text(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())));
    }
    case MDB_OLE: {
        need(MDB_MEMO_OVERHEAD);
        const std::string bytes = LongValue(p, p + n, table, c, row);
        String s(bytes.size(), u'\0');
        for (size_t i = 0; i < bytes.size(); ++i) s[i] = static_cast<unsigned char>(bytes[i]);
        return TVariant(std::move(s));
    }
    case MDB_REPID: {
        need(16);
        char* text = mdb_uuid_to_string(FMdb->pg_buf, f.start);
        String s = Utf8(text);
        g_free(text);
        return TVariant(std::move(s));
    }
    case MDB_NUMERIC: {
        need(17);
        char* text = mdb_numeric_to_string(FMdb, f.start, c.col_scale, c.col_prec);
        const String s = Utf8(text);
        g_free(text);
        TVariant v;
        if (c.col_scale <= 4 && c.col_prec - c.col_scale <= 14 && TryTextToValue(ftCurrency, s, v)) return v;
        return TVariant(s);
    }
    default: {
        String s(n, u'\0');
        for (size_t i = 0; i < n; ++i) s[i] = p[i];
        return TVariant(std::move(s));
    }
    }
}

void TMdbDriver::ReadRow(MdbTableDef* table, const std::vector<unsigned>& columns, size_t index,
                         std::vector<MdbField>& fields, std::vector<const MdbField*>& byColumn,
                         TErrorCapture& errors, TRow& row) {
    int start = 0;
    size_t size = 0;
    if (table->cur_row == 0 || mdb_find_row(FMdb, static_cast<int>(table->cur_row) - 1, &start, &size) != 0)
        RaiseDamaged(Utf8(errors.Text().c_str()), u"mdb_find_row");
    if (!FieldsOfRow(table, start, size, fields, byColumn))
        RaiseDamaged(rtl::Format(SMdbRowUnreadable,
                                 {rtl::IntToStr(static_cast<int64_t>(index + 1)), Utf8(table->name)}),
                     u"mdb_crack_row");
    // Long values are read from other pages: the row's own bytes stay in the page buffer.
    row.resize(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const MdbColumn& c = *ColumnAt(table, columns[i]);
        const MdbField* f = byColumn[columns[i]];
        // A column added after the row was written is not in it: null (a boolean false).
        row[i] = f != nullptr             ? ReadValue(table, c, *f, index)
                 : c.col_type == MDB_BOOL ? TVariant(false)
                                          : TVariant();
    }
}

template <class TFetch>
std::vector<TRow> TMdbDriver::ReadRows(MdbTableDef* table, const std::vector<unsigned>& columns, TFetch fetch,
                                       TErrorCapture& errors) {
    std::vector<TRow> rows;
    std::vector<MdbField> fields(std::max<size_t>(table->num_cols, 1) + MDB_MAX_COLS);
    std::vector<const MdbField*> byColumn;
    while (fetch()) {
        const size_t index = rows.size();
        ReadRow(table, columns, index, fields, byColumn, errors, rows.emplace_back());
    }
    return rows;
}

namespace {

unsigned U16(const unsigned char* p) { return p[0] | (p[1] << 8); }
size_t U32(const unsigned char* p) { return static_cast<size_t>(LittleEndian(p, 4)); }

// The outer form of an object's property list (LvProp): a 4-byte signature, then blocks whose
// lengths stay inside the list: a block of names, each a 16-bit length and the name, or a block
// of properties, a 32-bit name length and the name, then records each with its 16-bit length.
// libmdb reads the list without these checks, past its buffer when the lengths are damaged.
bool PropertiesSound(const std::string& list) {
    const auto* b = reinterpret_cast<const unsigned char*>(list.data());
    const size_t size = list.size();
    if (size == 0) return true;
    size_t pos = 4;
    while (pos + 6 <= size) {
        const size_t len = U32(b + pos);
        if (len < 6 || len > size - pos) return false;
        const size_t end = pos + len;
        size_t p = pos + 6;
        if (U16(b + pos + 4) == 0x80) {
            while (p + 2 <= end) {
                const size_t n = U16(b + p);
                p += 2;
                if (n > end - p) return false;
                p += n;
            }
        } else {
            if (p + 4 > end) return false;
            const size_t n = U32(b + p);
            if (n > end - p) return false;
            p += std::max<size_t>(n, 4);
            while (p + 2 <= end) {
                const size_t r = U16(b + p);
                if (r < 8 || r > end - p) return false;
                p += r;
            }
        }
        pos = end;
    }
    return pos == size;
}

} // namespace

void TMdbDriver::CheckCatalog(TErrorCapture& errors) {
    // The file's catalogue is its system table MSysObjects, on page 2 in every version.
    MdbCatalogEntry entry{};
    entry.mdb = FMdb;
    std::strcpy(entry.object_name, "MSysObjects");
    entry.object_type = MDB_TABLE;
    entry.table_pg = 2;
    TTable table(mdb_read_table(&entry));
    if (table == nullptr || mdb_read_columns(table.get()) == nullptr)
        Raise(rtl::Format(SMdbOpenFailed, {FPath, SMdbNotAccess}), u"mdb_read_table");
    unsigned props = table->num_cols;
    for (unsigned i = 0; i < table->num_cols; ++i)
        if (std::strcmp(ColumnAt(table.get(), i)->name, "LvProp") == 0) props = i;
    // The list's header is bound; libmdb follows it to the list itself.
    std::vector<char> header(std::max<size_t>(FMdb->bind_size, MDB_BIND_SIZE) + MDB_MEMO_OVERHEAD);
    int headerLength = 0;
    if (props < table->num_cols)
        mdb_bind_column(table.get(), static_cast<int>(props) + 1, header.data(), &headerLength);
    mdb_rewind_table(table.get());
    size_t rows = 0;
    while (mdb_fetch_row(table.get()) != 0) {
        ++rows;
        if (props == table->num_cols || headerLength <= 0) continue;
        size_t size = 0;
        void* list = mdb_ole_read_full(FMdb, ColumnAt(table.get(), props), &size);
        const bool sound =
            list == nullptr || PropertiesSound(std::string(static_cast<const char*>(list), size));
        g_free(list);
        if (!sound)
            RaiseDamaged(rtl::Format(SMdbValueUnreadable,
                                     {rtl::IntToStr(static_cast<int64_t>(rows)), u"LvProp", u"MSysObjects"}),
                         u"mdb_read_catalog");
    }
    if (rows != table->num_rows) {
        String why = rtl::Format(SMdbRowsMissing,
                                 {u"MSysObjects", rtl::IntToStr(static_cast<int64_t>(table->num_rows)),
                                  rtl::IntToStr(static_cast<int64_t>(rows))});
        const std::string said = errors.Text();
        if (!said.empty()) why += u" (" + rtl::Utf8Decode(said) + u")";
        RaiseDamaged(why, u"mdb_read_catalog");
    }
}

TTable TMdbDriver::OpenTable(StringView name, std::vector<TColumn>& columns) {
    MdbCatalogEntry* entry = FindTable(name);
    if (entry == nullptr) Raise(rtl::Format(SMdbNoSuchTable, {name}), u"mdb_read_table");
    TTable table(mdb_read_table(entry));
    if (table == nullptr || mdb_read_columns(table.get()) == nullptr)
        RaiseDamaged(rtl::Format(SMdbTableUnreadable, {Utf8(entry->object_name)}), u"mdb_read_table");
    mdb_rewind_table(table.get());
    for (unsigned i = 0; i < table->num_cols; ++i)
        columns.push_back(DescribeColumn(*ColumnAt(table.get(), i)));
    return table;
}

void TMdbDriver::CheckRowCount(MdbTableDef* t, size_t read, TErrorCapture& errors) const {
    // The table's definition counts its rows: fewer read means pages that could not be read.
    if (read == t->num_rows) return;
    String why =
        rtl::Format(SMdbRowsMissing, {Utf8(t->name), rtl::IntToStr(static_cast<int64_t>(t->num_rows)),
                                      rtl::IntToStr(static_cast<int64_t>(read))});
    const std::string said = errors.Text();
    if (!said.empty()) why += u" (" + rtl::Utf8Decode(said) + u")";
    RaiseDamaged(why, u"mdb_fetch_row");
}

TResult TMdbDriver::ReadTable(StringView name) {
    TErrorCapture errors;
    TResult result;
    TTable table = OpenTable(name, result.Columns);
    std::vector<unsigned> columns;
    for (unsigned i = 0; i < table->num_cols; ++i) columns.push_back(i);
    MdbTableDef* t = table.get();
    result.Rows = ReadRows(
        t, columns, [t] { return mdb_fetch_row(t) != 0; }, errors);
    CheckRowCount(t, result.Rows.size(), errors);
    return result;
}

struct TSqlCloser {
    void operator()(MdbSQL* sql) const noexcept {
        // The engine hands the parsed condition to the table and never frees it there.
        if (sql->cur_table != nullptr && sql->cur_table->sarg_tree != nullptr) {
            mdb_sql_free_tree(sql->cur_table->sarg_tree);
            sql->cur_table->sarg_tree = nullptr;
        }
        mdb_sql_reset(sql);
        sql->mdb = nullptr; // the driver's handle: closed by the driver
        mdb_sql_exit(sql);
    }
};

std::unique_ptr<MdbSQL, void (*)(MdbSQL*)> TMdbDriver::StartSql(StringView text, TErrorCapture& errors) {
    std::unique_ptr<MdbSQL, void (*)(MdbSQL*)> sql(mdb_sql_init(), [](MdbSQL* s) { TSqlCloser()(s); });
    sql->mdb = FMdb;
    const std::string query = rtl::Utf8Encode(text);
    mdb_sql_run_query(sql.get(), query.c_str());
    if (mdb_sql_has_error(sql.get()) || sql->cur_table == nullptr) {
        const std::string said = errors.Text();
        // The engine names a missing table in its own words.
        const std::string marker = " is not a table in this database";
        const size_t at = said.find(marker);
        if (at != std::string::npos) {
            const size_t from = said.rfind("; ", at);
            const std::string table = said.substr(from == std::string::npos ? 0 : from + 2,
                                                  at - (from == std::string::npos ? 0 : from + 2));
            Raise(rtl::Format(SMdbNoSuchTable, {rtl::Utf8Decode(table)}), u"mdb_sql_run_query");
        }
        if (said.find("syntax error") != std::string::npos)
            Raise(rtl::Format(SMdbSqlSyntax, {text}), u"mdb_sql_run_query");
        // The engine's own reasons, without its closing "Got no result" line.
        std::string why;
        size_t start = 0;
        while (start < said.size()) {
            size_t end = said.find("; ", start);
            if (end == std::string::npos) end = said.size();
            const std::string line = said.substr(start, end - start);
            if (line.rfind("Got no result", 0) != 0) why += (why.empty() ? "" : "; ") + line;
            start = end + 2;
        }
        if (why.empty()) why = mdb_sql_last_error(sql.get());
        Raise(rtl::Format(SMdbSqlError, {rtl::Utf8Decode(why)}), u"mdb_sql_run_query");
    }
    return sql;
}

void TMdbDriver::SqlColumns(MdbSQL* sql, std::vector<TColumn>& described,
                            std::vector<unsigned>& columns) const {
    MdbTableDef* t = sql->cur_table;
    for (unsigned i = 0; i < sql->num_columns; ++i) {
        const auto* sc = static_cast<MdbSQLColumn*>(g_ptr_array_index(sql->columns, i));
        const String name = Utf8(sc->name);
        unsigned k = 0;
        while (k < t->num_cols && !SameName(Utf8(ColumnAt(t, k)->name), name)) ++k;
        if (k == t->num_cols) Raise(rtl::Format(SMdbSqlError, {name}), u"mdb_sql_run_query");
        described.push_back(DescribeColumn(*ColumnAt(t, k)));
        columns.push_back(k);
    }
}

TResult TMdbDriver::RunSql(StringView text) {
    TErrorCapture errors;
    auto sql = StartSql(text, errors);
    MdbTableDef* t = sql->cur_table;
    MdbSQL* s = sql.get();
    TResult result;
    if (sql->sel_count != 0) {
        // count(*): the engine answers with a one-row table of its own holding the count as text.
        std::vector<TRow> rows = ReadRows(
            t, {0}, [s, t] { return mdb_sql_fetch_row(s, t) != 0; }, errors);
        result.Columns.push_back({u"count", ftInteger, 0});
        for (TRow& r : rows) {
            TVariant v;
            if (r.empty() || r[0].VarType() != TVarType::Text ||
                !TryTextToValue(ftInteger, r[0].AsString(), v))
                Raise(rtl::Format(SMdbSqlError, {u"count"}), u"mdb_sql_fetch_row");
            result.Rows.push_back({v});
        }
        return result;
    }
    std::vector<unsigned> columns;
    SqlColumns(s, result.Columns, columns);
    result.Rows = ReadRows(
        t, columns, [s, t] { return mdb_sql_fetch_row(s, t) != 0; }, errors);
    return result;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Reads a word at i, without regard to letter case, followed by a blank (or by what follows).
bool Word(StringView s, size_t& i, std::u16string_view lower) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (s.size() - i < lower.size()) return false;
    for (size_t k = 0; k < lower.size(); ++k) {
        char16_t c = s[i + k];
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        if (c != lower[k]) return false;
    }
    i += lower.size();
    return true;
}

// "select * from NAME" alone (NAME bare, in brackets or in double quotes, an optional ';' at the
// end): the table's name, or false for any other statement.
bool WholeTable(StringView s, String& name) {
    size_t i = 0;
    if (!Word(s, i, u"select") || i >= s.size() || !IsBlank(s[i]) || !Word(s, i, u"*") ||
        !Word(s, i, u"from") || i >= s.size() || !IsBlank(s[i]))
        return false;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i >= s.size()) return false;
    name.clear();
    if (s[i] == u'[' || s[i] == u'"' || s[i] == u'`') {
        const char16_t close = s[i] == u'[' ? u']' : s[i];
        for (++i;; ++i) {
            if (i >= s.size()) return false;
            if (s[i] == close) {
                if (i + 1 < s.size() && s[i + 1] == close) {
                    name += close;
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            name += s[i];
        }
    } else {
        while (i < s.size() && !IsBlank(s[i]) && s[i] != u';') name += s[i++];
    }
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i < s.size() && s[i] == u';') ++i;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return i == s.size() && !name.empty();
}

TResult TMdbDriver::Select(StringView sql) {
    String table;
    if (WholeTable(sql, table)) return ReadTable(table);
    size_t i = 0;
    if (!Word(sql, i, u"select") || (i < sql.size() && !IsBlank(sql[i])))
        Raise(rtl::Format(SNotASelect, {sql}), u"");
    return RunSql(sql);
}

// The rows of a table, or of what the SQL engine selects, read one at a time on the stream's own
// handle. Access columns are typed by their definitions alone, so one run suffices. libmdb's
// complaints are captured while it reads, and the program's own output goes out between rows.
class TMdbStream final : public TRowStream {
public:
    TMdbStream(std::unique_ptr<TMdbDriver> driver, StringView sql) : FDriver(std::move(driver)) {
        String table;
        const bool whole = WholeTable(sql, table);
        size_t i = 0;
        if (!whole && (!Word(sql, i, u"select") || (i < sql.size() && !IsBlank(sql[i]))))
            Raise(rtl::Format(SNotASelect, {sql}), u"");
        FErrors.emplace();
        if (whole) {
            FTable = FDriver->OpenTable(table, Columns);
            for (unsigned k = 0; k < FTable->num_cols; ++k) FColumns.push_back(k);
            MdbTableDef* t = FTable.get();
            FFetch = [t] { return mdb_fetch_row(t) != 0; };
            FCheckCount = true;
        } else {
            FSql = FDriver->StartSql(sql, *FErrors);
            if (FSql->sel_count != 0) {
                // count(*) gives one row: read as a whole.
                FSql.reset();
                FHeld = FDriver->Select(sql);
                Columns = FHeld.Columns;
            } else {
                FDriver->SqlColumns(FSql.get(), Columns, FColumns);
                MdbSQL* s = FSql.get();
                MdbTableDef* t = s->cur_table;
                FFetch = [s, t] { return mdb_sql_fetch_row(s, t) != 0; };
            }
        }
        FErrors->Pause();
    }

    bool Next(TRow& Row) override {
        if (FDone) return false;
        if (!FFetch) {
            if (FRead >= FHeld.Rows.size()) return Finish();
            Row = std::move(FHeld.Rows[FRead++]);
            return true;
        }
        // The descriptors are taken back whichever way the row ends.
        struct TResumed {
            TErrorCapture& Capture;
            explicit TResumed(TErrorCapture& c) : Capture(c) { Capture.Resume(); }
            ~TResumed() { Capture.Pause(); }
        } resumed(*FErrors);
        MdbTableDef* t = FTable != nullptr ? FTable.get() : FSql->cur_table;
        if (!FFetch()) {
            if (FCheckCount) FDriver->CheckRowCount(t, FRead, *FErrors);
            return Finish();
        }
        if (FFields.empty()) FFields.resize(std::max<size_t>(t->num_cols, 1) + MDB_MAX_COLS);
        FDriver->ReadRow(t, FColumns, FRead, FFields, FByColumn, *FErrors, Row);
        ++FRead;
        return true;
    }

private:
    bool Finish() {
        FDone = true;
        return false;
    }

    std::unique_ptr<TMdbDriver> FDriver; // declared first, so closed after what reads through it
    std::optional<TErrorCapture> FErrors;
    TTable FTable;
    std::unique_ptr<MdbSQL, void (*)(MdbSQL*)> FSql{nullptr, [](MdbSQL*) {}};
    std::function<bool()> FFetch;
    std::vector<unsigned> FColumns;
    std::vector<MdbField> FFields;
    std::vector<const MdbField*> FByColumn;
    TResult FHeld;
    size_t FRead = 0;
    bool FCheckCount = false;
    bool FDone = false;
};

std::unique_ptr<TRowStream> TMdbDriver::Stream(StringView sql) {
    return std::make_unique<TMdbStream>(OpenOwn(FPath), sql);
}

std::unique_ptr<TMdbDriver> OpenOwn(const String& path) {
    const std::string file = rtl::Utf8EncodeBytes(path);
    CheckDatabaseFile(path);
    if (::access(file.c_str(), R_OK) != 0)
        Raise(rtl::Format(SMdbOpenFailed, {path, Utf8(std::strerror(errno))}), u"access");
    TErrorCapture errors;
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (mdb == nullptr) Raise(rtl::Format(SMdbOpenFailed, {path, SMdbNotAccess}), u"mdb_open");
    if (std::strcmp(mdb_target_charset(mdb), "UTF-8") != 0) {
        mdb_close(mdb);
        Raise(rtl::Format(SMdbOpenFailed, {path, SMdbCharset}), u"mdb_open");
    }
    auto driver = std::make_unique<TMdbDriver>(path, mdb);
    driver->CheckCatalog(errors);
    if (mdb_read_catalog(mdb, MDB_TABLE) == nullptr)
        Raise(rtl::Format(SMdbOpenFailed, {path, SMdbNotAccess}), u"mdb_read_catalog");
    return driver;
}

} // namespace

std::unique_ptr<TDatabaseDriver> OpenMdb(const String& path) { return OpenOwn(path); }

} // namespace data::detail
