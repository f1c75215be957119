// The ODBC back end on the public sample files, read through the MDB Tools driver named in an
// odbc: connection string: copies in a temporary folder, the refusal of anything but one SELECT,
// and the errors.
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
using fixtures::TTempDir;

class Odbc : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"nwind.mdb", "ASampleDatabase.accdb"})
            std::filesystem::copy_file(std::filesystem::path(JP_FIXTURES_DIR) / name, FDir / name);
    }

    // Opens the query on a database of the temporary folder (or on an odbc: text).
    void Open(const rtl::String& database, const rtl::String& sql) {
        Query1.Close();
        Connection1.Close();
        Connection1.Params()->SetValues(u"Database", database);
        Query1.SetConnection(&Connection1);
        Query1.SetSQL(sql);
        Query1.Open();
    }
    rtl::String File(const char* name) const { return PathText(FDir / name); }

    std::string Types() const {
        std::string s;
        for (TField* f : *Query1.Fields())
            s += rtl::Utf8Encode(f->FieldName() + u":" + FieldTypeName(f->DataType())) + " ";
        return s;
    }

    TTempDir FDir;
    TConnection Connection1;
    TQuery Query1;
};

// The MDB Tools ODBC driver by its library's path: the program registers no driver.
rtl::String MdbToolsDriver() {
    for (const char* p : {"/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so",
                          "/usr/lib/aarch64-linux-gnu/odbc/libmdbodbc.so", "/usr/lib/odbc/libmdbodbc.so"})
        if (std::filesystem::exists(p)) return rtl::Utf8Decode(p);
    return u"libmdbodbc.so";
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
