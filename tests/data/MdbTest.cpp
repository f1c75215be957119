// The Access back end (libmdb) on the public sample files, copied into a temporary folder: column
// types, exact currency, single and date values, the SQL engine's path, read-only use, and the
// errors of missing, odd, damaged and foreign files.
#include "AccessFiles.h"
#include "Fixtures.h"
#include "data/Connection.h"
#include "data/DataExceptions.h"
#include "data/Query.h"
#include "interchange/DataSetJson.h"
#include "rtl/Utf8.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace data;
using fixtures::PathText;
using fixtures::TTempDir;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class Mdb : public fixtures::TAccessFilesTest {
protected:
    // The message and code of the error opening the query raises.
    std::pair<std::string, std::string> Error(const rtl::String& database, const rtl::String& sql) {
        try {
            Open(database, sql);
        } catch (const EDatabaseError& e) {
            return {rtl::Utf8Encode(e.Message()), rtl::Utf8Encode(e.ErrorCode())};
        }
        return {"no error", ""};
    }

    std::string Row() const {
        std::string s;
        for (TField* f : *Query1.Fields()) s += rtl::Utf8Encode(f->AsString()) + "|";
        return s;
    }
};

TEST_F(Mdb, TypesAndExactValuesOfAJet3File) {
    Open(File("nwind.mdb"), u"select * from Products");
    EXPECT_EQ(Query1.RecordCount(), 77);
    EXPECT_EQ(Types(), "ProductID:ftAutoInc ProductName:ftString SupplierID:ftInteger CategoryID:ftInteger "
                       "QuantityPerUnit:ftString UnitPrice:ftCurrency UnitsInStock:ftSmallint "
                       "UnitsOnOrder:ftSmallint ReorderLevel:ftSmallint Discontinued:ftBoolean ");
    for (int i = 0; i < 4; ++i) Query1.Next();
    EXPECT_EQ(Row(), "5|Chef Anton's Gumbo Mix|2|2|36 boxes|21.35|0|0|0|True|");
    EXPECT_EQ(Query1.FieldByName(u"UnitPrice")->AsCurrency().Raw(), 213500);
    EXPECT_EQ(Query1.FieldByName(u"ProductName")->Size(), 40);

    // Single: the four stored bytes, not a rounded text.
    Open(File("nwind.mdb"), u"select * from [Order Details]");
    EXPECT_EQ(Query1.RecordCount(), 2155);
    EXPECT_EQ(Types(), "OrderID:ftInteger ProductID:ftInteger UnitPrice:ftCurrency Quantity:ftSmallint "
                       "Discount:ftSingle ");
    bool found = false;
    for (; !Query1.Eof() && !found; Query1.Next())
        found = Query1.FieldByName(u"Discount")->AsFloat() == static_cast<double>(0.15f);
    EXPECT_TRUE(found);

    // The table whose name has a non-ASCII letter, its dates and its code page text.
    Open(File("nwind.mdb"), u"select * from Umsätze");
    EXPECT_EQ(Query1.RecordCount(), 830);
    EXPECT_EQ(Row(),
              "10330|LILAS|3|1994-11-16 00:00:00|1994-12-14 00:00:00|1994-11-28 00:00:00|1|12.75|"
              "LILA-Supermercado|Carrera 52 con Ave. Bolívar #65-98 Llano Largo|Barquisimeto|Lara|3508|"
              "Venezuela|");

    // Memos, OLE objects (long values on other pages) and booleans.
    Open(File("nwind.mdb"), u"select * from Employees");
    EXPECT_EQ(Query1.RecordCount(), 9);
    EXPECT_EQ(Query1.FieldByName(u"EmployeeID")->DataType(), ftAutoInc);
    EXPECT_EQ(Query1.FieldByName(u"Notes")->DataType(), ftMemo);
    EXPECT_EQ(Query1.FieldByName(u"Photo")->DataType(), ftBlob);
    EXPECT_EQ(Query1.FieldByName(u"BirthDate")->AsString(), u"1948-12-08 00:00:00");
    EXPECT_EQ(Query1.FieldByName(u"Address")->AsString(), u"507 - 20th Ave. E.\r\nApt. 2A");
    EXPECT_EQ(Query1.FieldByName(u"Notes")->AsString().substr(0, 30), u"Education includes a BA in psy");
    EXPECT_GT(Query1.FieldByName(u"Photo")->AsString().size(), 10000u);
}

TEST_F(Mdb, AccdbFile) {
    Open(File("ASampleDatabase.accdb"), u"select * from [Asset Items]");
    EXPECT_EQ(Query1.RecordCount(), 65);
    EXPECT_EQ(Types(), "Asset No:ftString Asset Category:ftString Make:ftString Model:ftString "
                       "Description:ftString Owner:ftString Serial No:ftString Acquired:ftDateTime "
                       "Cost:ftCurrency Warranty:ftInteger Tax Scale:ftString Supplier No:ftString "
                       "Comments:ftMemo ");
    const std::string text = rtl::Utf8Encode(interchange::DataSetToJSONText(&Query1, true, false));
    EXPECT_EQ(text.substr(0, 56), R"([{"IsStru":1,"Asset No":"S10","Asset Category":"S40","Ma)");
    EXPECT_NE(text.find(R"(["30050","Computer Hardware","GEO Rocket","220ZX","Computer","Sales","344-667",)"
                        R"("1997-09-02 00:00:00","1995.5","12","A","44577",""])"),
              std::string::npos);
    EXPECT_EQ(Connection1.QuoteIdentifier(u"Asset Items"), u"[Asset Items]");
}

TEST_F(Mdb, OtherSelectsGoThroughTheSqlEngine) {
    Open(File("nwind.mdb"), u"select ProductID, UnitPrice, Discontinued from Products where ProductID < 6");
    EXPECT_EQ(Types(), "ProductID:ftAutoInc UnitPrice:ftCurrency Discontinued:ftBoolean ");
    EXPECT_EQ(Query1.RecordCount(), 5);
    Query1.Last();
    EXPECT_EQ(Row(), "5|21.35|True|");

    Open(File("nwind.mdb"), u"select count(*) from Customers");
    EXPECT_EQ(Query1.Fields()->Fields(0)->AsInteger(), 91);
    Open(File("nwind.mdb"), u"select * from Customers where Country = 'Germany'");
    EXPECT_EQ(Query1.RecordCount(), 11);

    // A missing table is named as such, by either path; a statement that is no SELECT never runs.
    struct {
        const char16_t* Sql;
        const char* Message;
    } const cases[] = {
        {u"select * from Nowhere", "no such table: Nowhere"},
        {u"select CustomerID from Nowhere where CustomerID = 'A'", "no such table: Nowhere"},
        {u"delete from Customers", "Only a single SELECT statement can be run here: delete from Customers"},
        {u"select * from Customers; delete from Customers",
         "MDB Tools SQL cannot read this statement: select * from Customers; delete from Customers (it "
         "takes "},
        {u"select Nothing from Customers", "MDB Tools SQL: Column Nothing not found"},
    };
    for (const auto& c : cases) {
        const auto [message, code] = Error(File("nwind.mdb"), c.Sql);
        EXPECT_EQ(message.substr(0, std::strlen(c.Message)), c.Message) << message;
    }
}

TEST_F(Mdb, ReadsWithoutWritingAReadOnlyFileInAReadOnlyFolder) {
    const auto folder = FDir / "ro";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(FDir / "nwind.mdb", folder / "nwind.mdb");
    const std::string before = ReadFile(folder / "nwind.mdb");
    std::filesystem::permissions(folder / "nwind.mdb", std::filesystem::perms::owner_read);
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Open(PathText(folder / "nwind.mdb"), u"select * from Customers");
    EXPECT_EQ(Query1.RecordCount(), 91);
    Open(PathText(folder / "nwind.mdb"), u"select * from Customers where City = 'Berlin'");
    EXPECT_EQ(Query1.RecordCount(), 1);
    Query1.Close();
    Connection1.Close();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile(folder / "nwind.mdb"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// A date is the stored double of days since 1899-12-30: whole days before it count back and the
// fraction stays the time after midnight. Written into a copy of the file in place of a known date.
TEST_F(Mdb, DatesOfAnyYearAndOutOfRange) {
    std::string bytes = ReadFile(FDir / "nwind.mdb");
    double birth = 17875.0; // 1948-12-08, Nancy Davolio's birth date
    std::string pattern(8, '\0');
    std::memcpy(pattern.data(), &birth, 8);
    const size_t at = bytes.find(pattern);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(pattern, at + 1), std::string::npos);

    struct {
        double Stored;
        const char* Text;
    } const dates[] = {
        {-36522.75, "1800-01-01 18:00:00"}, // before 1900: -36523 days, then 18:00
        {-657434.0, "0100-01-01 00:00:00"}, // the first day Access holds
        {2958465.5, "9999-12-31 12:00:00"}, // the last
        {0.5, "1899-12-30 12:00:00"},       {-1.25, "1899-12-29 06:00:00"},
    };
    for (const auto& d : dates) {
        std::memcpy(bytes.data() + at, &d.Stored, 8);
        WriteFile(FDir / "dated.mdb", bytes);
        Open(File("dated.mdb"), u"select * from Employees");
        EXPECT_EQ(rtl::Utf8Encode(Query1.FieldByName(u"BirthDate")->AsString()), d.Text);
        EXPECT_EQ(Query1.FieldByName(u"BirthDate")->DataType(), ftDateTime);
    }
    const double outside = 3.5e6;
    std::memcpy(bytes.data() + at, &outside, 8);
    WriteFile(FDir / "dated.mdb", bytes);
    const auto [message, code] = Error(File("dated.mdb"), u"select * from Employees");
    EXPECT_NE(message.find("outside the years 100 to 9999, in table Employees, row 1, column BirthDate"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("dated.mdb"), std::string::npos);
}

TEST_F(Mdb, MissingOddForeignAndDamagedFiles) {
    const std::string whole = ReadFile(FDir / "nwind.mdb");
    WriteFile(FDir / "truncated.mdb", whole.substr(0, whole.size() / 3));
    std::string garbled = whole;
    for (size_t i = garbled.size() / 3; i < garbled.size(); i += 7)
        garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
    WriteFile(FDir / "garbled.mdb", garbled);
    WriteFile(FDir / "text.mdb", "this is no database\n");
    std::filesystem::create_directory(FDir / "folder.mdb");
    ASSERT_EQ(::mkfifo((FDir / "fifo.accdb").c_str(), 0600), 0);

    struct {
        const char* File;
        const char16_t* Sql;
        const char* Says;
    } const cases[] = {
        {"none.mdb", u"select * from Customers", "Database file not found: "},
        {"folder.mdb", u"select * from Customers", "is a directory, not a file"},
        {"fifo.accdb", u"select * from Customers", "is a named pipe (FIFO), not a file"},
        {"text.mdb", u"select * from Customers", "is not an Access database"},
        {"truncated.mdb", u"select * from Orders", "is damaged: "},
        {"garbled.mdb", u"select * from Orders", "is damaged"},
        {"garbled.mdb", u"select * from Customers", "is damaged"},
    };
    for (const auto& c : cases) {
        const auto [message, code] = Error(File(c.File), c.Sql);
        EXPECT_NE(message.find(c.Says), std::string::npos) << c.File << ": " << message;
        EXPECT_NE(message.find(c.File), std::string::npos) << message;
        EXPECT_FALSE(code.empty()) << c.File;
        EXPECT_FALSE(Connection1.Connected() && Query1.Active());
    }
    EXPECT_THROW(Open(File("garbled.mdb"), u"select * from Orders where OrderID > 10300"), EDatabaseError);
}

// What a query writes as JSON with its header, and the error that stopped it (empty when none).
std::pair<std::string, std::string> Written(const rtl::String& database, const rtl::String& sql,
                                            bool uniDirectional) {
    TConnection connection;
    connection.Params()->SetValues(u"Database", database);
    TQuery query;
    query.SetConnection(&connection);
    query.SetSQL(sql);
    query.SetUniDirectional(uniDirectional);
    std::string text;
    try {
        query.Open();
        interchange::WriteDataSetJSON(&query, true, false, [&](std::string_view part) { text += part; });
    } catch (const EDatabaseError& e) {
        return {text, rtl::Utf8Encode(e.Message() + u" [" + e.ErrorCode() + u"]")};
    }
    return {text, ""};
}

// A unidirectional query reads the rows one at a time, by either path, and writes the bytes the
// held query writes; on a damaged file it reports the held query's error after the rows it read.
TEST_F(Mdb, UniDirectionalQueryStreamsTheBytesOfTheHeldQuery) {
    const std::pair<const char*, const char16_t*> cases[] = {
        {"nwind.mdb", u"select * from Customers"},
        {"nwind.mdb", u"select * from [Order Details]"},
        {"nwind.mdb", u"select ProductID, UnitPrice, Discontinued from Products where ProductID < 6"},
        {"nwind.mdb", u"select * from Products where ProductID < 0"},
        {"nwind.mdb", u"select count(*) from Customers"},
        {"ASampleDatabase.accdb", u"select * from [Asset Items]"},
    };
    for (const auto& [file, sql] : cases) {
        const auto held = Written(File(file), sql, false);
        EXPECT_EQ(held.second, "") << file;
        EXPECT_EQ(Written(File(file), sql, true), held) << file << " " << rtl::Utf8Encode(sql);
    }

    // Page 451 of the JET3 file (2048-byte pages) is one of the table Orders' data pages: with its
    // row offsets overwritten, 5 of the 830 rows cannot be read, which the table's count reveals
    // after the last row.
    std::string damaged = ReadFile(FDir / "nwind.mdb");
    damaged.replace(451 * 2048 + 14, 8, 8, '\xff');
    WriteFile(FDir / "damaged.mdb", damaged);
    const char16_t* sql = u"select * from Orders";
    const auto held = Written(File("damaged.mdb"), sql, false);
    EXPECT_EQ(held.first, "");
    EXPECT_NE(held.second.find("is damaged: table Orders holds 830 rows, of which 825 could be read"),
              std::string::npos)
        << held.second;
    const auto streamed = Written(File("damaged.mdb"), sql, true);
    EXPECT_EQ(streamed.second, held.second);
    const std::string intact = Written(File("nwind.mdb"), sql, false).first;
    // The rows that could be read went out whole, each as the intact file gives it.
    const size_t header = intact.find("},[") + 2;
    EXPECT_EQ(streamed.first.substr(0, header), intact.substr(0, header));
    size_t rows = 0;
    for (size_t at = header; at < streamed.first.size(); ++rows) {
        const size_t end = streamed.first.find("\"],[", at);
        const std::string row = streamed.first.substr(at, end == std::string::npos ? end : end + 2 - at);
        EXPECT_NE(intact.find(row), std::string::npos) << row;
        at = end == std::string::npos ? streamed.first.size() : end + 3;
    }
    EXPECT_EQ(rows, 825u);
}

// A file name that is no UTF-8 (Latin-1 here) opens: its bytes pass through unchanged.
TEST_F(Mdb, FileNameThatIsNoUtf8) {
    const std::string name = "caf\xE9 \xFF.mdb";
    std::filesystem::copy_file(FDir / "nwind.mdb", FDir.Path() / std::filesystem::path(name));
    Open(rtl::Utf8DecodeBytes((FDir.Path() / std::filesystem::path(name)).string()),
         u"select * from Shippers");
    EXPECT_EQ(Query1.RecordCount(), 3);
    const auto [message, code] =
        Error(rtl::Utf8DecodeBytes((FDir.Path() / "caf\xE9.mdb").string()), u"select 1");
    EXPECT_NE(message.find("Database file not found: "), std::string::npos) << message;
}

// A path with ';' never becomes attributes of a connection string: the folder's name names a
// library that would show it was loaded by leaving a file behind.
TEST_F(Mdb, PathWithSemicolonsOpensAndLoadsNothing) {
    const auto marker = FDir / "loaded";
    ::setenv("JP_MARKER_FILE", marker.c_str(), 1);
    const auto folder = FDir / (std::string("x;DRIVER=") + JP_MARKER_LIBRARY + ";y");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(FDir / "nwind.mdb", folder / "nwind.mdb");
    Open(PathText(folder / "nwind.mdb"), u"select * from Shippers");
    EXPECT_EQ(Query1.RecordCount(), 3);
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The marker does leave its file when something loads it.
    EXPECT_NE(::dlopen(JP_MARKER_LIBRARY, RTLD_NOW), nullptr);
    EXPECT_TRUE(std::filesystem::exists(marker));
    ::unsetenv("JP_MARKER_FILE");
}

} // namespace
