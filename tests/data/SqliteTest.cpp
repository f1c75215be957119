// The SQLite back end through TConnection and TQuery, on files the tests make: the worked table,
// rows read once on open, the event before every connect, missing files, values their declared
// type cannot hold, statements that are no SELECT, and the sample database of the build.
#include "Fixtures.h"
#include "data/Connection.h"
#include "data/DataExceptions.h"
#include "data/Query.h"
#include "interchange/DataSetJson.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace data;
using fixtures::PathText;
using fixtures::RunSql;
using fixtures::TTempDir;
using interchange::DataSetToJSONText;

// The second argument asks for the header row, so an expected text starts with the column codes.
// The result is encoded as UTF-8 to compare with narrow string literals.
std::string Text(TDataSet& ds, bool objects = false) {
    return rtl::Utf8Encode(DataSetToJSONText(&ds, true, objects));
}

// Connection1 is declared before Query1, so the query is destroyed first, while its connection
// still exists. The constructor only stores settings: nothing is opened until a test calls
// Query1.Open(), which lets a test catch the error of a failing open.
struct TDatabase {
    TConnection Connection1;
    TQuery Query1;
    explicit TDatabase(const rtl::String& database, const rtl::String& sql) {
        Connection1.Params()->SetValues(u"Database", database);
        Query1.SetConnection(&Connection1);
        Query1.SetSQL(sql);
    }
};

TEST(Sqlite, WorkedTableGivesTheInterchangeText) {
    TTempDir dir;
    RunSql(dir / "t.db", "CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20));"
                         "INSERT INTO t (Name) VALUES ('abc');");
    TDatabase db(PathText(dir / "t.db"), u"select * from t");
    db.Query1.Open();
    EXPECT_EQ(Text(db.Query1), R"([{"IsStru":1,"ID":"I","Name":"S20"},["1","abc"]])");
    // The header writes an auto-increment column as "I", the same code as a plain integer, so the
    // field type has to be checked on the field itself.
    EXPECT_EQ(db.Query1.Fields()->Fields(0)->DataType(), ftAutoInc);
}

TEST(Sqlite, RowsAreReadOnceOnOpen) {
    TTempDir dir;
    RunSql(dir / "t.db", "CREATE TABLE t (n INTEGER, s TEXT); INSERT INTO t VALUES (1, 'a'), (2, NULL);");
    TDatabase db(PathText(dir / "t.db"), u"select * from t");
    db.Query1.Open();
    const std::string first = Text(db.Query1);
    // The row goes in behind the open query's back. The text must stay as it was, with two rows,
    // and only Close followed by Open may show the third.
    RunSql(dir / "t.db", "INSERT INTO t VALUES (3, 'c');");
    EXPECT_EQ(Text(db.Query1), first) << "the second walk ran the query again";
    // The NULL in s is written as an empty string, so the text alone cannot tell NULL from ''.
    EXPECT_EQ(first, R"([{"IsStru":1,"n":"I","s":"M"},["1","a"],["2",""]])");
    db.Query1.Close();
    db.Query1.Open();
    EXPECT_EQ(db.Query1.RecordCount(), 3);
    EXPECT_THROW(db.Query1.Append(), EDatabaseError);
}

TEST(Sqlite, BeforeConnectRunsBeforeEveryConnect) {
    TTempDir dir;
    RunSql(dir / "t.db", "CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (7);");
    TConnection Connection1;
    // This path must not be the one that is opened. If the event ran too late, or its change to
    // Params were ignored, the first Open below would fail on it.
    Connection1.Params()->SetValues(u"Database", u"/nowhere/design-time.db");
    int calls = 0;
    Connection1.SetBeforeConnect([&](rtl::TObject* Sender) {
        ++calls;
        EXPECT_EQ(Sender, &Connection1);
        static_cast<TConnection*>(Sender)->Params()->SetValues(u"Database", PathText(dir / "t.db"));
    });
    TQuery Query1;
    Query1.SetConnection(&Connection1);
    Query1.SetSQL(u"select n from t");
    Query1.Open();
    // Opening the query connected the closed connection by itself, and that one connect fired the
    // event once.
    EXPECT_EQ(calls, 1);
    Query1.Close();
    Query1.Open(); // still connected: no new connect
    EXPECT_EQ(calls, 1);
    Connection1.Close();
    EXPECT_FALSE(Query1.Active()); // closing the connection closes its queries
    // The connection was closed, so this Open has to connect again; the event runs a second time
    // and calls goes from 1 to 2.
    Query1.Open();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Query1.Fields()->Fields(0)->AsInteger(), 7);
}

TEST(Sqlite, MissingFileIsAnErrorNamingItAndNothingIsCreated) {
    TTempDir dir;
    // The extension makes no difference: the Access names must give the same message as the .db
    // name.
    for (const char* name : {"missing.db", "missing.mdb", "missing.accdb"}) {
        const auto path = dir / name;
        TDatabase db(PathText(path), u"select 1");
        try {
            db.Query1.Open();
            FAIL() << "opened " << name;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), u"Database file not found: " + PathText(path));
        }
        // SQLite's default open mode creates a missing file, so a wrong path could leave an empty
        // database behind. A failed open must also leave both the connection and the query closed.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(db.Connection1.Connected());
        EXPECT_FALSE(db.Query1.Active());
    }
    TDatabase none(u"", u"select 1");
    EXPECT_THROW(none.Query1.Open(), EDatabaseError);
    TDatabase notADatabase(PathText(dir.Path()), u"select 1"); // a folder
    EXPECT_THROW(notADatabase.Query1.Open(), EDatabaseError);
}

TEST(Sqlite, FileThatIsNoDatabaseIsAnError) {
    TTempDir dir;
    {
        // The file is written and closed in a block of its own, so the bytes have left the stdio
        // buffer before the query reads them.
        std::FILE* f = std::fopen((dir / "junk.db").string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is no database file, just text that is long enough to have a header", f);
        std::fclose(f);
    }
    TDatabase db(PathText(dir / "junk.db"), u"select * from t");
    // SQLite does not look at a file's content when it opens the handle, only at the first read.
    // The error may therefore come from a later step than the connect, and must still arrive as
    // EDatabaseError.
    EXPECT_THROW(db.Query1.Open(), EDatabaseError);
}

TEST(Sqlite, ValuesTheDeclaredTypeCannotHoldAreReadAsText) {
    TTempDir dir;
    // One unfit value turns its whole column into text ("M"): 'abc' in n, month 13 in d, the five
    // decimals of 1.23456 in c, 'true' in b2. The columns c2 and b keep their types because their
    // values fit. An over-long string does not count as unfit: v stays S2 and still gives all of
    // 'abcdef'.
    RunSql(dir / "t.db",
           "CREATE TABLE t (n INTEGER, ok INTEGER, d DATE, c MONEY, c2 MONEY, b BOOLEAN, b2 BOOLEAN, r REAL,"
           " v VARCHAR(2), x JSON, bl BLOB);"
           "INSERT INTO t VALUES (1, 1, '2024-01-02', 1.5, 2, 1, 'true', 1, 'abcdef', '{}', x'00ff');"
           "INSERT INTO t VALUES ('abc', NULL, '2024-13-45', 1.23456, 19.99, 0, 'no', 2.5, NULL, 3, 'text');"
           "INSERT INTO t VALUES (2.0, 3, '2024-01-02 10:00:00', NULL, 0.0001, NULL, NULL, NULL, '', NULL, "
           "NULL);");
    TDatabase db(PathText(dir / "t.db"), u"select * from t");
    db.Query1.Open();
    EXPECT_EQ(
        Text(db.Query1),
        R"([{"IsStru":1,"n":"M","ok":"I","d":"M","c":"M","c2":"F","b":"B","b2":"M","r":"F","v":"S2","x":"M","bl":"S-1"},)"
        R"(["1","1","2024-01-02","1.5","2","True","true","1","abcdef","{}","\u0000\u00FF"],)"
        R"(["abc","","2024-13-45","1.23456","19.99","False","no","2.5","","3","text"],)"
        R"(["2","3","2024-01-02 10:00:00","","0.0001","","","","","",""]])");
}

TEST(Sqlite, ComputedColumnsAreTypedByTheirValues) {
    TTempDir dir;
    // The rows 1 and 2 give a count of 2 and a sum of 3, and 3 / 4.0 is the 0.75 expected for q.
    RunSql(dir / "t.db", "CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1), (2);");
    TDatabase db(
        PathText(dir / "t.db"),
        u"select count(*) AS c, sum(n) / 4.0 AS q, 'x' || n AS s, x'01' AS b, NULL AS z, n, n from t");
    db.Query1.Open();
    // An expression has no declared type, so the code follows the value: integer I, real F, text
    // M, blob S-1, and M for a column with only NULL. The second n is renamed n_1, since two equal
    // names would collide as keys of the header object.
    EXPECT_EQ(
        Text(db.Query1),
        R"([{"IsStru":1,"c":"I","q":"F","s":"M","b":"S-1","z":"M","n":"I","n_1":"I"},["2","0.75","x1","\u0001","","1","1"]])");
}

TEST(Sqlite, UniDirectionalQueryStreamsTheBytesOfTheHeldQuery) {
    TTempDir dir;
    // The values sit at the edges of their types: the largest 64-bit integer, a number below the
    // 32-bit range, year 1, the smallest currency step, an empty blob, a control character, and an
    // emoji that takes two UTF-16 units. The second row is NULL in every column but id.
    RunSql(
        dir / "t.db",
        "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER, d DATE, c MONEY, b BOOLEAN, r REAL,"
        " v VARCHAR(3), m TEXT, bl BLOB, big BIGINT);"
        "INSERT INTO t (n, d, c, b, r, v, m, bl, big) VALUES"
        " (1, '2024-01-02', 1.5, 1, 1, 'abc', '西安 \"\\/'||char(1), x'00ff7f', 9223372036854775807),"
        " (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (3, '0001-01-01', 0.0001, 0, -2.5e-300, 'Zü', '😀', x'', -3000000000);"
        // A second table whose columns fall back to text on a late row.
        "CREATE TABLE u (n INTEGER, d DATE, c MONEY, b BOOLEAN);"
        "INSERT INTO u VALUES (1, '2024-01-02', 1.5, 1), (2, '2024-02-03', 2, 0),"
        " ('x', '2024-13-45', 1.23456, 'no');");
    // The header comes before the rows, so for table u the streaming query must already announce
    // text columns although the unfit values come only in the third row. The condition id > 99
    // gives a result without rows, where the header is all there is to compare.
    const rtl::String statements[] = {
        u"select * from t",
        u"select * from u",
        u"select * from t where id > 99",
        u"select count(*) AS c, sum(n) / 4.0 AS q, 'x' || n AS s, x'01' AS b, NULL AS z, n, n, "
        u"case when n = 3 then 'x' else n end AS mixed from t",
    };
    for (const rtl::String& sql : statements) {
        TDatabase held(PathText(dir / "t.db"), sql);
        held.Query1.Open();
        TDatabase streamed(PathText(dir / "t.db"), sql);
        streamed.Query1.SetUniDirectional(true);
        for (bool header : {true, false})
            for (bool objects : {false, true}) {
                std::string text;
                // A streaming query cannot go back after a walk, so each of the four combinations
                // of header and objects opens it anew. The held query stays open and is walked
                // again each time.
                streamed.Query1.Open();
                interchange::WriteDataSetJSON(&streamed.Query1, header, objects,
                                              [&](std::string_view part) { text += part; });
                EXPECT_EQ(text, rtl::Utf8Encode(DataSetToJSONText(&held.Query1, header, objects)))
                    << rtl::Utf8Encode(sql) << header << objects;
                streamed.Query1.Close();
            }
    }
}

TEST(Sqlite, UniDirectionalQueryMovesForwardOnly) {
    TTempDir dir;
    RunSql(dir / "t.db", "CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1), (2);");
    TDatabase db(PathText(dir / "t.db"), u"select * from t");
    db.Query1.SetUniDirectional(true);
    db.Query1.Open();
    // The rows are fetched while moving, so their number is not known in advance; -1 says so.
    EXPECT_EQ(db.Query1.RecordCount(), -1);
    db.Query1.First(); // still on the first row
    EXPECT_EQ(db.Query1.Fields()->Fields(0)->AsInteger(), 1);
    db.Query1.Next();
    EXPECT_EQ(db.Query1.Fields()->Fields(0)->AsInteger(), 2);
    // The cursor has left the first row, so First, which did nothing above, now throws like Prior
    // and Last.
    EXPECT_THROW(db.Query1.First(), EDatabaseError);
    EXPECT_THROW(db.Query1.Prior(), EDatabaseError);
    EXPECT_THROW(db.Query1.Last(), EDatabaseError);
    db.Query1.Next();
    EXPECT_TRUE(db.Query1.Eof());
    EXPECT_EQ(db.Query1.Fields()->Fields(0)->AsInteger(), 2) << "the last row stays current";
    // Opening again runs the statement again; the held form knows its rows.
    db.Query1.Close();
    db.Query1.Open();
    EXPECT_EQ(db.Query1.Fields()->Fields(0)->AsInteger(), 1);
    // Changing the mode of an open query closes it; the caller has to open it again to get the
    // held form.
    db.Query1.SetUniDirectional(false);
    EXPECT_FALSE(db.Query1.Active());
    db.Query1.Open();
    EXPECT_EQ(db.Query1.RecordCount(), 2);
    // It reads from its connection as it moves, so it closes with the connection.
    auto connection = std::make_unique<TConnection>();
    connection->Params()->SetValues(u"Database", PathText(dir / "t.db"));
    TQuery outliving;
    outliving.SetConnection(connection.get());
    outliving.SetSQL(u"select * from t");
    outliving.SetUniDirectional(true);
    outliving.Open();
    connection.reset();
    EXPECT_FALSE(outliving.Active());
    // The query must also drop its pointer, or it would be left pointing at a destroyed
    // connection.
    EXPECT_EQ(outliving.Connection(), nullptr);
}

TEST(Sqlite, OnlyOneReadingSelectRuns) {
    TTempDir dir;
    RunSql(dir / "t.db", "CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1);");
    for (const char16_t* sql :
         {u"delete from t", u"select 1; delete from t", u"create table u (a)", u"insert into t values (2)",
          u"-- nothing", u"   ", u"pragma user_version = 3"}) {
        TDatabase db(PathText(dir / "t.db"), sql);
        EXPECT_THROW(db.Query1.Open(), EDatabaseError) << rtl::Utf8Encode(sql);
    }
    // The text after the semicolon holds no statement, so it is accepted, unlike the "select 1;
    // delete from t" above.
    TDatabase check(PathText(dir / "t.db"), u"select count(*) from t; -- a comment after it is fine");
    check.Query1.Open();
    EXPECT_EQ(check.Query1.Fields()->Fields(0)->AsInteger(), 1);
    TDatabase bad(PathText(dir / "t.db"), u"select * from nosuchtable");
    try {
        bad.Query1.Open();
        FAIL() << "opened";
    } catch (const EDatabaseError& e) {
        // The engine's own message is passed on behind the prefix "SQLite: ".
        EXPECT_EQ(e.Message(), u"SQLite: no such table: nosuchtable");
    }
}

TEST(Sqlite, QueryOutlivingItsConnection) {
    // The query is declared outside the block so that the connection dies first. Its end must
    // clear the query's pointer, and a later Open must then throw instead of using a dead object.
    TQuery q;
    {
        TConnection c;
        q.SetConnection(&c);
        q.SetSQL(u"select 1");
    }
    EXPECT_EQ(q.Connection(), nullptr);
    EXPECT_THROW(q.Open(), EDatabaseError);
}

TEST(Sqlite, QuotedIdentifiers) {
    TTempDir dir;
    RunSql(dir / "t.db", R"(CREATE TABLE "we""ird 表" (a INTEGER); INSERT INTO "we""ird 表" VALUES (5);)");
    TConnection c;
    c.Params()->SetValues(u"Database", PathText(dir / "t.db"));
    // The inner quote is doubled and the whole is put in quotes, which gives the same spelling as
    // the CREATE TABLE above. The space and the non-ASCII letter pass unchanged.
    const rtl::String quoted = c.QuoteIdentifier(u"we\"ird 表");
    EXPECT_EQ(quoted, u"\"we\"\"ird 表\"");
    TQuery q;
    q.SetConnection(&c);
    q.SetSQL(u"select * from " + quoted);
    q.Open();
    EXPECT_EQ(q.Fields()->Fields(0)->AsInteger(), 5);
}

TEST(Sqlite, SampleDatabaseOfTheBuild) {
    TDatabase db(rtl::Utf8Decode(JP_SAMPLE_DATABASE), u"select * from 项目");
    db.Query1.Open();
    EXPECT_GE(db.Query1.RecordCount(), 20);
    const std::string text = Text(db.Query1);
    // The first "}," ends the header object, and + 1 keeps its brace. Searching only this part
    // keeps a data value such as "B" from passing for a column code.
    const std::string header = text.substr(0, text.find("},") + 1);
    for (const char* code : {"\"I\"", "\"S40\"", "\"S20\"", "\"M\"", "\"F\"", "\"D\"", "\"B\""})
        EXPECT_NE(header.find(code), std::string::npos) << code << " in " << header;
    EXPECT_EQ(db.Query1.Fields()->Fields(0)->DataType(), ftAutoInc);
    int nulls = 0;
    // Text() has already walked the rows, so First goes back to the start. NULLs are counted on
    // the fields because the text writes them like empty strings.
    for (db.Query1.First(); !db.Query1.Eof(); db.Query1.Next())
        for (TField* f : *db.Query1.Fields()) nulls += f->IsNull() ? 1 : 0;
    EXPECT_GT(nulls, 0);
}

} // namespace

namespace {

// A default-made directory_iterator is the end mark, so the distance is the number of entries
// directly in the folder, without those of subfolders.
size_t FilesIn(const std::filesystem::path& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// A WAL-mode file is read without a lock, a -wal or a -shm file; with a write-ahead log beside it
// the reason it cannot be read without writing is said, and still nothing is made.
TEST(Sqlite, ReadingCreatesNoFileBesideTheDatabase) {
    TTempDir dir;
    // The characters ?, # and % have a meaning in a file URI, so a path put into one without
    // escaping would name another file.
    const auto folder = dir / "w;x?y#z%";
    std::filesystem::create_directory(folder);
    // WAL mode is stored in the database file and lasts after closing. When the last connection
    // closes, SQLite normally removes the log, and the assertion below makes sure the test starts
    // with one file.
    RunSql(folder / "w.db", "PRAGMA journal_mode=WAL; CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1);");
    ASSERT_EQ(FilesIn(folder), 1u);
    {
        TDatabase db(PathText(folder / "w.db"), u"select * from t");
        db.Query1.Open();
        EXPECT_EQ(db.Query1.RecordCount(), 1);
        // Counted while the query is still open, since a -wal or -shm file might be gone again
        // after closing.
        EXPECT_EQ(FilesIn(folder), 1u);
    }
    // The temporary stream closes at the end of the statement, so a log of one byte lies beside
    // the database before the next open.
    std::ofstream(folder / "w.db-wal").put('\0');
    TDatabase db(PathText(folder / "w.db"), u"select * from t");
    try {
        db.Query1.Open();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find(u"it is in WAL mode with a write-ahead log beside it"), rtl::String::npos);
        EXPECT_EQ(e.ErrorCode(), u"SQLITE_READONLY");
    }
    // The two files are the database and the log made by hand; a third would mean that the failed
    // open created something.
    EXPECT_EQ(FilesIn(folder), 2u);
}

// Every error carries SQLite's result code; a path that is no file says what it is.
TEST(Sqlite, ErrorsCarryTheResultCodeAndNameWhatThePathIs) {
    TTempDir dir;
    RunSql(dir / "t.db", "CREATE TABLE t (n INTEGER);");
    std::filesystem::create_directory(dir / "folder.db");
    // Opening a FIFO for reading normally waits for a writer, so the kind of path has to be found
    // before it is opened, or this test would hang.
    ASSERT_EQ(::mkfifo((dir / "fifo.db").c_str(), 0600), 0);
    // Message is only a part of the expected text, because for the paths that are no files the
    // path comes before it. Code is SQLite's result code or, where another check refused, the name
    // of the call that did: stat or sqlite3_stmt_readonly.
    struct {
        std::string File;
        const char16_t* Sql;
        const char16_t* Message;
        const char16_t* Code;
    } const cases[] = {
        {"t.db", u"select * from nowhere", u"SQLite: no such table: nowhere", u"SQLITE_ERROR"},
        {"t.db", u"delete from t", u"Only a single SELECT statement can be run here: delete from t",
         u"sqlite3_stmt_readonly"},
        {"folder.db", u"select 1", u" is a directory, not a file", u"stat"},
        {"fifo.db", u"select 1", u" is a named pipe (FIFO), not a file", u"stat"},
        {"/dev/null", u"select 1", u" is a device, not a file", u"stat"},
    };
    for (const auto& c : cases) {
        // A File that starts with a slash is used as it stands; the others are names inside the
        // temporary folder.
        TDatabase db(c.File[0] == '/' ? rtl::Utf8Decode(c.File) : PathText(dir / c.File), c.Sql);
        try {
            db.Query1.Open();
            ADD_FAILURE() << c.File;
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find(c.Message), rtl::String::npos) << rtl::Utf8Encode(e.Message());
            EXPECT_EQ(e.ErrorCode(), c.Code);
        }
    }
}

} // namespace
