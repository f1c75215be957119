// The two screens headless: their layout, and every walkthrough of the main screen with its
// exact texts, messages and failure cases.
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/Project1.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"
#include "rtl/FormatSettings.h"
#include "rtl/Utf8.h"
#include "ui/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using app::Form1;
using app::Form2;
using rtl::String;
using Event = ui::TEvent;
using Kind = ui::TEventKind;

// The texts below write CR LF inside an entry as ⏎.
String Crlf(std::u16string_view s) {
    String out;
    for (char16_t c : s) {
        // The sign is a single UTF-16 unit, so comparing one char16_t at a time is enough to find
        // it.
        if (c == u'⏎')
            out += u"\r\n";
        else
            out += c;
    }
    return out;
}

// Entries as Lines.Add leaves them in a memo: joined by line feeds.
String Entries(std::initializer_list<std::u16string_view> entries) {
    String text;
    bool first = true;
    for (auto e : entries) {
        // The separator goes before an entry, except the first, so the text has no line feed after
        // its last entry. An entry that ends in ⏎ and has a successor therefore shows up as
        // \r\n\n.
        if (!first) text += u'\n';
        text += Crlf(e);
        first = false;
    }
    return text;
}

// Start-up as the program does it, on the headless platform.
class Screens : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test starts from freshly made forms and
    // an empty event list, and may change memo texts freely. Form1 and Form2 are reached through
    // app's global pointers, which are set once CreateForms has run.
    Screens() {
        application.Initialize();
        app::CreateForms(application);
    }

    std::vector<Event> Events() const { return platform.Events(); }

    // Declared before the application, which is constructed with it: members are built in this
    // order and destroyed in reverse, so the platform outlives the application.
    ui::THeadlessPlatform platform;
    ui::TApplication application{platform};
};

// =============================================================================================
// Layout
// =============================================================================================
TEST_F(Screens, StartUpMakesTheMainScreenThenTheHiddenDatasetScreen) {
    // ASSERT rather than EXPECT, because the lines below dereference both pointers.
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
    EXPECT_EQ(application.MainForm(), Form1);
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form1->Caption(), u"Form1");
    EXPECT_EQ(Form1->ClientWidth(), 320);
    EXPECT_EQ(Form1->ClientHeight(), 544);
    EXPECT_EQ(Form1->Position(), ui::TFormPosition::ScreenCenter);
    EXPECT_EQ(Form2->Caption(), u"Form2");
    EXPECT_EQ(Form2->ClientWidth(), 320);
    EXPECT_EQ(Form2->ClientHeight(), 604);
}

TEST_F(Screens, MainScreenControlsStandWhereTheDesignPutsThem) {
    struct Place {
        ui::TControl* Control;
        ui::TBounds Bounds; // in the control's parent
    };
    // The parts fill the form without gaps. Down the form, heights 50, 25, 134, 48, 48, 48, 25 and
    // 166 add up to the client height 544; across Layout1, widths 49, 40, 40, 119 and 72 add up to
    // 320. Changing one size moves the controls after it, so several rows here change together.
    const Place places[] = {
        {Form1->Text1, {0, 0, 320, 50}},     {Form1->Text2, {10, 50, 310, 25}},
        {Form1->Memo1, {0, 75, 320, 134}},   {Form1->Layout1, {0, 209, 320, 48}},
        {Form1->Button1, {0, 0, 49, 48}},    {Form1->Button2, {49, 0, 40, 48}},
        {Form1->Button3, {89, 0, 40, 48}},   {Form1->Button5, {129, 0, 119, 48}},
        {Form1->Button7, {248, 0, 72, 48}},  {Form1->Layout2, {0, 257, 320, 48}},
        {Form1->Button8, {0, 0, 161, 48}},   {Form1->Button4, {161, 0, 159, 48}},
        {Form1->Layout3, {0, 305, 320, 48}}, {Form1->Edit1, {0, 0, 145, 48}},
        {Form1->Button6, {145, 0, 175, 48}}, {Form1->Text3, {10, 353, 310, 25}},
        {Form1->Memo2, {0, 378, 320, 166}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.Control->Bounds(), p.Bounds) << rtl::Utf8Encode(p.Control->Name());

    const std::pair<ui::TButton*, const char16_t*> captions[] = {
        {Form1->Button1, u"解析"},
        {Form1->Button2, u"修改"},
        {Form1->Button3, u"组装"},
        {Form1->Button5, u"数据集与json互转"},
        {Form1->Button7, u"泛型解析"},
        {Form1->Button8, u"查询ip返回的json及解析"},
        {Form1->Button4, u"查询天气的json及解析"},
        {Form1->Button6, u"查询快递的json及解析"},
    };
    for (auto [button, caption] : captions) {
        EXPECT_EQ(button->Text(), caption);
        EXPECT_EQ(button->StyleLookup(), u"speedbuttonstyle");
    }
    EXPECT_EQ(Form1->Text1->Text(), u"系统自己带json学习示例");
    EXPECT_EQ(Form1->Text1->FontSize(), 18);
    EXPECT_EQ(Form1->Text2->Text(), u"要解析的json字符");
    EXPECT_EQ(Form1->Text2->TextAlign(), ui::TTextAlign::Leading);
    EXPECT_EQ(Form1->Text3->Text(), u"解析出的字符");
    EXPECT_EQ(Form1->Text3->TextAlign(), ui::TTextAlign::Leading);
    EXPECT_TRUE(Form1->Memo1->WordWrap());
    EXPECT_EQ(Form1->Memo1->FontSize(), 13);
    EXPECT_EQ(Form1->Memo2->FontSize(), 13);
    EXPECT_EQ(Form1->Memo2->Text(), u"");
    EXPECT_EQ(Form1->Edit1->Text(), u"719084649711");
    EXPECT_EQ(Form1->Edit1->TextPrompt(), u"请填入快递单号");
}

TEST_F(Screens, StartUpSampleHasTwentyLinesWithTheirIndentsAndTheParseSamplesMembers) {
    // Leading blanks of the twenty lines, top to bottom: the outer braces at 0, the members at 2,
    // and nested values at 4 and 6.
    const int indents[] = {0, 2, 2, 2, 2, 2, 2, 2, 4, 6, 6, 6, 4, 4, 6, 6, 6, 4, 2, 0};
    const String& text = Form1->Memo1->Text();
    std::vector<String> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find(u'\n', start);
        // On the last line end is npos, and end - start is then a huge count that substr cuts to
        // what remains. The line is stored before the break, so a text without a closing line feed
        // still yields its last line.
        lines.push_back(text.substr(start, end - start));
        if (end == String::npos) break;
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 20u);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The index of the first character that is not a blank is the indent itself. A line of
        // nothing but blanks would give npos and fail here.
        EXPECT_EQ(lines[i].find_first_not_of(u' '), static_cast<size_t>(indents[i])) << "line " << i + 1;
        EXPECT_NE(lines[i].back(), u' ') << "line " << i + 1;
    }

    // The same members and values as the parse walkthrough's own one-line sample.
    std::unique_ptr<json::TJSONValue> startUp(json::TJSONObject::ParseJSONValue(text, false));
    // This click overwrites Memo1 with the one-line sample, so the start-up text has to be parsed
    // before it.
    Form1->Button1->Click();
    std::unique_ptr<json::TJSONValue> parseSample(
        json::TJSONObject::ParseJSONValue(Form1->Memo1->Text(), false));
    ASSERT_NE(startUp, nullptr);
    ASSERT_NE(parseSample, nullptr);
    // ToString writes both documents in the same compact form, so differences of indent and line
    // breaks drop out, while the values and the order of the members still count.
    EXPECT_EQ(startUp->ToString(), parseSample->ToString());
    // Counted in UTF-16 units, not bytes: a Chinese character in the sample counts as one.
    EXPECT_EQ(Form1->Memo1->Text().size(), 235u);
}

TEST_F(Screens, DatasetScreenLayoutWithItsGridOfTwentyEightColumns) {
    // As on the main screen, the parts stand one below the other: 50, 50, 37, 184 and 283 add up
    // to the client height 604 checked at start-up.
    EXPECT_EQ(Form2->Text1->Bounds(), (ui::TBounds{0, 0, 320, 50}));
    EXPECT_EQ(Form2->Text1->Text(), u"数据集与json的互转");
    EXPECT_EQ(Form2->Text1->FontSize(), 18);
    EXPECT_EQ(Form2->Layout1->Bounds(), (ui::TBounds{0, 50, 320, 50}));
    EXPECT_EQ(Form2->Button1->Bounds(), (ui::TBounds{8, 3, 137, 44}));
    EXPECT_EQ(Form2->Button2->Bounds(), (ui::TBounds{168, 3, 137, 44}));
    EXPECT_EQ(Form2->Button1->Text(), u"数据集转json");
    EXPECT_EQ(Form2->Button2->Text(), u"json转数据集");
    EXPECT_EQ(Form2->Text2->Bounds(), (ui::TBounds{0, 100, 320, 37}));
    EXPECT_EQ(Form2->Text2->Text(), u"数据集转json：");
    EXPECT_EQ(Form2->Text2->FontSize(), 15);
    EXPECT_EQ(Form2->Text2->TextAlign(), ui::TTextAlign::Leading);
    EXPECT_EQ(Form2->StringGrid1->Bounds(), (ui::TBounds{0, 137, 320, 184}));
    EXPECT_EQ(Form2->Memo1->Bounds(), (ui::TBounds{0, 321, 320, 283}));
    EXPECT_EQ(Form2->Memo1->Text(), u"");

    const ui::TStringGrid& grid = *Form2->StringGrid1;
    EXPECT_EQ(grid.RowHeight(), 50);
    ASSERT_EQ(grid.ColumnCount(), 28);
    // The first three columns have widths of their own; index 3 stands for the columns left at the
    // default.
    EXPECT_EQ(grid.Columns(0)->Width(), 57);
    EXPECT_EQ(grid.Columns(1)->Width(), 136);
    EXPECT_EQ(grid.Columns(2)->Width(), 81);
    EXPECT_EQ(grid.Columns(3)->Width(), ui::TStringGrid::DefaultColumnWidth);
    // Indexes count from 0 and names from 1, so the last of the 28 columns is index 27 with the
    // name StringColumn28. Index 28 is out of range and gives a null pointer.
    EXPECT_EQ(grid.Columns(27)->Name(), u"StringColumn28");
    EXPECT_EQ(grid.Columns(28), nullptr);
}

TEST_F(Screens, EveryButtonIsEnabled) {
    for (ui::TButton* b : {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button5, Form1->Button7,
                           Form1->Button8, Form1->Button4, Form1->Button6, Form2->Button1, Form2->Button2}) {
        EXPECT_TRUE(b->Enabled()) << rtl::Utf8Encode(b->Name());
        // An enabled button without a handler would look usable and do nothing, so the handler is
        // checked as well.
        EXPECT_TRUE(b->HasOnClick()) << rtl::Utf8Encode(b->Name());
    }
}

// =============================================================================================
// Parse walkthrough
// =============================================================================================
const String kParseEntries = Entries({
    u"遍历JSON数据：⏎",
    u"JSON数据数量：7",
    u"\"name\":\"张三\"⏎\"age\":33⏎\"sex\":true⏎\"weight\":123.456⏎\"tel\":[\"86-1111111\",\"86-2222222\"]⏎"
    u"\"addresses\":{\"address\":\"A省B市\",\"pc\":\"100001\"}⏎"
    u"\"children\":[{\"name\":\"张继\",\"age\":\"22\",\"sex\":true},{\"name\":\"张承\",\"age\":\"11\","
    u"\"sex\":false}]⏎",
    u"------------------------------",
    u"按元素解析JSON数据：⏎",
    u"name = 张三⏎",
    u"age = 33⏎",
    u"sex = true⏎",
    u"weight = 123.456⏎",
    u"tel = [\"86-1111111\",\"86-2222222\"]⏎电话1 : 86-1111111⏎电话2 : 86-2222222⏎",
    u"addresses = {\"address\":\"A省B市\",\"pc\":\"100001\"}⏎address: A省B市⏎pc: 100001⏎",
    u"children = "
    u"[{\"name\":\"张继\",\"age\":\"22\",\"sex\":true},{\"name\":\"张承\",\"age\":\"11\",\"sex\":false}]⏎"
    u"孩子1 : {\"name\":\"张继\",\"age\":\"22\",\"sex\":true}⏎name: 张继⏎age: 22⏎sex: true⏎"
    u"孩子2 : {\"name\":\"张承\",\"age\":\"11\",\"sex\":false}⏎name: 张承⏎age: 11⏎sex: false⏎",
});

// Blanks after some colons and commas belong to the sample, since the click puts this text into
// Memo1 verbatim. The JSON pieces in kParseEntries have none of them, because they are written
// from the parsed values.
const char16_t* const kParseSample =
    u"{\"name\": \"张三\",\"age\": 33,\"sex\": true,\"weight\": 123.456,\"tel\": [\"86-1111111\", "
    u"\"86-2222222\"],"
    u"\"addresses\":{\"address\":\"A省B市\", \"pc\":\"100001\"}, \"children\": [{ \"name\": "
    u"\"张继\",\"age\": \"22\", "
    u"\"sex\": true },{ \"name\": \"张承\",\"age\": \"11\",\"sex\": false }]}";

TEST_F(Screens, ParseWritesItsSampleIntoMemo1AndTheTwelveEntriesIntoMemo2) {
    // Both memos get foreign text first, which shows that the walkthrough reads neither and
    // replaces both.
    Form1->Memo1->SetText(u"whatever the user typed");
    Form1->Memo2->SetText(u"output of an earlier click");
    Form1->Button1->Click();
    EXPECT_EQ(Form1->Memo1->Text(), kParseSample);
    EXPECT_EQ(Form1->Memo2->Text(), kParseEntries);
    EXPECT_TRUE(Events().empty());

    // The second click has to give the same twelve entries; adding to the earlier output without
    // clearing it would give twenty-four.
    Form1->Button1->Click();
    EXPECT_EQ(Form1->Memo2->Text(), kParseEntries);
}

TEST_F(Screens, ParseShowsTheUsersDecimalSeparatorOnlyInTheNumbersValueText) {
    rtl::TFormatSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    // The override lasts as long as this object, so it has to be in place before the click and
    // ends with the test.
    rtl::TFormatSettingsOverride user(comma);
    Form1->Button1->Click();
    String expected = kParseEntries;
    const String plain = u"weight = 123.456\r\n";
    // The search text includes "weight = " and so skips the earlier "weight":123.456 in the list
    // of pairs. That one is JSON and keeps its point under the user's settings; the single change
    // expected is 123.456 to 123,456 in the value's own entry.
    expected.replace(expected.find(plain), plain.size(), u"weight = 123,456\r\n");
    EXPECT_EQ(Form1->Memo2->Text(), expected);
}

// =============================================================================================
// Modify walkthrough
// =============================================================================================
TEST_F(Screens, ModifyMovesAgeToTheEndAsThirtyEight) {
    // Modify removes the pair "age":33 from second place and appends "age":38, so the other
    // members keep their order. The ages "22" and "11" inside children are members of nested
    // objects and stay.
    const String expected = u"{\"name\":\"张三\",\"sex\":true,\"weight\":123.456,\"tel\":[\"86-1111111\","
                            u"\"86-2222222\"],\"addresses\":"
                            u"{\"address\":\"A省B市\",\"pc\":\"100001\"},\"children\":[{\"name\":\"张继\","
                            u"\"age\":\"22\",\"sex\":true},"
                            u"{\"name\":\"张承\",\"age\":\"11\",\"sex\":false}],\"age\":38}";
    Form1->Memo2->SetText(u"stale");
    Form1->Button2->Click();
    EXPECT_EQ(Form1->Memo1->Text(), expected);
    EXPECT_EQ(Form1->Memo2->Text(), u"");
    // A second click removes the 38 at the end and appends it again, so the text does not change.
    Form1->Button2->Click();
    EXPECT_EQ(Form1->Memo1->Text(), expected);
    EXPECT_TRUE(Events().empty());
}

TEST_F(Screens, ModifyOnOtherObjects) {
    struct Case {
        const char16_t* Memo1;
        const char16_t* After;
    };
    // The steps are remove, then append. With age 1, b 2, age 3, the first age goes, b 2 and age 3
    // remain, and age 38 follows, so a duplicate survives. An object without age still gains one,
    // but an empty object gains nothing. Blanks around the object are accepted and do not come
    // back in the output.
    const Case cases[] = {
        {u"{\"a\":1}", u"{\"a\":1,\"age\":38}"},
        {u"\r\n  {\"age\":1,\"b\":2,\"age\":3}\t\n",
         u"{\"b\":2,\"age\":3,\"age\":38}"},         // the first "age" only
        {u"{\"AGE\":1}", u"{\"AGE\":1,\"age\":38}"}, // names are exact
        {u"{}", u"{}"},                              // nothing to change
    };
    for (const Case& c : cases) {
        Form1->Memo1->SetText(c.Memo1);
        Form1->Button2->Click();
        EXPECT_EQ(Form1->Memo1->Text(), c.After) << rtl::Utf8Encode(c.Memo1);
    }
    EXPECT_TRUE(Events().empty());
}

TEST_F(Screens, ModifyAndAssembleWithABlankInputShowTheMessageAndChangeNothing) {
    for (ui::TButton* button : {Form1->Button2, Form1->Button3}) {
        // Events add up over the life of the platform; without clearing, the second button's
        // comparison would also see the first button's message.
        platform.ClearEvents();
        const String blank = u" \r\n\t \n";
        Form1->Memo1->SetText(blank);
        Form1->Memo2->SetText(u"stale");
        button->Click();
        EXPECT_EQ(Events(), (std::vector<Event>{{Kind::Message, u"要解析数据不能为空！"}}));
        EXPECT_EQ(Form1->Memo1->Text(), blank);
        // Memo2 is emptied even when the input is refused, so output of an earlier click does not
        // stay beside the message. What remains unchanged is the input in Memo1.
        EXPECT_EQ(Form1->Memo2->Text(), u"");
    }
}

TEST_F(Screens, ModifyWithARootOfAnotherClassEndsInTheInvalidCastReport) {
    // One root for each JSON kind that is not an object. The array holds an object with an age,
    // which shows that modify looks at the root itself and does not search further down.
    for (const char16_t* root : {u"[1,{\"age\":2}]", u"\"text\"", u"12", u"true", u"false", u"null"}) {
        platform.ClearEvents();
        Form1->Memo1->SetText(root);
        Form1->Button2->Click();
        // Kind::Error, not Kind::Message: the exception leaves the click handler and is reported
        // by the application, whereas the blank-input notice is a message the walkthrough shows
        // itself.
        EXPECT_EQ(Events(), (std::vector<Event>{{Kind::Error, u"Invalid class typecast"}}))
            << rtl::Utf8Encode(root);
        EXPECT_EQ(Form1->Memo1->Text(), root);
    }
}

TEST_F(Screens, ModifyWithTextThatDoesNotParseSaysWhereAndLeavesMemo1AsItWas) {
    const struct {
        const char16_t* Text;
        const char16_t* Error;
        int32_t Caret; // the failing character's index in the text
    } cases[] = {
        {u"{\"age\":", u"line 1, column 8: unexpected end of input inside the object opened at 1:1", 7},
        {u"{\"a\":1} trailing", u"line 1, column 9: text after the JSON value, found 'trailing'", 8},
        {u"not json", u"line 1, column 1: expected null, found 'not'", 0},
        {u"{'a':1}", u"line 1, column 2: expected a member name in double quotes, found \"'\"", 1},
        // Counted in the whole text, the blank lines the parse trims away included.
        {u"\n\n  {\"名\": [1,]}", u"line 3, column 12: expected a value, found ']'", 13},
    };
    for (const auto& c : cases) {
        Form1->Memo1->SetText(c.Text);
        platform.ClearEvents();
        Form1->Button2->Click();
        EXPECT_EQ(Events(), (std::vector<Event>{{Kind::Error, c.Error}})) << rtl::Utf8Encode(c.Text);
        EXPECT_EQ(Form1->Memo1->Text(), c.Text);
        // The caret lands on the failing character, or just behind the text when the input ended
        // too early.
        EXPECT_EQ(Form1->Memo1->CaretPosition(), c.Caret) << rtl::Utf8Encode(c.Text);
    }
}

// =============================================================================================
// Assemble walkthrough
// =============================================================================================
TEST_F(Screens, AssembleReplacesAnyNonBlankInputWithTheBuiltDocument) {
    const String expected = u"{\"name\":\"张三\",\"age\":33,\"sex\":true,\"weight\":123.456,\"tel\":[\"86-"
                            u"1111111\",\"86-2222222\"],"
                            u"\"addresses\":{\"address\":\"A省B市\",\"pc\":\"100001\"}}";
    // Unlike modify, assemble does not parse its input: text that is no JSON and an array root
    // both lead to the same document, and the one demand is that the memo is not blank.
    for (const char16_t* input : {u"no JSON at all", u"[1,2]", u"x"}) {
        Form1->Memo1->SetText(input);
        Form1->Memo2->SetText(u"stale");
        Form1->Button3->Click();
        EXPECT_EQ(Form1->Memo1->Text(), expected);
        EXPECT_EQ(Form1->Memo2->Text(), u"");
    }
    Form1->Button3->Click(); // on its own output
    EXPECT_EQ(Form1->Memo1->Text(), expected);
    EXPECT_TRUE(Events().empty());

    // A following modify works on the assembled document.
    Form1->Button2->Click();
    // The assembled document has no children member, so age follows addresses directly.
    EXPECT_EQ(Form1->Memo1->Text(),
              u"{\"name\":\"张三\",\"sex\":true,\"weight\":123.456,\"tel\":[\"86-1111111\",\"86-2222222\"],"
              u"\"addresses\":{\"address\":\"A省B市\",\"pc\":\"100001\"},\"age\":38}");
}

// =============================================================================================
// The dataset screen's button
// =============================================================================================
TEST_F(Screens, DatasetButtonShowsTheOneDatasetScreen) {
    // Kept to prove that the clicks show the form made at start-up; a handler that made a new form
    // would change the pointer.
    app::TForm2* const created = Form2;
    Form1->Button5->Click();
    EXPECT_TRUE(Form2->Visible());
    // The clicks cover both states: the first after this line finds the form hidden, the second
    // finds it already visible.
    Form2->Hide();
    Form1->Button5->Click();
    Form1->Button5->Click();
    EXPECT_EQ(Form2, created);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->Memo2->Text(), u"");
    EXPECT_TRUE(Events().empty());
}

// =============================================================================================
// Path walkthrough
// =============================================================================================
// The document as its pieces and the blanks after each.
String PathDocument() {
    // The number is how many blanks follow the piece, so the first piece is followed by five. Runs
    // of blanks are hard to count inside a literal, and the comparison with Memo2 is exact.
    const std::pair<const char16_t*, int> pieces[] = {
        {u"{ \"o\": {", 5},
        {u"\"1234567890\": {", 4},
        {u"\"last use date\": \"2010-10-17T01:23:20\",", 4},
        {u"\"create date\": \"2010-10-17T01:23:20\",", 4},
        {u"\"name\": \"iPhone 8s\"", 8},
        {u"}", 2},
        {u"},", 2},
        {u"\"Index\": 0,", 3},
        {u"\"Data\": {\"Index2\": 1},", 3},
        {u"\"a\": [{", 4},
        {u"\"last use date\": \"2010-10-17T01:23:20\",", 4},
        {u"\"create date\": \"2010-11-17T01:23:20\",", 4},
        {u"\"name\": \"iPhone 8s\",", 4},
        {u"\"arr\": [1,2,3]", 3},
        {u"},", 3},
        {u"{", 4},
        {u"\"message\": \"hello\"", 2},
        {u"}]}", 0},
    };
    String doc;
    for (auto [text, blanks] : pieces) doc += text + String(static_cast<size_t>(blanks), u' ');
    return doc;
}

// Sets the time zone for the life of the object.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        // The old value is copied at once, because the pointer from getenv may no longer be valid
        // after setenv.
        if (const char* old = std::getenv("TZ")) FOld = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (FOld.empty())
            unsetenv("TZ");
        else
            setenv("TZ", FOld.c_str(), 1);
        // The C library keeps its own copy of the zone, which follows the restored variable once
        // tzset has run.
        tzset();
    }

private:
    std::string FOld;
};

TEST_F(Screens, PathShowsSixMessagesAndWritesItsDocumentIntoMemo2) {
    // The date is shown as written, in the user's format, whatever the machine's time zone.
    TimeZone zone("America/New_York");
    // Starts from fixed settings and changes just the two patterns, so the expected text does not
    // depend on the machine's locale.
    rtl::TFormatSettings user = rtl::TFormatSettings::Invariant();
    user.ShortDateFormat = u"%Y-%m-%d";
    user.LongTimeFormat = u"%H:%M:%S";
    rtl::TFormatSettingsOverride settings(user);

    // Saved to show that this walkthrough leaves Memo1 alone.
    const String memo1 = Form1->Memo1->Text();
    // The first two messages show the same moment, once formatted and once as the document spells
    // it. Taking the time as UTC and converting it to New York would give 2010-10-16 21:23:20
    // instead.
    const std::vector<String> expected = {
        u"2010-10-17 01:23:20", u"2010-10-17T01:23:20", u"1", u"iPhone 8s", u"3", u"hello"};
    for (int click = 0; click < 2; ++click) {
        // Cleared for each click, so the second one is held to six messages of its own rather than
        // twelve in total.
        platform.ClearEvents();
        Form1->Button7->Click();
        EXPECT_EQ(platform.Messages(), expected);
        EXPECT_EQ(Events().size(), 6u); // and no error
        EXPECT_EQ(Form1->Memo2->Text(), PathDocument());
        // An independent check on PathDocument itself: a wrong blank count there would show up as
        // a length other than 358.
        EXPECT_EQ(Form1->Memo2->Text().size(), 358u);
        EXPECT_EQ(Form1->Memo1->Text(), memo1);
    }
}

} // namespace
