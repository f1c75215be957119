// The ODBC back end on the public sample files, read through the MDB Tools driver named in an
// odbc: connection string: copies in a temporary folder, the refusal of anything but one SELECT,
// and the errors.
#include "AccessFiles.h"
#include "Fixtures.h"
#include "data/Connection.h"
#include "data/DataExceptions.h"
#include "data/Query.h"
#include "interchange/DataSetJson.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace data;
using fixtures::PathText;
using fixtures::RunSql;
using fixtures::TTempDir;

using Odbc = fixtures::TAccessFilesTest;

// A driver's library by its path, in the usual folders: the program registers no driver.
rtl::String OdbcLibrary(const std::string& name) {
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu/odbc/", "/usr/lib/aarch64-linux-gnu/odbc/", "/usr/lib/odbc/"})
        if (std::filesystem::exists(dir + name)) return rtl::Utf8Decode(dir + name);
    return rtl::Utf8Decode(name);
}

// The MDB Tools ODBC driver.
rtl::String MdbToolsDriver() { return OdbcLibrary("libmdbodbc.so"); }

// What a query writes as JSON, with the header; a unidirectional query writes it while it reads,
// the error that stops it after what was written before. Empty when it wrote nothing.
struct TWritten {
    std::string Text;
    std::string Error;
};
TWritten Write(const rtl::String& database, const rtl::String& sql, bool uniDirectional, bool objects) {
    TConnection connection;
    connection.Params()->SetValues(u"Database", database);
    TQuery query;
    query.SetConnection(&connection);
    query.SetSQL(sql);
    query.SetUniDirectional(uniDirectional);
    TWritten w;
    try {
        query.Open();
        interchange::WriteDataSetJSON(&query, true, objects, [&](std::string_view part) { w.Text += part; });
    } catch (const EDatabaseError& e) {
        w.Error = rtl::Utf8Encode(e.Message() + u" [" + e.ErrorCode() + u"]");
    }
    return w;
}

// A unidirectional query reads its rows one at a time from the driver and writes the bytes the
// held query writes: the column types that late values decide included, nothing held.
TEST_F(Odbc, UniDirectionalQueryStreamsTheBytesOfTheHeldQuery) {
    RunSql(FDir / "t.db",
           "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER, d DATE, c NUMERIC(10,2), r REAL,"
           " v VARCHAR(5), m TEXT, bl BLOB);"
           "INSERT INTO t (n, d, c, r, v, m, bl) VALUES"
           " (1, '2024-01-02', 1.5, 1, 'abc', '西安 \"\\/'||char(1), x'00ff7f'),"
           " (NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
           " (3, '0001-01-01', 0.25, -2.5e-300, 'Zü', '😀', x''),"
           // Values read in many pieces, a character split between two.
           " (4, NULL, NULL, NULL, NULL, replace(hex(zeroblob(50000)), '0', 'ü'), zeroblob(70000) || x'01');"
           "CREATE TABLE late (n INTEGER, d DATE, s TEXT);"
           "INSERT INTO late VALUES (1, '2024-01-02', 'a'), (2, '2024-02-03', 'b'), ('x', '2024-13-45', 'c');"
           "CREATE TABLE empty (n INTEGER, s TEXT);");
    const rtl::String sqlite =
        u"odbc:DRIVER=" + OdbcLibrary("libsqlite3odbc.so") + u";StepAPI=1;Database=" + File("t.db");
    const rtl::String access = u"odbc:DRIVER=" + OdbcLibrary("libmdbodbc.so") + u";DBQ=" + File("nwind.mdb");
    const std::pair<rtl::String, rtl::String> cases[] = {
        {sqlite, u"select * from t"},         {sqlite, u"select * from late"},
        {sqlite, u"select * from empty"},     {sqlite, u"select n * 2 AS twice, 'x' || n AS s, n from late"},
        {access, u"select * from Customers"}, {access, u"select * from Products"},
    };
    for (const auto& [database, sql] : cases)
        for (bool objects : {false, true}) {
            const TWritten held = Write(database, sql, false, objects);
            EXPECT_EQ(held.Error, "") << rtl::Utf8Encode(sql);
            EXPECT_NE(held.Text, "");
            EXPECT_EQ(Write(database, sql, true, objects).Text, held.Text) << rtl::Utf8Encode(sql) << objects;
        }
    // A long text arrives whole, read in pieces.
    std::string longRow = "[\"";
    for (int i = 0; i < 100000; ++i) longRow += "\\u00FC";
    longRow += "\"]]";
    const std::string longText = Write(sqlite, u"select m from t where n = 4", true, false).Text;
    EXPECT_TRUE(longText == R"([{"IsStru":1,"m":"M"},)" + longRow);

    // The column that a late value turns to text is text from the first row on.
    EXPECT_EQ(Write(sqlite, u"select n from late", true, false).Text,
              R"([{"IsStru":1,"n":"M"},["1"],["2"],["x"]])");

    // A stream left after its first row lets go of its statement: the connection goes on.
    for (const rtl::String& database : {sqlite, access}) {
        Open(database, database == sqlite ? u"select * from late" : u"select * from Products");
        const auto held = Query1.RecordCount();
        Query1.Close();
        Query1.SetUniDirectional(true);
        Query1.Open();
        Query1.Next();
        Query1.Close();
        Query1.SetUniDirectional(false);
        Query1.Open();
        EXPECT_EQ(Query1.RecordCount(), held);
    }
}

// An error while the rows are read is the error the held query reports, and the rows read before
// it were written.
TEST_F(Odbc, AnErrorWhileReadingIsTheHeldQuerysError) {
    RunSql(FDir / "t.db",
           "CREATE TABLE t (n INTEGER, s TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c');");
    // StepAPI=1: the driver steps through the rows as they are fetched, instead of reading them all
    // when the statement runs.
    const rtl::String sqlite =
        u"odbc:DRIVER=" + OdbcLibrary("libsqlite3odbc.so") + u";StepAPI=1;Database=" + File("t.db");
    const struct {
        const char16_t* Sql;
        const char* Written; // by the unidirectional query before the error
    } cases[] = {
        // Text columns need no first run: the rows before the failing one are out.
        {u"select s, case when n = 3 then abs(-9223372036854775808) else s end AS x from t",
         R"([{"IsStru":1,"s":"M","x":"S255"},["a","a"],["b","b"])"},
        // An integer column is checked by a first run, which meets the failure before any row.
        {u"select n, case when n = 3 then abs(-9223372036854775808) else s end AS x from t", ""},
    };
    for (const auto& c : cases) {
        const TWritten held = Write(sqlite, c.Sql, false, false);
        EXPECT_EQ(held.Text, "");
        EXPECT_NE(held.Error, "");
        const TWritten streamed = Write(sqlite, c.Sql, true, false);
        EXPECT_EQ(streamed.Error, held.Error);
        EXPECT_EQ(streamed.Text, c.Written) << rtl::Utf8Encode(c.Sql);
    }
}

TEST_F(Odbc, AccessFileThroughAConnectionString) {
    Open(u"odbc:DRIVER=" + MdbToolsDriver() + u";DBQ=" + File("ASampleDatabase.accdb"),
         u"select * from [Asset Items]");
    EXPECT_EQ(Query1.RecordCount(), 65);
    EXPECT_EQ(Query1.FieldByName(u"Cost")->DataType(), ftCurrency);
    EXPECT_EQ(Query1.FieldByName(u"Acquired")->DataType(), ftDateTime);
    EXPECT_EQ(Query1.FieldByName(u"Comments")->DataType(), ftMemo);
    EXPECT_EQ(Types().substr(0, 40), "Asset No:ftString Asset Category:ftStrin");
    EXPECT_EQ(Connection1.QuoteIdentifier(u"Asset Items"), u"\"Asset Items\"");
}

// Only one prepared statement with a result set runs: a comment cannot hide a second statement,
// and nothing reaches the file.
TEST_F(Odbc, OnlyOneSelectRunsAndTheFileStaysAsItWas) {
    const auto file = FDir / "nwind.mdb";
    const auto size = std::filesystem::file_size(file);
    const auto time = std::filesystem::last_write_time(file);
    const rtl::String database = u"odbc:DRIVER=" + MdbToolsDriver() + u";DBQ=" + PathText(file);
    const rtl::String refused[] = {
        u"select * from Customers -- '\n; delete from Customers",
        u"select * from Customers; delete from Customers",
        u"select * from Customers /* ' */; delete from Customers",
        u"delete from Customers",
    };
    for (const rtl::String& sql : refused) {
        try {
            Open(database, sql);
            ADD_FAILURE() << rtl::Utf8Encode(sql);
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), u"Only a single SELECT statement can be run here: " + sql);
            EXPECT_FALSE(e.ErrorCode().empty());
        }
    }
    Open(database, u"select count(*) from Customers");
    EXPECT_EQ(Query1.Fields()->Fields(0)->AsInteger(), 91);
    Query1.Close();
    Connection1.Close();
    EXPECT_EQ(std::filesystem::file_size(file), size);
    EXPECT_EQ(std::filesystem::last_write_time(file), time);
    const std::string original = [&] {
        std::ifstream in(std::filesystem::path(JP_FIXTURES_DIR) / "nwind.mdb", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::ifstream copy(file, std::ios::binary);
    EXPECT_TRUE(original == std::string(std::istreambuf_iterator<char>(copy), {}));

    // A driver that is not there: the driver manager's SQLSTATE comes with the message.
    try {
        Open(u"odbc:DRIVER={NoSuchDriver};DBQ=x", u"select 1");
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), u"01000");
    }
    EXPECT_FALSE(Connection1.Connected());
}

} // namespace
