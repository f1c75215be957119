// The dataset screen: its layout, built in one place. Its two buttons wait for the dataset
// converter and say so.
#include "app/Form2.h"

#include "app/ScreenTexts.h"
#include "rtl/IntConv.h"

namespace app {

using ui::TAlignLayout;

TForm2* Form2 = nullptr;

TForm2::TForm2() { BuildLayout(); }

void TForm2::BuildLayout() {
    SetName(u"Form2");
    SetCaption(texts::Form2Caption);
    SetClientSize(320, 604);

    Text1 = ui::NewControl<ui::TTextLabel>(this, u"Text1", TAlignLayout::Top, 0, 0, 320, 50);
    Text1->SetText(texts::Form2Text1);
    Text1->SetFontSize(18);

    Layout1 = ui::NewControl<ui::TLayout>(this, u"Layout1", TAlignLayout::Top, 0, 0, 320, 50);

    Button1 = ui::NewControl<ui::TButton>(Layout1, u"Button1", TAlignLayout::None, 8, 3, 137, 44);
    Button1->SetText(texts::Form2Button1Caption);

    Button2 = ui::NewControl<ui::TButton>(Layout1, u"Button2", TAlignLayout::None, 168, 3, 137, 44);
    Button2->SetText(texts::Form2Button2Caption);

    Text2 = ui::NewControl<ui::TTextLabel>(this, u"Text2", TAlignLayout::Top, 0, 0, 320, 37);
    Text2->SetText(texts::Form2Text2);
    Text2->SetFontSize(15);
    Text2->SetTextAlign(ui::TTextAlign::Leading);

    StringGrid1 = ui::NewControl<ui::TStringGrid>(this, u"StringGrid1", TAlignLayout::Top, 0, 0, 320, 184);
    StringGrid1->SetRowHeight(50);
    const int32_t firstWidths[] = {57, 136, 81};
    for (int32_t i = 0; i < 28; ++i)
        StringGrid1->AddColumn(u"StringColumn" + rtl::IntToStr(i + 1),
                               i < 3 ? firstWidths[i] : ui::TStringGrid::DefaultColumnWidth);

    Memo1 = ui::NewControl<ui::TMemo>(this, u"Memo1", TAlignLayout::Client, 0, 0, 320, 283);

    for (ui::TButton* b : {Button1, Button2}) {
        b->SetEnabled(false);
        b->SetHint(texts::AwaitsDatasetConverter);
    }
}

} // namespace app
