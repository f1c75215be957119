// The explorer without a window: the lazy model, paths and C++ lines, node texts in the JSON
// text, and the screen itself on the headless platform (parse on a worker, select, path box,
// broken text, Format, a file); then `tree`, `print --indent` and get's note end to end.
#include "RunExecutable.h"
#include "app/ExplorerForm.h"
#include "app/ExplorerModel.h"
#include "app/Form1.h"
#include "app/Project1.h"
#include "app/ScreenTexts.h"
#include "json/JsonParser.h"
#include "rtl/Utf8.h"
#include "ui/Headless.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using app::ExplorerForm;
using app::TExplorerModel;
using app::TExplorerNode;
using rtl::String;

// Takes ownership of the raw pointer that ParseJSONValue hands back. A text that does not parse
// records a failure, but the test goes on with a null pointer.
std::unique_ptr<json::TJSONValue> Parse(const std::string& text) {
    std::unique_ptr<json::TJSONValue> v(json::TJSONObject::ParseJSONValue(text));
    EXPECT_NE(v, nullptr) << text;
    return v;
}

// Comparing in UTF-8 allows narrow literals as expected values and keeps failure messages
// readable.
std::string U8(const String& s) { return rtl::Utf8Encode(s); }

// =============================================================================================
// The model
// =============================================================================================
TEST(ExplorerModel, RowsAreMadeOnlyWhenTheirParentIsExpanded) {
    // Element i of "big" is the array [i,{"x":1}], so rows made too deep would show in the counts.
    // The other six members give one row for each remaining scalar class and for an empty object.
    std::string doc = "{\"big\":[";
    for (int i = 0; i < 1000; ++i) doc += (i > 0 ? ",[" : "[") + std::to_string(i) + ",{\"x\":1}]";
    doc += "],\"s\":\"t\",\"o\":{},\"n\":null,\"b\":true,\"f\":false,\"d\":1.5}";
    TExplorerModel model;
    model.SetDocument(Parse(doc));
    // Setting a document makes the root row alone.
    EXPECT_EQ(model.MadeRows(), 1);
    EXPECT_EQ(model.RowCount(model.Root()), 7); // counted without being made
    EXPECT_EQ(model.MadeRows(), 1);
    // Asking for the children makes all seven at once: 1 + 7 = 8. The pointer stays in use below,
    // while the rows under big are made.
    TExplorerNode* big = &model.ChildrenOf(*model.Root())[0];
    EXPECT_EQ(model.MadeRows(), 8);
    EXPECT_EQ(model.RowCount(big), 1000);
    model.ChildrenOf(*big);
    // 8 + 1000 = 1008. Had the two values inside each element been made as well, the count would
    // be at least 2000 higher.
    EXPECT_EQ(model.MadeRows(), 1008); // the elements, not what they hold

    struct Row {
        int Index;
        const char* Name;
        const char* Class;
        const char* Value;
    };
    const Row rows[] = {
        {0, "big", "TJSONArray", "1000 elements"},
        {1, "s", "TJSONString", "t"},
        {2, "o", "TJSONObject", "0 members"},
        {3, "n", "TJSONNull", ""},
        {4, "b", "TJSONTrue", "true"},
        {5, "f", "TJSONFalse", "false"},
        {6, "d", "TJSONNumber", "1.5"},
    };
    // Row goes down from a parent and an index; ParentOf and IndexOf must lead back to the same
    // pair. Containers show their size as the value, and a null shows nothing.
    for (const Row& r : rows) {
        const ui::TTreeNode node = model.Row(model.Root(), r.Index);
        EXPECT_EQ(U8(model.Text(node, 0)), r.Name);
        EXPECT_EQ(U8(model.Text(node, 1)), r.Class);
        EXPECT_EQ(U8(model.Text(node, 2)), r.Value);
        EXPECT_EQ(model.ParentOf(node), model.Root());
        EXPECT_EQ(model.IndexOf(node), r.Index);
    }
    // An array element has no name of its own, so its index in brackets stands in the name column.
    EXPECT_EQ(U8(model.Text(model.Row(big, 3), 0)), "[3]");
    EXPECT_EQ(U8(model.Text(model.Root(), 2)), "7 members");
    // TJSONBool appears when the document is parsed with UseBool.
    model.SetDocument(
        std::unique_ptr<json::TJSONValue>(json::TJSONObject::ParseJSONValue(String(u"[true]"), true)));
    // The same literal true is a TJSONTrue in the rows above, where UseBool was not given. The
    // pointer big belongs to the replaced document and must not be used from here on.
    EXPECT_EQ(U8(model.Text(model.Row(model.Root(), 0), 1)), "TJSONBool");
}

TEST(ExplorerModel, PathsAndCppLinesFitTheNode) {
    TExplorerModel model;
    // The numbers step through the types: 12345678901 is above the int32 maximum 2147483647, and
    // 18446744073709551615 is 2^64 - 1, which only uint64 holds. -1e3 is a whole number but is
    // written with an exponent, so it is expected as a double.
    model.SetDocument(Parse(R"({"k":{"z":[1,{"q":7}]},"x.y":"s","big":12345678901,"huge":18446744073709551615,
        "neg":-1e3,"t":false,"n":null,"a":[],"say \"hi\"":{"":0},"a\\b":1,"名":"张","k":2})"));
    struct Case {
        const char16_t* Path;
        const char16_t* Line;
    };
    // A name with a dot, or an empty one, has to be quoted in brackets, or it would read as
    // separate steps. The C++ line then escapes quotes and backslashes of the finished path a
    // second time, for the literal.
    const Case cases[] = {
        {u"", u"root->GetPathValue<TJSONObject*>(u\"\")"},
        {u"k.z[1].q", u"root->GetPathValue<int32_t>(u\"k.z[1].q\")"},
        {u"k.z", u"root->GetPathValue<TJSONArray*>(u\"k.z\")"},
        {u"['x.y']", u"root->GetPathValue<String>(u\"['x.y']\")"},
        {u"big", u"root->GetPathValue<int64_t>(u\"big\")"},
        {u"huge", u"root->GetPathValue<uint64_t>(u\"huge\")"},
        {u"neg", u"root->GetPathValue<double>(u\"neg\")"},
        {u"t", u"root->GetPathValue<bool>(u\"t\")"},
        {u"n", u"root->GetPathValue<TJSONNull*>(u\"n\")"},
        {u"say \"hi\"['']", u"root->GetPathValue<int32_t>(u\"say \\\"hi\\\"['']\")"},
        {u"a\\b", u"root->GetPathValue<int32_t>(u\"a\\\\b\")"},
        {u"名", u"root->GetPathValue<String>(u\"名\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.Path));
        TExplorerNode* node = model.FindPath(c.Path);
        // Stops the test before the null pointer would be dereferenced below.
        ASSERT_NE(node, nullptr);
        // PathOf must undo FindPath exactly, so each path in the table is also the spelling the
        // model chooses for its node.
        EXPECT_EQ(model.PathOf(*node), c.Path);
        EXPECT_EQ(U8(model.CppLineOf(*node).value()), U8(c.Line));
        EXPECT_FALSE(model.IsShadowed(*node));
    }
    // The second "k" is not what the path "k" reads.
    TExplorerNode& second = model.ChildrenOf(*model.Root()).back();
    // Duplicate names both keep their row in the tree, here the first child and the last. Only the
    // later one is shadowed.
    EXPECT_TRUE(model.IsShadowed(second));
    EXPECT_EQ(model.FindPath(u"k"), &model.ChildrenOf(*model.Root())[0]);
    // A missing member and a malformed path, here an unclosed bracket, both give null.
    EXPECT_EQ(model.FindPath(u"k.nothing"), nullptr);
    EXPECT_EQ(model.FindPath(u"k[0"), nullptr);

    // A C++ hex escape swallows every hex digit after it: \x1 followed by c would become the
    // single character 0x1C. The literal is therefore closed and reopened after the escape, and
    // likewise between \xD800 and 1. The input here is split for the same reason. 0xD800 is half a
    // surrogate pair and has no character to show, so it is escaped too.
    EXPECT_EQ(app::CppStringLiteral(u"a\tb\x01"
                                    u"c"
                                    u"\xD800"
                                    u"1"),
              u"u\"a\\tb\\x1\" u\"c\\xD800\" u\"1\"");
}

TEST(ExplorerModel, PathBoxReadsAsTheTypeAndShowsTheStartOfALargeValue) {
    const auto root = Parse("{\"a\":[\"" + std::string(10000, 'x') + "\"],\"n\":\"12\"}");
    // The value is the JSON string "12", not a number; reading it as int32 converts it.
    EXPECT_EQ(U8(app::ReadPath(*root, u"n", "int32").Text), "12");
    EXPECT_TRUE(app::ReadPath(*root, u"n", "int32").Ok);
    const app::TPathReading whole = app::ReadPath(*root, u"a", "array");
    EXPECT_TRUE(whole.Ok);
    // The bracket and the quote take 2 characters and the x's 3998, so the text is cut at 4000 and
    // the dots follow.
    EXPECT_EQ(U8(whole.Text), "[\"" + std::string(3998, 'x') + "...");
    // A failed read does not throw: Ok is false, and Text carries the exception's class and
    // message, then a line saying how far the path resolved.
    const app::TPathReading wrong = app::ReadPath(*root, u"a", "object");
    EXPECT_FALSE(wrong.Ok);
    EXPECT_EQ(U8(wrong.Text), "EInvalidCast: Invalid class typecast: expected an object, found an array\n"
                              "a resolved (TJSONArray, 1 element); it does not read as object");
}

TEST(ExplorerModel, NodeTextsInTheJsonText) {
    // The string in the middle holds a bracket, a brace and an escaped quote, so a search that
    // only counted brackets would end the array too early.
    const String text = u"{\r\n \"a\" : [1, \"x]}\\\"\", {\"b\": [ ]}],\r\n \"c\":\"张\" }";
    struct Case {
        std::vector<int32_t> Indices;
        const char16_t* Text;
    };
    // Indices are child positions from the root down: {0, 2, 0} is member "a", its element 2, then
    // that object's member "b". An empty list is the root, and a null Text stands for the whole
    // text.
    const Case cases[] = {
        {{}, nullptr},
        {{0}, u"[1, \"x]}\\\"\", {\"b\": [ ]}]"},
        {{0, 1}, u"\"x]}\\\"\""},
        {{0, 2, 0}, u"[ ]"},
        {{1}, u"\"张\""},
    };
    for (const Case& c : cases) {
        const auto range = app::TextRangeOf(text, c.Indices);
        ASSERT_TRUE(range);
        const String found =
            text.substr(static_cast<size_t>(range->Start), static_cast<size_t>(range->Length));
        EXPECT_EQ(U8(found), U8(c.Text != nullptr ? String(c.Text) : text.substr(0, text.size())));
        // The innermost node around the start of that text is the node itself.
        EXPECT_EQ(app::TextNodeAt(text, range->Start), c.Indices);
    }
    // The array has three elements, so position 7 gives no range.
    EXPECT_FALSE(app::TextRangeOf(text, {0, 7}));
    // Looks up the node at the first occurrence of the marker.
    const auto at = [&](const char16_t* marker) {
        return app::TextNodeAt(text, static_cast<int32_t>(text.find(marker)));
    };
    EXPECT_EQ(at(u"\"a\""), (std::vector<int32_t>{0}));   // on the member's name
    EXPECT_EQ(at(u"]}\\"), (std::vector<int32_t>{0, 1})); // brackets inside a string
    // The name belongs to its member, so the result is the value of "b" and not the object {0, 2}
    // around it.
    EXPECT_EQ(at(u"\"b\""), (std::vector<int32_t>{0, 2, 0}));
    EXPECT_EQ(at(u"\r\n \"c"), (std::vector<int32_t>{})); // between members: the root
}

TEST(ExplorerModel, LineAndColumnCountCharacters) {
    const String text = u"a\r\nb😀c\rd\ne";
    EXPECT_EQ(app::OffsetOfLineColumn(text, 1, 1), 0);
    EXPECT_EQ(app::OffsetOfLineColumn(text, 2, 3), 6); // after the surrogate pair
    EXPECT_EQ(app::OffsetOfLineColumn(text, 3, 1), 8);
    EXPECT_EQ(app::OffsetOfLineColumn(text, 4, 1), 10);
    // A place beyond the text gives its end, here 11.
    EXPECT_EQ(app::OffsetOfLineColumn(text, 9, 9), static_cast<int32_t>(text.size()));
}

// =============================================================================================
// The screen, headless
// =============================================================================================
class Explorer : public testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so each one starts with freshly created
    // forms.
    Explorer() {
        application.Initialize();
        app::CreateForms(application);
    }

    // What a user sees once the worker has finished and its result is taken.
    void Settle() {
        // The order matters: a worker's result is taken only when the posted calls run, so running
        // them before the worker is done could miss it.
        ExplorerForm->WaitForWorkers();
        platform.RunPosted();
    }

    void Type(const String& text) {
        // Goes the way of real typing: the edit, the timer that waits for a pause, then the parse.
        // Without firing the timers nothing would start that parse.
        ExplorerForm->Editor->UserEdited(text);
        platform.FireTimers(); // the pause in typing
        Settle();
    }

    // The application is built on the platform, so the platform must be declared first: it is then
    // constructed before the application and destroyed after it.
    ui::THeadlessPlatform platform;
    ui::TApplication application{platform};
};

TEST_F(Explorer, SelectingANodeShowsItsPathCodeValueAndText) {
    // A text shown by the program needs no timer, unlike typing; settling the worker is enough.
    ExplorerForm->ShowText(u"{\"k\": {\"z\": [1, {\"q\": 7}]}, \"x.y\": \"张三\"}");
    Settle();
    auto& f = *ExplorerForm;
    EXPECT_EQ(U8(f.StatusLine->Text()), U8(app::texts::ExplorerStatusValid));
    EXPECT_TRUE(f.TreeMatchesText());
    // One selection updates everything checked next: path, code line, type, value read and the
    // selection in the editor.
    ASSERT_TRUE(f.SelectPath(u"k.z[1].q"));
    EXPECT_EQ(U8(f.PathText->Text()), "k.z[1].q");
    EXPECT_EQ(U8(f.CodeText->Text()), "root->GetPathValue<int32_t>(u\"k.z[1].q\")");
    EXPECT_EQ(U8(f.TypeBox->Text()), "int32_t");
    EXPECT_EQ(U8(f.ReadResult->Text()), "7");
    // The editor's selection covers exactly the node's own text.
    EXPECT_EQ(U8(f.Editor->Text().substr(static_cast<size_t>(f.Editor->SelStart()),
                                         static_cast<size_t>(f.Editor->SelLength()))),
              "7");
    f.CopyCodeButton->Click();
    EXPECT_EQ(U8(platform.ClipboardText()), "root->GetPathValue<int32_t>(u\"k.z[1].q\")");
    f.CopyPathButton->Click();
    EXPECT_EQ(U8(platform.ClipboardText()), "k.z[1].q");

    // The editor's cursor selects the innermost node around it.
    const auto offset = static_cast<int32_t>(f.Editor->Text().find(u"张"));
    // An empty selection is a plain cursor move. It lands inside the string, and both the path and
    // the tree's selected row must follow.
    f.Editor->UserSelected(offset, 0);
    EXPECT_EQ(U8(f.PathText->Text()), "['x.y']");
    // The tree knows its nodes only as plain pointers; those of this model are TExplorerNode
    // objects, hence the cast back.
    EXPECT_EQ(f.Model().PathOf(*static_cast<const TExplorerNode*>(f.Tree->Selected())), u"['x.y']");

    // The path box, read as it is typed, with the type chosen.
    f.PathEdit->UserEdited(u"k.z[9]");
    EXPECT_EQ(U8(f.ReadResult->Text()), "EJSONException: Value 'k.z[9]' not found\n"
                                        "k.z resolved (TJSONArray, 2 elements); [9] is out of range");
    f.PathEdit->UserEdited(u"['x.y']");
    // Choosing another type repeats the reading without touching the path.
    f.TypeBox->UserChose(5); // int32
    EXPECT_EQ(U8(f.ReadResult->Text()), "EConvertError: '张三' is not a valid integer value\n"
                                        "['x.y'] resolved (TJSONString: 张三); it does not read as int32");
}

TEST_F(Explorer, BrokenTextIsLocatedAndTheTreeKeepsTheLastGoodDocument) {
    auto& f = *ExplorerForm;
    Type(u"[1, 2]");
    ASSERT_NE(f.Model().Document(), nullptr);
    Type(u"{\"name\": \"Ann\",\n \"tags\": [1, 2,], }");
    ASSERT_TRUE(f.ErrorPlace());
    EXPECT_EQ(f.ErrorPlace()->Line, 2);
    EXPECT_EQ(f.ErrorPlace()->Column, 16);
    EXPECT_EQ(f.ErrorOffset(), static_cast<int32_t>(f.Editor->Text().find(u"],")));
    EXPECT_EQ(f.Editor->MarkStart(), f.ErrorOffset());
    EXPECT_NE(U8(f.StatusLine->Text()).find("expected a value, found ']'"), std::string::npos);
    // The editor and the tree now differ: the tree still holds [1,2], and formatting is off while
    // the text does not parse.
    EXPECT_FALSE(f.TreeMatchesText());
    EXPECT_FALSE(f.FormatButton->Enabled());
    EXPECT_EQ(U8(f.Model().Document()->ToJSON()), "[1,2]");
    // A click on the status line takes the cursor to the fault.
    f.StatusLine->Click();
    EXPECT_EQ(f.Editor->SelStart(), f.ErrorOffset());

    // Typing goes on before the parse: only the last text's result is taken.
    f.Editor->UserEdited(u"[3]");
    platform.FireTimers();
    f.Editor->UserEdited(u"[4]");
    platform.FireTimers();
    Settle();
    EXPECT_EQ(U8(f.Model().Document()->ToJSON()), "[4]");
    // -1 means no mark: a good parse clears the one left by the broken text.
    EXPECT_EQ(f.Editor->MarkStart(), -1);
}

TEST_F(Explorer, FormatAndCompactRewriteTheText) {
    auto& f = *ExplorerForm;
    // Holds an escaped character beside a raw one. Both keep their spelling through every rewrite
    // below, so only the white space may change.
    f.ShowText(u"{ \"a\":[1,{}],\"s\" : \"\\u00e9 张\" }");
    Settle();
    f.FormatButton->Click();
    Settle();
    EXPECT_EQ(U8(f.Editor->Text()), "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"s\": \"\\u00e9 张\"\n}");
    // Entry 1 of the box stands for four spaces; the layout before it used two.
    f.IndentBox->UserChose(1);
    f.FormatButton->Click();
    Settle();
    EXPECT_EQ(U8(f.Editor->Text()),
              "{\n    \"a\": [\n        1,\n        {}\n    ],\n    \"s\": \"\\u00e9 张\"\n}");
    f.CompactButton->Click();
    Settle();
    EXPECT_EQ(U8(f.Editor->Text()), "{\"a\":[1,{}],\"s\":\"\\u00e9 张\"}");
    EXPECT_TRUE(f.TreeMatchesText());
}

TEST_F(Explorer, FilesOpenFromTheButtonAndByDropAndTheMainScreenOpensItsText) {
    auto& f = *ExplorerForm;
    // Sets the answer of the next file dialog, so the click below needs no user.
    platform.SetNextFileToOpen(rtl::Utf8Decode(TempFile(R"({"from":"file","n":[1,2]})")));
    f.OpenButton->Click();
    // The file's result is taken only in Settle, so the screen is sure to be still loading here,
    // however fast the worker was.
    EXPECT_TRUE(f.Progress->Visible());
    EXPECT_FALSE(f.OpenButton->Enabled());
    Settle();
    EXPECT_FALSE(f.Progress->Visible());
    EXPECT_EQ(U8(f.Editor->Text()), R"({"from":"file","n":[1,2]})");
    EXPECT_TRUE(f.TreeMatchesText());
    ASSERT_TRUE(f.SelectPath(u"n[1]"));
    EXPECT_EQ(U8(f.ReadResult->Text()), "2");

    f.Editor->DropFiles({rtl::Utf8Decode(TempFile("[\"dropped\"]"))});
    Settle();
    EXPECT_EQ(U8(f.Model().Document()->ToJSON()), "[\"dropped\"]");

    // A file that cannot be read is reported in the status line.
    f.Editor->DropFiles({u"/nonexistent/x.json"});
    Settle();
    EXPECT_NE(U8(f.StatusLine->Text()).find("No such file"), std::string::npos);

    // Cancel: the file's result, when it comes, is dropped.
    f.OpenFile(rtl::Utf8Decode(TempFile("[\"cancelled\"]")));
    // Cancel comes before Settle, so the result is still waiting to be taken. That the document is
    // still "dropped" also shows that the failed open before it changed nothing.
    f.CancelButton->Click();
    Settle();
    EXPECT_EQ(U8(f.Model().Document()->ToJSON()), "[\"dropped\"]");
    EXPECT_TRUE(f.OpenButton->Enabled());

    // The main screen's context-menu entry.
    app::Form1->Memo1->SetText(u"{\"from\":\"Memo1\"}");
    // True means that the menu has such an entry. The click hands the text of Memo1 to the
    // explorer, which parses it on a worker like any other text.
    EXPECT_TRUE(app::Form1->Memo1->ClickMenuItem(app::texts::ExploreMenuItem));
    Settle();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(U8(f.Model().Document()->ToJSON()), "{\"from\":\"Memo1\"}");
    EXPECT_EQ(U8(app::Form1->Memo1->MenuItems()[0].ShortCut), "Ctrl+E");
}

// =============================================================================================
// The command line
// =============================================================================================
std::string Corpus(const char* name) { return std::string(JP_CORPUS_DIR) + "/" + name; }

// Undoes the escaping of a field in the output of tree. It goes left to right and takes each pair
// whole: two backslashes and a t give a backslash and a t, not a tab. A lone backslash at the end
// is kept as it is.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char c = field[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

struct TTreeLine {
    std::string Path, Class, Value;
};

// Splits each output line into its three fields, with path and value unescaped so that they can be
// compared with the library's own.
std::vector<TTreeLine> TreeLines(const std::string& out) {
    std::vector<TTreeLine> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Tabs within a field are escaped, so the first two raw tabs are the separators. The
        // root's line begins with a tab, which gives a = 0 and an empty path.
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        lines.push_back(
            {Unescape(line.substr(0, a)), line.substr(a + 1, b - a - 1), Unescape(line.substr(b + 1))});
    }
    return lines;
}

// Every scalar line's VALUE is what the library's lookup of its PATH reads; a spread of them is
// also checked through `get` itself.
void ExpectTreeAgreesWithGet(const std::string& file) {
    const TRunResult tree = RunJsonPrimer({"tree", file});
    // A failed ASSERT leaves only this function; the caller goes on with its next file.
    ASSERT_EQ(tree.status, 0) << tree.err;
    // Binary mode keeps the line ends as they are in the file.
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto root = Parse(text);
    const std::vector<TTreeLine> lines = TreeLines(tree.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].Path, "");
    std::vector<const TTreeLine*> scalars;
    for (const TTreeLine& l : lines) {
        // Containers print a count instead of a value, so there is nothing to compare with the
        // lookup.
        if (l.Class == "TJSONObject" || l.Class == "TJSONArray") continue;
        scalars.push_back(&l);
        ASSERT_EQ(U8(root->GetPathValue<String>(rtl::Utf8Decode(l.Path))), l.Value) << l.Path;
    }
    // Each get starts a process that reads the whole file, so only a sample is run: 1000 scalars
    // give a step of 25 and 40 runs. Below 80 scalars the step is 1 and each one is checked.
    const size_t step = std::max<size_t>(1, scalars.size() / 40);
    for (size_t i = 0; i < scalars.size(); i += step) {
        const TRunResult get = RunJsonPrimer({"get", file, scalars[i]->Path});
        EXPECT_EQ(get.out, scalars[i]->Value + "\n") << scalars[i]->Path;
    }
}

TEST(TreeCommand, AgreesWithGetOnTheCorporaAndOnAwkwardNames) {
    for (const char* corpus : {"twitter.json", "citm_catalog.json", "canada.json"}) {
        SCOPED_TRACE(corpus);
        ExpectTreeAgreesWithGet(Corpus(corpus));
    }
    // The names hold what the path syntax itself uses: dots, brackets, quotes, a backslash, an
    // empty name, and also a tab and a wide space.
    const std::string awkward = TempFile(R"({"x.y":{"a[0]":[" lead","trail "]},"":{"it's":1},"say \"hi\"":"q",
        "名.字":{"\u3000":true},"tab\there":"a\tb\nc\\d","back\\":null,"[":{"]":[[]]}})");
    ExpectTreeAgreesWithGet(awkward);
    // Depth 1 is the root and its seven members; the containers among them show their size but are
    // not entered.
    const TRunResult tree = RunJsonPrimer({"tree", "--max-depth", "1", awkward});
    EXPECT_EQ(
        tree.out,
        "\tTJSONObject\t7 members\n['x.y']\tTJSONObject\t1 member\n['']\tTJSONObject\t1 member\n"
        "say \"hi\"\tTJSONString\tq\n['名.字']\tTJSONObject\t1 member\n"
        "tab\\there\tTJSONString\ta\\tb\\nc\\\\d\nback\\\\\tTJSONNull\t\n['[']\tTJSONObject\t1 member\n");
    EXPECT_EQ(RunJsonPrimer({"tree", TempFile(R"({"a.\\":1})")}).out,
              "\tTJSONObject\t1 member\n.\tTJSONNumber\t1\n");
    // A bad option value exits with 2, a text that does not parse with 1.
    EXPECT_EQ(RunJsonPrimer({"tree", "--max-depth", "-1", awkward}).status, 2);
    EXPECT_EQ(RunJsonPrimer({"tree", TempFile("[1,")}).status, 1);
}

TEST(PrintIndent, LaidOutTextReadsBackToTheSameDocument) {
    for (const char* corpus : {"twitter.json", "citm_catalog.json"}) {
        // The compact print is the yardstick: each laid-out text goes back in through standard
        // input and must print to the same bytes.
        const std::string compact = RunJsonPrimer({"print", Corpus(corpus)}).out;
        for (const char* indent : {"0", "2", "8"}) {
            const TRunResult laid = RunJsonPrimer({"print", "--indent", indent, Corpus(corpus)});
            ASSERT_EQ(laid.status, 0) << laid.err;
            EXPECT_EQ(RunJsonPrimer({"print", "-"}, laid.out).out, compact) << corpus << " " << indent;
        }
    }
    const std::string doc = TempFile(R"({"a":[1,{}],"b":"张"})");
    EXPECT_EQ(RunJsonPrimer({"print", "--indent", "2", "--string", doc}).out,
              "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": \"张\"\n}\n");
    EXPECT_EQ(RunJsonPrimer({"print", "--indent", "1", doc}).out,
              "{\n \"a\": [\n  1,\n  {}\n ],\n \"b\": \"\\u5F20\"\n}\n");
    // 8 is accepted above, so 9 is the first width too large. A negative number and a word are
    // refused in the same way.
    for (const char* bad : {"9", "-1", "x"})
        EXPECT_EQ(RunJsonPrimer({"print", "--indent", bad, doc}).status, 2);
}

TEST(GetCommand, NoteSaysWhichStepFailed) {
    const std::string doc = TempFile(R"({"addr":{"city":"X"},"a":[0,{"arr":[1,2,3]}],"s":"abc"})");
    struct Case {
        std::vector<std::string> Args;
        const char* Err;
    };
    // One case for each way a step can fail: no such member, index out of range, a value that does
    // not convert, and a malformed index. The note names the longest part of the path that still
    // resolved, such as a[1].arr with its 3 elements before [9].
    const Case cases[] = {
        {{"addr.town"},
         "EJSONException: Value 'addr.town' not found\nnote: addr resolved (TJSONObject: city); it has no "
         "member 'town'\n"},
        {{"a[1].arr[9]"},
         "EJSONException: Value 'a[1].arr[9]' not found\n"
         "note: a[1].arr resolved (TJSONArray, 3 elements); [9] is out of range\n"},
        {{"s", "--as", "int32"},
         "EConvertError: 'abc' is not a valid integer value\nnote: s resolved (TJSONString: abc); it does "
         "not read as int32\n"},
        {{"a[x]"},
         "EJSONPathException: Invalid index for array: x\n"
         "note: a resolved (TJSONArray, 2 elements); the next step is malformed: Invalid index for array: "
         "x\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"get", doc};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TRunResult r = RunJsonPrimer(args);
        EXPECT_EQ(r.status, 1);
        // The whole error output is compared, so any extra or missing line fails the case.
        EXPECT_EQ(r.err, "json-primer get: " + doc + ": " + c.Err);
    }
}

} // namespace
