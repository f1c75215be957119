// The dataset screen headless: table to JSON on SQLite files the tests make and on the sample
// database, JSON back into the memory table and the grid, and the errors that change nothing.
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/ProgramFiles.h"
#include "app/Project1.h"
#include "app/Settings.h"
#include "data/Fixtures.h"
#include "data/GridText.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"
#include "rtl/Process.h"
#include "rtl/Utf8.h"
#include "ui/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using app::Form2;
using fixtures::PathText;
using fixtures::RunSql;
using rtl::String;

// An SQLite table 项目 of an auto-increment ID and a VARCHAR(20), one row.
const char* const kSmallTable = "CREATE TABLE 项目 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20));"
                                "INSERT INTO 项目 (Name) VALUES ('abc');";
const char16_t* const kSmallTableJson = u"[{\"IsStru\":1,\"ID\":\"I\",\"Name\":\"S20\"},[\"1\",\"abc\"]]";

class DatasetScreen : public testing::Test {
protected:
    DatasetScreen() {
        application.Initialize();
        app::CreateForms(application);
    }
    ~DatasetScreen() override { app::SetSettings(app::TSettings()); }

    // The screen is given its database as start-up gives it the one the settings name.
    static void UseDatabase(const String& database) {
        app::TSettings settings;
        settings.Set(u"Database", database);
        Form2->DatabaseName = app::DatabaseFrom(settings);
    }
    // A database of the temporary folder made from the SQL, named in the settings.
    std::filesystem::path MakeDatabase(const std::string& sql, const std::string& name = "t.db") {
        const std::filesystem::path file = dir / name;
        RunSql(file, sql);
        UseDatabase(PathText(file));
        return file;
    }

    // Clicks and expects exactly one message box showing a whole number of milliseconds.
    void ClickAndExpectTheTime(ui::TButton* button) {
        platform.ClearEvents();
        button->Click();
        ASSERT_EQ(platform.Events().size(), 1u);
        const ui::TEvent& e = platform.Events()[0];
        EXPECT_EQ(e.Kind, ui::TEventKind::Message);
        EXPECT_FALSE(e.Text.empty());
        EXPECT_EQ(e.Text.find_first_not_of(u"0123456789"), String::npos) << rtl::Utf8Encode(e.Text);
    }
    // Clicks and expects exactly the error report, and no message box.
    void ClickAndExpectTheError(ui::TButton* button, const String& message) {
        platform.ClearEvents();
        button->Click();
        ASSERT_EQ(platform.Events().size(), 1u);
        EXPECT_EQ(platform.Events()[0].Kind, ui::TEventKind::Error);
        EXPECT_EQ(rtl::Utf8Encode(platform.Events()[0].Text), rtl::Utf8Encode(message));
    }
    // Memo1 loaded into the grid.
    void Load(const String& json) {
        Form2->Memo1->SetText(json);
        ClickAndExpectTheTime(Form2->Button2);
    }

    std::vector<String> Headers(int32_t count) const {
        std::vector<String> h;
        for (int32_t c = 0; c < count; ++c) h.push_back(Form2->StringGrid1->Columns(c)->Header());
        return h;
    }
    std::vector<String> Row(int32_t row, int32_t count) const {
        std::vector<String> cells;
        for (int32_t c = 0; c < count; ++c) cells.push_back(Form2->StringGrid1->Cells(c, row));
        return cells;
    }

    fixtures::TTempDir dir;
    ui::THeadlessPlatform platform;
    ui::TApplication application{platform};
};

TEST_F(DatasetScreen, BothButtonsAreEnabledAndTheQueryReadsTheProjectTable) {
    EXPECT_TRUE(Form2->Button1->Enabled());
    EXPECT_TRUE(Form2->Button2->Enabled());
    EXPECT_EQ(Form2->Query1.SQL(), u"select * from 项目");
    EXPECT_EQ(Form2->Query1.Connection(), &Form2->Connection1);
    EXPECT_FALSE(Form2->Query1.Active());
    EXPECT_FALSE(Form2->Connection1.LoginPrompt());
}

TEST_F(DatasetScreen, TableToJsonWritesOneLineAndASecondClickWalksTheSameRowsAgain) {
    const auto file = MakeDatabase(kSmallTable);
    ClickAndExpectTheTime(Form2->Button1);
    EXPECT_EQ(Form2->Memo1->Text(), kSmallTableJson);
    EXPECT_TRUE(Form2->Query1.Active());

    // The open query is walked again from its first row, not run again: a row added to the
    // database meanwhile does not show, and the user's edit of Memo1 is replaced.
    RunSql(file, "INSERT INTO 项目 (Name) VALUES ('def');");
    Form2->Memo1->SetText(u"edited");
    ClickAndExpectTheTime(Form2->Button1);
    EXPECT_EQ(Form2->Memo1->Text(), kSmallTableJson);
}

TEST_F(DatasetScreen, SampleDatabaseToJsonAndBackIntoTheGridEachValueUnderItsHeader) {
    UseDatabase(rtl::Utf8Decode(std::string(JP_SAMPLE_DATABASE)));
    ClickAndExpectTheTime(Form2->Button1);
    const String text = Form2->Memo1->Text();
    EXPECT_EQ(text.find_first_of(u"\r\n"), String::npos);
    std::unique_ptr<json::TJSONValue> doc(json::TJSONObject::ParseJSONValue(text, false));
    const auto* array = dynamic_cast<const json::TJSONArray*>(doc.get());
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->Count(), 25);
    EXPECT_EQ(array->Get(0)->ToString(),
              u"{\"IsStru\":1,\"ID\":\"I\",\"名称\":\"S40\",\"负责人\":\"S20\",\"描述\":\"M\",\"预算\":\"F\","
              u"\"开始日期\":\"D\",\"结束日期\":\"D\",\"已完成\":\"B\"}");
    // A null (no end date yet) is written as the empty string.
    EXPECT_EQ(array->Get(16)->ToString(),
              u"[\"16\",\"智能客服机器人\",\"郭敏\",\"常见问题自动应答，复杂问题转人工坐席。\","
              u"\"560000\",\"2023-05-08\",\"\",\"False\"]");

    ClickAndExpectTheTime(Form2->Button2);
    EXPECT_EQ(Headers(10), (std::vector<String>{u"序号", u"ID", u"名称", u"负责人", u"描述", u"预算",
                                                u"开始日期", u"结束日期", u"已完成", u""}));
    ASSERT_EQ(Form2->StringGrid1->RowCount(), 24);
    // Grid row r: its number r, then the values of the table's row r + 1, each under its header.
    EXPECT_EQ(Row(0, 9), (std::vector<String>{u"0", u"1", u"办公自动化系统升级", u"张伟",
                                              u"将公文流转与审批迁移到新平台，统一待办入口。", u"1250000",
                                              u"2021-03-01 00:00:00", u"2021-12-20 00:00:00", u"True"}));
    EXPECT_EQ(Row(21, 9), (std::vector<String>{u"21", u"22", u"研发项目管理工具", u"宋雪", u"", u"175000",
                                               u"2024-05-06 00:00:00", u"", u"False"}));
    EXPECT_EQ(Row(23, 2), (std::vector<String>{u"23", u"24"}));
    // What `run` prints is the grid as json2table --grid prints the same table.
    EXPECT_EQ(Form2->GridText(), data::DataSetToGridText(Form2->MemTable1));
}

TEST_F(DatasetScreen, GridShapes) {
    // A table without rows: the headers and no rows.
    Load(u"[{\"IsStru\":1,\"Name\":\"S10\",\"Born\":\"D\"}]");
    EXPECT_EQ(Headers(3), (std::vector<String>{u"序号", u"Name", u"Born"}));
    EXPECT_EQ(Form2->StringGrid1->RowCount(), 0);
    EXPECT_EQ(Form2->GridText(), u"序号\tName\tBorn\n");

    // Object records load the same values as array records; members that name no field are
    // ignored, and member names match without regard to case.
    Load(u"[{\"IsStru\":1,\"ID\":\"I\",\"Name\":\"S20\"},[\"1\",\"a\"],{\"name\":\"b\",\"id\":\"2\",\"x\":\"?"
         u"\"}]");
    EXPECT_EQ(Form2->GridText(), u"序号\tID\tName\n0\t1\ta\n1\t2\tb\n");

    // Without a header the table keeps its fields.
    Load(u"[[\"7\",\"tab\\there\"]]");
    EXPECT_EQ(Form2->GridText(), u"序号\tID\tName\n0\t7\ttab\\there\n");
    EXPECT_EQ(Form2->StringGrid1->Cells(2, 0), u"tab\there");

    // More fields than the 27 the designed columns hold: more columns, every field shown.
    String header = u"[{\"IsStru\":1", row = u"[";
    for (int i = 1; i <= 30; ++i) {
        header += u",\"F" + rtl::Utf8Decode(std::to_string(i)) + u"\":\"S5\"";
        row += (i > 1 ? u",\"v" : u"\"v") + rtl::Utf8Decode(std::to_string(i)) + u"\"";
    }
    Load(header + u"}," + row + u"]]");
    const ui::TStringGrid& grid = *Form2->StringGrid1;
    ASSERT_EQ(grid.ColumnCount(), 31);
    EXPECT_EQ(grid.Columns(30)->Name(), u"StringColumn31");
    EXPECT_EQ(grid.Columns(30)->Width(), ui::TStringGrid::DefaultColumnWidth);
    for (int32_t c = 1; c <= 30; ++c) {
        EXPECT_EQ(grid.Columns(c)->Header(), u"F" + rtl::Utf8Decode(std::to_string(c)));
        EXPECT_EQ(grid.Cells(c, 0), u"v" + rtl::Utf8Decode(std::to_string(c)));
    }

    // A narrower table after it: the headers beyond its fields keep their text, but no value of
    // the wider table stays in its rows.
    Load(u"[{\"IsStru\":1,\"A\":\"S5\"},[\"x\"]]");
    EXPECT_EQ(grid.ColumnCount(), 31);
    EXPECT_EQ(Headers(3), (std::vector<String>{u"序号", u"A", u"F2"}));
    EXPECT_EQ(Row(0, 3), (std::vector<String>{u"0", u"x", u""}));
    EXPECT_EQ(grid.Cells(30, 0), u"");
    EXPECT_EQ(Form2->GridText(), u"序号\tA\n0\tx\n");
}

TEST_F(DatasetScreen, AMissingDatabaseIsReportedAndNothingChangesOrIsCreated) {
    const std::filesystem::path missing = dir / "none.db";
    UseDatabase(PathText(missing));
    Form2->Memo1->SetText(u"kept");
    ClickAndExpectTheError(Form2->Button1, u"Database file not found: " + PathText(missing));
    EXPECT_EQ(Form2->Memo1->Text(), u"kept");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(Form2->Connection1.Connected());

    // The database is named again before every connect: once it is there, the next click works.
    MakeDatabase(kSmallTable, "none.db");
    ClickAndExpectTheTime(Form2->Button1);
    EXPECT_EQ(Form2->Memo1->Text(), kSmallTableJson);
}

TEST_F(DatasetScreen, TheDefaultDatabaseIsDataDbInTheExecutablesFolder) {
    const String expected = rtl::ExecutableDirectory() + u"data.db";
    EXPECT_EQ(Form2->DatabaseName, expected);
    ASSERT_TRUE(std::filesystem::is_regular_file(rtl::Utf8Encode(rtl::ExecutablePath())));
    // The test's own folder holds no data.db: the click names the file it looked for.
    ASSERT_FALSE(std::filesystem::exists(rtl::Utf8Encode(expected)));
    ClickAndExpectTheError(Form2->Button1, u"Database file not found: " + expected);
    EXPECT_EQ(Form2->Connection1.Params()->Values(u"Database"), expected);
    UseDatabase(u"  ");
    EXPECT_EQ(Form2->DatabaseName, expected);
}

TEST_F(DatasetScreen, TextThatIsNoJsonIsLocatedAndTheCursorGoesToTheFault) {
    // CR LF line ends and a character of two UTF-16 units before the fault.
    Form2->Memo1->SetText(u"[\r\n [\"\U0001F600\"],\r\n x]");
    ClickAndExpectTheError(Form2->Button2,
                           u"The text is not JSON\nline 3, column 2: expected a value, found 'x'");
    EXPECT_EQ(Form2->Memo1->CaretPosition(), 14);
}

TEST_F(DatasetScreen, ATextTheTableCannotTakeLeavesTheGridAsItWas) {
    Load(kSmallTableJson);
    const String grid = Form2->GridText();
    const struct {
        const char16_t* Memo1;
        const char16_t* Error;
    } cases[] = {
        {u"", u"The text is not JSON\nline 1, column 1: unexpected end of input: the text is empty"},
        {u"[1,",
         u"The text is not JSON\nline 1, column 4: unexpected end of input inside the array opened at 1:1"},
        {u"{\"a\":[]}", u"Invalid class typecast"},
        {u"[[\"x\",\"y\"]]", u"'x' is not a valid value for field 'ID' (ftInteger)"},
        {u"[[\"1\",\"a\"],5]", u"Element 1 of the array is neither an object nor an array"},
    };
    for (const auto& c : cases) {
        Form2->Memo1->SetText(c.Memo1);
        ClickAndExpectTheError(Form2->Button2, c.Error);
        EXPECT_EQ(Form2->GridText(), grid) << rtl::Utf8Encode(c.Memo1);
        EXPECT_EQ(Form2->Memo1->Text(), c.Memo1);
    }
}

} // namespace
