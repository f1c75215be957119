// The ODBC back end on the public sample files, read through the MDB Tools driver: copies in a
// temporary folder, a few tables including one whose name has a non-ASCII letter, the same file
// through an explicit odbc: connection string, and the errors.
#include "Fixtures.h"
#include "data/Connection.h"
#include "data/DataExceptions.h"
#include "data/Query.h"
#include "interchange/DataSetJson.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    std::string Row() const {
        std::string s;
        for (TField* f : *Query1.Fields()) s += rtl::Utf8Encode(f->AsString()) + "|";
        return s;
    }

    TTempDir FDir;
    TConnection Connection1;
    TQuery Query1;
};

TEST_F(Odbc, TableWithANonAsciiName) {
    Open(File("nwind.mdb"), u"select * from Umsätze");
    EXPECT_EQ(Query1.RecordCount(), 830);
    EXPECT_EQ(Types(), "OrderID:ftInteger CustomerID:ftString EmployeeID:ftInteger OrderDate:ftDateTime "
                       "RequiredDate:ftDateTime ShippedDate:ftDateTime ShipVia:ftInteger Freight:ftCurrency "
                       "ShipName:ftString ShipAddress:ftString ShipCity:ftString ShipRegion:ftString "
                       "ShipPostalCode:ftString ShipCountry:ftString ");
    EXPECT_EQ(Row(),
              "10330|LILAS|3|1994-11-16 00:00:00|1994-12-14 00:00:00|1994-11-28 00:00:00|1|12.75|"
              "LILA-Supermercado|Carrera 52 con Ave. Bolívar #65-98 Llano Largo|Barquisimeto|Lara|3508|"
              "Venezuela|");
    EXPECT_EQ(Query1.FieldByName(u"CustomerID")->Size(), 5);
}

TEST_F(Odbc, TextsMemosBlobsAndBooleans) {
    Open(File("nwind.mdb"), u"select * from Employees");
    EXPECT_EQ(Query1.RecordCount(), 9);
    EXPECT_EQ(Query1.FieldByName(u"Notes")->DataType(), ftMemo);
    EXPECT_EQ(Query1.FieldByName(u"Photo")->DataType(), ftBlob);
    EXPECT_EQ(Query1.FieldByName(u"BirthDate")->AsString(), u"1948-12-08 00:00:00");
    EXPECT_EQ(Query1.FieldByName(u"Address")->AsString(), u"507 - 20th Ave. E.\r\nApt. 2A");
    EXPECT_GT(Query1.FieldByName(u"Photo")->AsString().size(), 1000u);
    Query1.Close();

    // No WHERE clause: MDB Tools 1.0 leaks the parsed condition of each such query.
    Query1.SetSQL(u"select ProductID, ProductName, UnitPrice, Discontinued from Products");
    Query1.Open();
    EXPECT_EQ(Types(),
              "ProductID:ftInteger ProductName:ftString UnitPrice:ftCurrency Discontinued:ftBoolean ");
    for (int i = 0; i < 4; ++i) Query1.Next();
    EXPECT_EQ(Row(), "5|Chef Anton's Gumbo Mix|21.35|True|");
}

TEST_F(Odbc, AccessFileThroughAConnectionString) {
    Open(u"odbc:DRIVER={MDBTools};DBQ=" + File("ASampleDatabase.accdb"), u"select * from [Asset Items]");
    EXPECT_EQ(Query1.RecordCount(), 65);
    EXPECT_EQ(Query1.FieldByName(u"Cost")->DataType(), ftCurrency);
    EXPECT_EQ(Query1.FieldByName(u"Acquired")->DataType(), ftDateTime);
    EXPECT_EQ(Query1.FieldByName(u"Comments")->DataType(), ftMemo);
    const std::string text = rtl::Utf8Encode(interchange::DataSetToJSONText(&Query1, true, false));
    EXPECT_EQ(text.substr(0, 56), R"([{"IsStru":1,"Asset No":"S10","Asset Category":"S40","Ma)");
    EXPECT_NE(text.find(R"(["30050","Computer Hardware","GEO Rocket","220ZX","Computer","Sales","344-667",)"
                        R"("1997-09-02 00:00:00","1995.5","12","A","44577",""])"),
              std::string::npos);
    EXPECT_EQ(Connection1.QuoteIdentifier(u"Asset Items"), u"\"Asset Items\"");
}

TEST_F(Odbc, Errors) {
    EXPECT_THROW(Open(File("nwind.mdb"), u"delete from Customers"), EDatabaseError);
    EXPECT_THROW(Open(File("nwind.mdb"), u"select * from Customers; delete from Customers"), EDatabaseError);
    Query1.SetSQL(u"select count(*) from Customers");
    Query1.Open();
    EXPECT_EQ(Query1.Fields()->Fields(0)->AsInteger(), 91);
    Query1.Close();
    Connection1.Close();
    EXPECT_THROW(Open(u"odbc:DRIVER={NoSuchDriver};DBQ=x", u"select 1"), EDatabaseError);
    EXPECT_FALSE(Connection1.Connected());
}

} // namespace
