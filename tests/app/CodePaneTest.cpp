// The code pane headless: the toggles on both screens, the example that follows the last click
// (also a click that ends in an error), the marked output lines, and Copy.
#include "app/CodeForm.h"
#include "app/Examples.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/Project1.h"
#include "rtl/Utf8.h"
#include "ui/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using app::CodeForm;
using app::Form1;
using app::Form2;
using rtl::String;

class CodePane : public testing::Test {
protected:
    CodePane() {
        application.Initialize();
        app::CreateForms(application);
    }

    static ui::TButton* Toggle(ui::TForm* Screen) {
        return dynamic_cast<ui::TButton*>(Screen->FindControl(u"CodeButton"));
    }

    // The text of line N (from 0) of the code pane.
    static std::string Line(int32_t N) {
        const std::string text = rtl::Utf8Encode(CodeForm->CodeView->Text());
        size_t start = 0;
        for (int32_t i = 0; i < N; ++i) start = text.find('\n', start) + 1;
        return text.substr(start, text.find('\n', start) - start);
    }

    ui::THeadlessPlatform platform;
    ui::TApplication application{platform};
};

TEST_F(CodePane, EachScreensToggleShowsAndHidesThePaneWithoutMovingTheScreen) {
    ASSERT_NE(CodeForm, nullptr);
    EXPECT_FALSE(CodeForm->Visible());
    for (ui::TForm* screen : {static_cast<ui::TForm*>(Form1), static_cast<ui::TForm*>(Form2)}) {
        ui::TButton* toggle = Toggle(screen);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->Text(), u"代码");
        // In the title's corner, clear of the controls below the title.
        EXPECT_EQ(toggle->Bounds(), (ui::TBounds{screen->ClientWidth() - 48, 13, 44, 24}));
        toggle->Click();
        EXPECT_TRUE(CodeForm->Visible());
        toggle->Click();
        EXPECT_FALSE(CodeForm->Visible());
    }
    // The screens' own controls stay where their layout puts them.
    EXPECT_EQ(Form1->Text1->Bounds(), (ui::TBounds{0, 0, 320, 50}));
    EXPECT_EQ(Form1->Memo2->Bounds(), (ui::TBounds{0, 378, 320, 166}));
    EXPECT_EQ(Form2->Button2->Bounds(), (ui::TBounds{168, 3, 137, 44}));
}

TEST_F(CodePane, FollowsTheLastClickAndMarksTheLinesThatWroteTheOutput) {
    EXPECT_EQ(CodeForm->Example(), nullptr);
    EXPECT_FALSE(CodeForm->CopyButton->Enabled());
    // Button, example, a text of the line each click's output starts with.
    struct TCase {
        ui::TButton* Button;
        std::string_view File;
        std::string_view FirstOutput;
    };
    const TCase cases[] = {
        {Form1->Button1, "parse_and_walk.cpp", "遍历JSON数据"},
        {Form1->Button3, "assemble_a_document.cpp", "return root->ToString()"},
        {Form1->Button7, "read_by_path.cpp", "last use date"},
        {Form1->Button2, "modify_a_member.cpp", "要解析数据不能为空"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.File));
        c.Button->Click();
        ASSERT_NE(CodeForm->Example(), nullptr);
        EXPECT_EQ(CodeForm->Example()->File, c.File);
        EXPECT_EQ(CodeForm->FileLabel->Text(), u"examples/" + rtl::Utf8Decode(c.File));
        EXPECT_EQ(CodeForm->CodeView->Text(), rtl::Utf8Decode(*CodeForm->Example()->Source));
        const std::vector<int32_t>& marked = CodeForm->CodeView->MarkedLines();
        ASSERT_FALSE(marked.empty());
        EXPECT_NE(Line(marked.front()).find(c.FirstOutput), std::string::npos) << Line(marked.front());
        // Nothing of the program's own main is marked.
        for (int32_t n : marked) EXPECT_EQ(Line(n).find("std::cout"), std::string::npos) << Line(n);
    }

    // A click that ends in an error shows its code too; a button without an example (the one that
    // opens the dataset screen) leaves the pane as it was.
    Form1->Button3->Click();
    Form1->Memo1->SetText(u"[1]");
    Form1->Button2->Click();
    EXPECT_EQ(platform.Events().back(), (ui::TEvent{ui::TEventKind::Error, u"Invalid class typecast"}));
    EXPECT_EQ(CodeForm->Example()->File, "modify_a_member.cpp");
    Form1->Button5->Click();
    EXPECT_EQ(CodeForm->Example()->File, "modify_a_member.cpp");
    Form2->Button2->Click(); // an empty Memo1: an error, and the code of the conversion
    EXPECT_EQ(CodeForm->Example()->File, "json_to_table.cpp");
}

TEST_F(CodePane, CopyPutsTheWholeExampleOnTheClipboard) {
    Form1->Button1->Click();
    CodeForm->CopyButton->Click();
    EXPECT_EQ(platform.ClipboardText(), rtl::Utf8Decode(*app::ExampleOfButton("parse")->Source));
}

TEST(Examples, EveryButtonOfTheCommandLineHasAnExampleWithMarkedOutputLines) {
    for (const app::TExample& e : app::Examples()) {
        SCOPED_TRACE(std::string(e.File));
        EXPECT_EQ(app::ExampleOfButton(e.Button), &e);
        const std::string_view source(*e.Source);
        EXPECT_TRUE(source.starts_with("// ")) << "the file's text is built in";
        EXPECT_NE(source.find("#ifndef JSON_PRIMER_PROGRAM"), std::string_view::npos);
        const std::vector<int32_t> lines = app::OutputLines(e);
        EXPECT_FALSE(lines.empty());
    }
}

} // namespace
