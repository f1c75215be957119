// The screens and buttons the command line can name, and what `run` prints for each screen.
#include "app/Buttons.h"

#include "app/CliIo.h"
#include "app/Form1.h"
#include "app/Form2.h"

#include <algorithm>

namespace app {

namespace {

// The lambdas read Form1 and Form2 when they are called, not when the table is built, so the table
// itself needs no forms; a caller must have made the forms before it calls any of these functions.
// Each Form name must be unique, because FindScreen returns the first match.
const TScreenEntry kScreens[] = {
    {"1", "the main screen", []() -> ui::TForm* { return Form1; }, [] { return Form1->Memo1; },
     [] { return Form1->Edit1; },
     [] {
         WriteSection("[Memo1]", Form1->Memo1->Text());
         WriteSection("[Memo2]", Form1->Memo2->Text());
     }},
    {"2", "the dataset screen", []() -> ui::TForm* { return Form2; }, [] { return Form2->Memo1; },
     []() -> ui::TEdit* { return nullptr; },
     [] {
         WriteSection("[Memo1]", Form2->Memo1->Text());
         // The grid's text ends each of its lines with a line feed already.
         Write(stdout, "[Grid]\n");
         WriteUtf8(stdout, Form2->GridText());
     }},
};

// These point into kScreens by position, so a screen inserted ahead of an existing one would
// silently move the buttons to another screen. Append new screens, or adjust the indexes with the
// table.
const TScreenEntry* const kMain = &kScreens[0];
const TScreenEntry* const kDataset = &kScreens[1];

// The order here is the order in which ButtonNameList and ButtonHelp show the buttons.
const TButtonEntry kButtons[] = {
    {"parse", kMain, [] { return Form1->Button1; }, "the parse walkthrough (Button1, 解析)"},
    {"modify", kMain, [] { return Form1->Button2; }, "the modify walkthrough on Memo1 (Button2, 修改)"},
    {"assemble", kMain, [] { return Form1->Button3; }, "the assemble walkthrough (Button3, 组装)"},
    {"path", kMain, [] { return Form1->Button7; }, "the path walkthrough (Button7, 泛型解析)"},
    {"ip", kMain, [] { return Form1->Button8; }, "the IP location query (Button8, 查询ip返回的json及解析)"},
    {"weather", kMain, [] { return Form1->Button4; }, "the weather query (Button4, 查询天气的json及解析)"},
    {"parcel", kMain, [] { return Form1->Button6; },
     "the parcel tracking query for Edit1's number (Button6, 查询快递的json及解析)"},
    {"table-to-json", kDataset, [] { return Form2->Button1; },
     "the table 项目 as JSON into Memo1 (Button1, 数据集转json)"},
    {"json-to-table", kDataset, [] { return Form2->Button2; },
     "Memo1's JSON into a table listed in the grid (Button2, json转数据集)"},
};

} // namespace

// The spans view static arrays, so they and the entry pointers from FindScreen and FindButton stay
// valid while the program runs.
std::span<const TScreenEntry> Screens() { return kScreens; }
std::span<const TButtonEntry> Buttons() { return kButtons; }

const TScreenEntry* FindScreen(std::string_view Form) {
    for (const TScreenEntry& s : kScreens)
        if (s.Form == Form) return &s;
    return nullptr;
}

// The match is exact and case-sensitive; an unknown name gives nullptr, which the caller must
// test.
const TButtonEntry* FindButton(std::string_view Name) {
    for (const TButtonEntry& b : kButtons)
        if (b.Name == Name) return &b;
    return nullptr;
}

std::string ButtonNameList() {
    std::string list;
    for (const TButtonEntry& b : kButtons) {
        if (!list.empty()) list += '|';
        list += b.Name;
    }
    return list;
}

std::string ButtonHelp() {
    std::string text = "Buttons:\n";
    // Ten is the least width; the longest name widens it. With "table-to-json" (13 characters) the
    // width is 13 and names are padded to 15, so "parse" is followed by ten blanks and the help
    // texts line up.
    size_t width = 10;
    for (const TButtonEntry& b : kButtons) width = std::max(width, b.Name.size());
    for (const TButtonEntry& b : kButtons) {
        std::string name(b.Name);
        name.resize(width + 2, ' ');
        text += "  " + name + std::string(b.Help) + ", on " + std::string(b.Screen->Title) + "\n";
    }
    return text;
}

} // namespace app
