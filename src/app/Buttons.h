// The screens and buttons as the command line names them: `run BUTTON`, `screenshot --form N
// --click BUTTON`. A button on a new screen or a new button is one entry here.
#pragma once

#include "ui/Controls.h"

#include <span>
#include <string>
#include <string_view>

namespace app {

// A screen: how to reach its form once the forms are made, the controls the command line fills,
// and what `run` prints after a click there.
struct TScreenEntry {
    std::string_view Form;     // "1", as --form names it
    std::string_view Title;    // "the main screen", for help and messages
    ui::TForm* (*GetForm)();   // the made form
    ui::TMemo* (*GetMemo1)();  // the memo that --memo1 fills
    ui::TEdit* (*GetEdit1)();  // the edit that --edit1 fills; absent on a screen without one
    void (*WriteAfterClick)(); // the sections `run` prints after the message and error blocks
};

struct TButtonEntry {
    std::string_view Name; // "parse"
    const TScreenEntry* Screen;
    ui::TButton* (*GetButton)(); // the button on the made screen
    std::string_view Help;       // "the parse walkthrough (Button1, 解析)"
};

std::span<const TScreenEntry> Screens();
std::span<const TButtonEntry> Buttons();

// The entry of the name, or absent.
const TScreenEntry* FindScreen(std::string_view Form);
const TButtonEntry* FindButton(std::string_view Name);

// "parse|modify|assemble|path", for messages.
std::string ButtonNameList();
// A line per button ("  parse      the parse walkthrough ...") under the heading, for --help.
std::string ButtonHelp();

} // namespace app
