// The main screen TForm1: the sample document, the walkthrough buttons, the output area.
#pragma once

#include "ui/Controls.h"

namespace app {

class TForm1 : public ui::TForm {
public:
    TForm1();

    ui::TTextLabel* Text1;
    ui::TTextLabel* Text2;
    ui::TMemo* Memo1; // the input area
    ui::TLayout* Layout1;
    ui::TButton* Button1;
    ui::TButton* Button2;
    ui::TButton* Button3;
    ui::TButton* Button5;
    ui::TButton* Button7;
    ui::TLayout* Layout2;
    ui::TButton* Button8;
    ui::TButton* Button4;
    ui::TLayout* Layout3;
    ui::TEdit* Edit1;
    ui::TButton* Button6;
    ui::TTextLabel* Text3;
    ui::TMemo* Memo2; // the output area

    // Parse walkthrough: walks the built-in sample into Memo2.
    void Button1Click(ui::TControl* Sender);
    // Modify walkthrough: replaces "age" in Memo1's document with 38.
    void Button2Click(ui::TControl* Sender);
    // Assemble walkthrough: builds a document in code and writes its text into Memo1.
    void Button3Click(ui::TControl* Sender);
    // Shows the dataset screen.
    void Button5Click(ui::TControl* Sender);
    // Path walkthrough: six typed reads by path, each in a message box.
    void Button7Click(ui::TControl* Sender);

private:
    void BuildLayout();
};

// The main screen, made at start-up (see Project1.h).
extern TForm1* Form1;

} // namespace app
