// The dataset screen's buttons through `run`, and the commands `table2json` and `json2table`,
// end to end: the executable on SQLite files the tests make, on the sample database beside it,
// and on an Access file copied from the fixtures.
#include "RunExecutable.h"
#include "data/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

namespace {

using fixtures::RunSql;
using fixtures::TTempDir;

// Converts tables to JSON and back through the executable and checks that the different ways in
// agree: the screen's buttons by run, the two commands, a file and standard input. The fixture's
// helpers make SQLite files in a temporary folder, and their path goes to the program as the
// Database setting. The JSON is an array: a header object with IsStru and a type code for each
// field, then one record per row, as an array of strings or as an object. The constant below is
// this text for the table that SmallDatabase makes.
const std::string kSmallTableJson = R"([{"IsStru":1,"ID":"I","Name":"S20"},["1","abc"]])";

// The milliseconds a message box showed, as N: the number changes from run to run, the form not.
std::string MaskTimes(const std::string& out) {
    // Replaces each message that is digits and nothing else: a message 17 becomes N. A message
    // with other text stays as it is and so still fails the comparison.
    return std::regex_replace(out, std::regex("\\[message\\]\n[0-9]+\n"), "[message]\nN\n");
}

class DatasetCommands : public testing::Test {
protected:
    // An SQLite file of the temporary folder made from the SQL; its path.
    std::string MakeDatabase(const std::string& sql, const std::string& name = "t.db") const {
        const std::filesystem::path file = dir / name;
        RunSql(file, sql);
        return file.string();
    }
    std::string SmallDatabase() const {
        return MakeDatabase("CREATE TABLE 项目 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20));"
                            "INSERT INTO 项目 (Name) VALUES ('abc');");
    }

    TTempDir dir;
};

// =============================================================================================
// run table-to-json, run json-to-table
// =============================================================================================
TEST_F(DatasetCommands, RunPrintsTheMessageMemo1AndTheGrid) {
    TRunResult r = RunJsonPrimer({"run", "table-to-json", "--set", "Database=" + SmallDatabase()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(MaskTimes(r.out), "[message]\nN\n[Memo1]\n" + kSmallTableJson + "\n[Grid]\n\n");

    // Cells with a tab, a line feed, a carriage return or a backslash stay one line each.
    const std::string json = R"([{"IsStru":1,"ID":"I","Text":"M"},["1","a\tb\nc\r\\"],{"ID":"2"}])";
    r = RunJsonPrimer({"run", "json-to-table", "--memo1", TempFile(json)});
    EXPECT_EQ(r.status, 0) << r.err;
    // Grid cells are separated by tabs, and the first column counts the rows from 0. The control
    // characters and the backslash in Text come out as two-character escapes. The second record
    // has no Text, so its row ends in a tab with nothing after it.
    EXPECT_EQ(MaskTimes(r.out), "[message]\nN\n[Memo1]\n" + json +
                                    "\n[Grid]\n序号\tID\tText\n0\t1\ta\\tb\\nc\\r\\\\\n1\t2\t\n");

    // An empty table: the header row and nothing after it.
    r = RunJsonPrimer({"run", "json-to-table", "--memo1", "-"}, R"([{"IsStru":1,"名":"S4"}])");
    // A grid that holds a table without rows prints its header, while one that was not loaded
    // prints an empty line.
    EXPECT_EQ(MaskTimes(r.out), "[message]\nN\n[Memo1]\n[{\"IsStru\":1,\"名\":\"S4\"}]\n[Grid]\n序号\t名\n");
}

TEST_F(DatasetCommands, RunReportsErrorsAndExitsOne) {
    const std::string missing = (dir / "missing.db").string();
    TRunResult r = RunJsonPrimer({"run", "table-to-json", "--set", "Database=" + missing});
    EXPECT_EQ(r.status, 1);
    // run prints the error as a block on standard output, in the place of the message, and still
    // goes on to Memo1 and the grid.
    EXPECT_EQ(r.out, "[error]\nDatabase file not found: " + missing + "\n[Memo1]\n\n[Grid]\n\n");
    // SQLite by default creates a missing file when it opens one, so a failed run could leave an
    // empty database behind.
    EXPECT_FALSE(std::filesystem::exists(missing));

    r = RunJsonPrimer({"run", "json-to-table", "--memo1", "-"}, "{\"a\":1}");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "[error]\nInvalid class typecast\n[Memo1]\n{\"a\":1}\n[Grid]\n\n");
    r = RunJsonPrimer({"run", "json-to-table"});
    EXPECT_EQ(r.out,
              "[error]\nThe text is not JSON\nline 1, column 1: unexpected end of input: the text is empty\n"
              "[Memo1]\n\n[Grid]\n\n");
    // Memo1 from a file: the error names the place in it as the other commands do.
    r = RunJsonPrimer({"run", "json-to-table", "--memo1", "-"}, "[\n [\"1\"],\n [\"2\"]\n [\"3\"]]");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "[error]\nThe text is not JSON\nline 4, column 2: expected ',' or ']' after an array element, "
              "found '['\n[Memo1]\n[\n [\"1\"],\n [\"2\"]\n [\"3\"]]\n[Grid]\n\n");
    EXPECT_EQ(r.err, "<stdin>:4:2: error: expected ',' or ']' after an array element, found '['\n"
                     "    4 |  [\"3\"]]\n"
                     "      |  ^\n");
}

// =============================================================================================
// table2json
// =============================================================================================
TEST_F(DatasetCommands, Table2JsonReadsTheSampleDatabaseBesideTheProgramAsTheScreenDoes) {
    const TRunResult table = RunJsonPrimer({"table2json"});
    EXPECT_EQ(table.status, 0) << table.err;
    // The raw string holds the two escapes as twelve plain characters: table2json writes text
    // outside ASCII in this form.
    EXPECT_EQ(table.out.rfind(R"([{"IsStru":1,"ID":"I","\u540D\u79F0":"S40",)", 0), 0u)
        << table.out.substr(0, 80);
    const TRunResult screen = RunJsonPrimer({"run", "table-to-json"});
    EXPECT_EQ(screen.status, 0) << screen.err;
    // table.out ends with a line feed, so the [Grid] heading follows it directly.
    EXPECT_EQ(MaskTimes(screen.out), "[message]\nN\n[Memo1]\n" + table.out + "[Grid]\n\n");
    // Read back, it gives the same text (dates come back as date-times: the code D says only "date").
    const TRunResult back = RunJsonPrimer({"json2table", "-"}, table.out);
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out.substr(0, 300), table.out.substr(0, 300));
}

TEST_F(DatasetCommands, Table2JsonTableSqlAndForms) {
    // The first table's name has a space and a quote in it. SQL doubles the quote inside a quoted
    // name; --table takes the name plain, so the program has to do the quoting. The NULLs come out
    // as empty strings.
    const std::string db =
        MakeDatabase("CREATE TABLE \"a \"\"b\" (ID INTEGER, Name VARCHAR(5), Price MONEY);"
                     "INSERT INTO \"a \"\"b\" VALUES (1, 'x', 1.5), (2, NULL, NULL);"
                     "CREATE TABLE 项目 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20));");
    const std::string set = "--set=Database=" + db;
    // Without --table the empty 项目 is read and the header stands alone. --objects writes the rows
    // as objects, and --no-header leaves the header out. In the last case the computed column
    // gives 2 * 10 = 20 with the code I, and the semicolon that ends the statement is accepted.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"table2json", set}, R"([{"IsStru":1,"ID":"I","Name":"S20"}])"},
        {{"table2json", set, "--table", "a \"b"},
         R"([{"IsStru":1,"ID":"I","Name":"S5","Price":"F"},["1","x","1.5"],["2","",""]])"},
        {{"table2json", set, "--table", "a \"b", "--objects", "--no-header"},
         R"([{"ID":"1","Name":"x","Price":"1.5"},{"ID":"2","Name":"","Price":""}])"},
        {{"table2json", set, "--sql", "select Name, ID * 10 as Ten from \"a \"\"b\" where ID = 2;"},
         R"([{"IsStru":1,"Name":"S5","Ten":"I"},["","20"]])"},
    };
    for (const auto& c : cases) {
        const TRunResult r = RunJsonPrimer(c.Args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.Out + "\n") << c.Args.back();
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(DatasetCommands, Table2JsonRefusesAllButOneSelectAndReportsDatabaseErrors) {
    const std::string db = SmallDatabase();
    const std::string missing = (dir / "missing.db").string();
    const struct {
        std::vector<std::string> Args;
        std::string Err; // after "json-primer table2json: DATABASE: "
    } cases[] = {
        {{"--sql", "delete from 项目"},
         "EDatabaseError: Only a single SELECT statement can be run here: delete from 项目\n"},
        {{"--sql", "select 1; drop table 项目"},
         "EDatabaseError: Only a single SELECT statement can be run here: select 1; drop table 项目\n"},
        {{"--table", "nothing"}, "EDatabaseError: SQLite: no such table: nothing\n"},
        {{"--set", "Database=" + missing}, "EDatabaseError: Database file not found: " + missing + "\n"},
    };
    for (const auto& c : cases) {
        // The case's own arguments come after the common --set. The last case sets Database a
        // second time, and the later value is the one in force, as its error shows.
        std::vector<std::string> args = {"table2json", "--set", "Database=" + db};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TRunResult r = RunJsonPrimer(args);
        EXPECT_EQ(r.status, 1) << c.Args.back();
        EXPECT_EQ(r.out, "");
        const std::string database = c.Args[0] == "--set" ? missing : db;
        EXPECT_EQ(r.err, "json-primer table2json: " + database + ": " + c.Err);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The table is still there, with its row.
    EXPECT_EQ(RunJsonPrimer({"table2json", "--set", "Database=" + db}).out, kSmallTableJson + "\n");

    const TRunResult both = RunJsonPrimer({"table2json", "--table", "t", "--sql", "select 1"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err.rfind("json-primer table2json: --table and --sql exclude each other\nusage: ", 0), 0u);
    EXPECT_EQ(RunJsonPrimer({"table2json", "x"}).status, 2);
}

TEST_F(DatasetCommands, Table2JsonReadsAnAccessFile) {
    const std::filesystem::path mdb = dir / "nwind.mdb";
    std::filesystem::copy_file(std::filesystem::path(JP_FIXTURES_DIR) / "nwind.mdb", mdb);
    TRunResult r = RunJsonPrimer({"table2json", "--set", "Database=" + mdb.string(), "--table", "Shippers"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, R"([{"IsStru":1,"ShipperID":"I","CompanyName":"S40","Phone":"S24"},)"
                     R"(["1","Speedy Express","(503) 555-9831"],["2","United Package","(503) 555-3199"],)"
                     R"(["3","Federal Shipping","(503) 555-9931"]])"
                     "\n");
    // A table whose name has a non-ASCII letter, as objects.
    r = RunJsonPrimer({"table2json", "--set", "Database=" + mdb.string(), "--table", "Umsätze", "--objects"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(R"([{"IsStru":1,"OrderID":"I","CustomerID":"S5",)", 0), 0u) << r.out.substr(0, 80);
    EXPECT_NE(r.out.find(R"({"OrderID":"10330","CustomerID":"LILAS","EmployeeID":"3",)"), std::string::npos);
    // A file name that is no UTF-8 reaches the file as the same bytes.
    const std::filesystem::path latin1 = dir / std::filesystem::path("nwind\xE9.mdb");
    // E9 followed by a full stop is not valid UTF-8. A conversion of the path to text and back
    // could name a different file, so the bytes have to pass through unchanged.
    std::filesystem::copy_file(mdb, latin1);
    r = RunJsonPrimer({"table2json", "--set", "Database=" + latin1.string(), "--table", "Shippers"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Federal Shipping"), std::string::npos);
}

// =============================================================================================
// json2table
// =============================================================================================
TEST_F(DatasetCommands, Json2TablePrintsTheTableInEachForm) {
    // The last record names its fields in lower case and in another order, and has no Paid. It
    // still fills ID and Name, and Paid becomes empty.
    const std::string json = R"([{"IsStru":1,"ID":"I","Name":"S20","Paid":"B"},["1","a\"b","true"],)"
                             R"({"name":"\u5F20\\","id":"2"}])";
    const std::string file = TempFile(json);
    // The text "true" is written back as True. The JSON forms escape U+5F20, while --grid prints
    // the character itself and doubles the backslash.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"json2table", file},
         R"([{"IsStru":1,"ID":"I","Name":"S20","Paid":"B"},["1","a\"b","True"],["2","\u5F20\\",""]])"
         "\n"},
        {{"json2table", "--objects", "--no-header", file},
         R"([{"ID":"1","Name":"a\"b","Paid":"True"},{"ID":"2","Name":"\u5F20\\","Paid":""}])"
         "\n"},
        {{"json2table", file, "--grid"}, "序号\tID\tName\tPaid\n0\t1\ta\"b\tTrue\n1\t2\t张\\\\\t\n"},
    };
    for (const auto& c : cases) {
        const TRunResult r = RunJsonPrimer(c.Args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.Out);
    }
    // Standard input, and a table without rows.
    TRunResult r = RunJsonPrimer({"json2table", "-", "--grid"}, R"([{"IsStru":1,"A":"D"}])");
    EXPECT_EQ(r.out, "序号\tA\n");
    r = RunJsonPrimer({"json2table", "-"}, kSmallTableJson);
    EXPECT_EQ(r.out, kSmallTableJson + "\n");
}

TEST_F(DatasetCommands, Json2TableReadsAFileARecordAtATimeWithTheSameResult) {
    // Texts on which cutting an array into records can go wrong: brackets and escaped quotes
    // inside strings, a backslash before the closing quote, an empty record, nested values, 101
    // arrays inside each other. No results are listed for them; the two ways of reading have to
    // agree, also in how they fail.
    const std::string inputs[] = {
        "  [ {\"IsStru\":1,\"n\":\"M\"} ,\r\n[ \"a\\\"]\" ] , [\"b\\\\\"], [], {\"zz\":\"1\"} ]  \n",
        R"([{"IsStru":1,"a":"S3"},["\u00e9\ud83d\ude00"], [1, true, null, {"k":[1,"]"]}]])",
        R"([{"IsStru":1,"a":"B","b":"F","c":"D","d":"V"},{"a":"true","b":"1.5","c":"2024-01-02 03:04:05"}])",
        "[]",
        "\xEF\xBB\xBF[{\"IsStru\":1,\"a\":\"S3\"},[\"x\"]]", // a byte order mark
        R"([{"IsStru":1,"a":"S3"},["x"]] [)",                // text after the array
        R"([{"IsStru":1,"a":"S3"},["x"],])",
        "[" + std::string(100, '[') + "1" + std::string(100, ']') + "]",
    };
    for (const std::string& input : inputs)
        for (const char* form : {"--grid", "--objects", "--no-header"}) {
            const TRunResult whole = RunJsonPrimer({"json2table", "-", form}, input);
            const std::string file = TempFile(input);
            const TRunResult streamed = RunJsonPrimer({"json2table", file, form});
            EXPECT_EQ(streamed.status, whole.status) << input;
            EXPECT_EQ(streamed.out, whole.out) << input;
            // The report names the operand (a located diagnostic calls standard input "<stdin>").
            std::string wholeErr = whole.err;
            for (const std::string& name : {std::string("<stdin>:"), std::string("json2table: -:")})
                if (const size_t at = wholeErr.find(name); at != std::string::npos) {
                    // "json2table: -:" has 14 characters, so at + 14 - 2 is the index of the dash.
                    // In the other form the name begins at the match itself and "<stdin>" is 7
                    // characters long. One name is replaced at most; a run without an error has
                    // nothing to replace.
                    const size_t dash = name == "<stdin>:" ? at : at + name.size() - 2;
                    wholeErr.replace(dash, name == "<stdin>:" ? 7 : 1, file);
                    break;
                }
            EXPECT_EQ(streamed.err, wholeErr) << input;
        }
}

TEST_F(DatasetCommands, WhatTable2JsonWritesJson2TableLoads) {
    // 64-bit integers are written with the code "I"; a field of that code holding a value only
    // 64 bits take is read as a 64-bit field, however the records come.
    const std::string db = MakeDatabase("CREATE TABLE t (n BIGINT, s TEXT);"
                                        "INSERT INTO t VALUES (1, 'a'), (-3000000000, 'b'), (NULL, 'c');");
    // 3000000000 does not fit in 32 signed bits, and 9223372036854775807 is the largest signed
    // 64-bit value. In the table the first row holds a small 1, so the need for 64 bits shows up
    // after a record has already been read.
    for (const char* sql : {"select * from t", "select 3000000000 as n", "select 9223372036854775807 as n"})
        for (bool objects : {false, true}) {
            std::vector<std::string> args = {"table2json", "--set", "Database=" + db, "--sql", sql};
            if (objects) args.push_back("--objects");
            const TRunResult written = RunJsonPrimer(args);
            ASSERT_EQ(written.status, 0) << written.err;
            std::vector<std::string> load = {"json2table", TempFile(written.out)};
            if (objects) load.push_back("--objects");
            const TRunResult loaded = RunJsonPrimer(load);
            EXPECT_EQ(loaded.status, 0) << loaded.err;
            EXPECT_EQ(loaded.out, written.out) << sql;
            // load[1] is the operand: the same text now comes through standard input instead of a
            // file.
            load[1] = "-";
            EXPECT_EQ(RunJsonPrimer(load, written.out).out, written.out) << sql;
        }
}

TEST_F(DatasetCommands, Json2TableErrors) {
    // Text that is no JSON gets the located diagnostic, which names the input itself.
    const struct {
        std::string Input;
        std::string Err;
    } located[] = {
        {"", "<stdin>:1:1: error: unexpected end of input: the text is empty\n    1 | \n      | ^\n"},
        {"[1,", "<stdin>:1:4: error: unexpected end of input inside the array opened at 1:1\n    1 | [1,\n"
                "      |    ^\n"},
        {"[[\"\xFF\"]]",
         "<stdin>:1:4: error: UTF8: Type cannot be determined out of header byte at position 3\n"
         "    1 | [[\"\xEF\xBF\xBD\"]]\n"
         "      |    ^\n"},
    };
    // These reports carry no command name in front. For "[1," the column is 4, one past the last
    // character, where the input ends. FF can start no UTF-8 sequence; it is at position 3 from 0
    // and column 4 from 1.
    for (const auto& c : located) {
        const TRunResult r = RunJsonPrimer({"json2table", "-"}, c.Input);
        EXPECT_EQ(r.status, 1) << c.Input;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.Err);
    }
    // Here the text is JSON but does not make a table, so the message has the exception's class in
    // front and no line or column. The second input is a string that merely contains brackets.
    const struct {
        std::string Input;
        std::string Err;
    } conversion[] = {
        {"{\"a\":1}", "EInvalidCast: Invalid class typecast: expected an array, found an object\n"},
        {"\"[]\"", "EInvalidCast: Invalid class typecast: expected an array, found a string\n"},
        {"[\"IsStru\"]",
         "EConvertError: The first element of the array contains \"IsStru\" but is no object, so it is "
         "no header\n"},
        {R"([{"IsStru":1,"A":"I"},["x"]])",
         "EConvertError: 'x' is not a valid value for field 'A' (ftInteger)\n"},
    };
    for (const auto& c : conversion) {
        // Standard input is read whole; a file is read a record at a time, and an error is still
        // found before anything is printed, in the same words.
        for (const std::string& operand : {std::string("-"), TempFile(c.Input)}) {
            const TRunResult r = RunJsonPrimer({"json2table", operand}, c.Input);
            EXPECT_EQ(r.status, 1) << c.Input;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "json-primer json2table: " + operand + ": " + c.Err);
        }
    }
    const TRunResult unreadable = RunJsonPrimer({"json2table", (dir / "none.json").string()});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err, "json-primer json2table: " + (dir / "none.json").string() +
                                  ": cannot read: No such file or directory\n");
    // No operand, two operands, and an option that belongs to table2json.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"json2table"},
                                                 {"json2table", "a", "b"},
                                                 {"json2table", "--table", "x", "a"}})
        EXPECT_EQ(RunJsonPrimer(args).status, 2) << args.back();
}

#ifdef JP_WITH_GUI
TEST_F(DatasetCommands, ScreenshotOfTheDatasetScreenAfterALoad) {
    const std::string png = (dir / "shot.png").string();
    TRunOptions options;
    options.env = {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}};
    // The clicks run in the order given: the first fills Memo1 from the database, and the second
    // loads that text into the table. Each one leaves a message.
    const TRunResult r = RunJsonPrimer({"screenshot", "--click", "table-to-json", "--click", "json-to-table",
                                        "--set", "Database=" + SmallDatabase(), png},
                                       options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(MaskTimes(r.out), "[message]\nN\n[message]\nN\n");
    // The picture is the dataset screen's, 320 by 604 (the width and height of the PNG header).
    std::string head(24, '\0');
    std::FILE* f = std::fopen(png.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fread(head.data(), 1, head.size(), f), head.size());
    std::fclose(f);
    EXPECT_EQ(head.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // PNG stores width and height high byte first, at bytes 16 and 20: 01 40 is 256 + 64 = 320,
    // and 02 5C is 512 + 92 = 604. The length 8 is passed because the literal contains zero bytes,
    // at which a plain conversion would stop.
    EXPECT_EQ(head.substr(16, 8), std::string("\0\0\x01\x40\0\0\x02\x5C", 8));
}
#endif

} // namespace
