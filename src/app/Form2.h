// The dataset screen TForm2: the converter's buttons, the grid and the JSON text area.
#pragma once

#include "ui/Controls.h"

namespace app {

class TForm2 : public ui::TForm {
public:
    TForm2();

    ui::TTextLabel* Text1;
    ui::TLayout* Layout1;
    ui::TButton* Button1; // table to JSON
    ui::TButton* Button2; // JSON to table and grid
    ui::TTextLabel* Text2;
    ui::TStringGrid* StringGrid1;
    ui::TMemo* Memo1;

private:
    void BuildLayout();
};

// The dataset screen, made hidden at start-up and shown by the main screen's Button5.
extern TForm2* Form2;

} // namespace app
