// The dataset screen: its layout, built in one place, the database components, and the two
// click handlers that run the dataset-JSON converter both ways.
#include "app/Form2.h"

#include "app/CodeForm.h"
#include "app/MemoDiagnosis.h"
#include "app/ProgramFiles.h"
#include "app/ScreenTexts.h"
#include "app/Settings.h"
#include "data/GridText.h"
#include "interchange/DataSetJson.h"
#include "rtl/IntConv.h"
#include "rtl/Process.h"
#include "rtl/Utf8.h"
#include "ui/Application.h"

// The two conversions are the example programs of examples/, built into this file without their
// main: what a learner reads in the code pane, builds and runs is the code behind the buttons.
#define JSON_PRIMER_PROGRAM
#include "json_to_table.cpp"
#include "table_to_json.cpp"

namespace app {

using rtl::String;
using ui::TAlignLayout;

TForm2* Form2 = nullptr;

const char16_t* const TForm2::Query1SQL = table_to_json::SQL;

// =============================================================================================
// Layout and components
// =============================================================================================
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
    Button1->SetOnClick([this](ui::TControl* Sender) { Button1Click(Sender); });

    Button2 = ui::NewControl<ui::TButton>(Layout1, u"Button2", TAlignLayout::None, 168, 3, 137, 44);
    Button2->SetText(texts::Form2Button2Caption);
    Button2->SetOnClick([this](ui::TControl* Sender) { Button2Click(Sender); });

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

    Connection1.SetLoginPrompt(false);
    Connection1.SetBeforeConnect([this](rtl::TObject* Sender) { Connection1BeforeConnect(Sender); });
    Query1.SetConnection(&Connection1);
    Query1.SetSQL(Query1SQL);

    AddCodeToggle(*this);
}

void TForm2::Connection1BeforeConnect(rtl::TObject* /*Sender*/) {
    Connection1.Params()->SetValues(u"Database", DatabaseName);
}

// =============================================================================================
// Table to JSON
// =============================================================================================
void TForm2::Button1Click(ui::TControl* /*Sender*/) {
    // Connects and reads the rows the first time only; the time shown leaves that out and covers
    // the conversion and the writing of Memo1. The work runs as long work does (in the window: the
    // busy cursor, the window painting meanwhile).
    ui::RunBusy([&] { Query1.Open(); });
    const uint32_t t0 = rtl::GetTickCount();
    table_to_json::TConverted converted;
    ui::RunBusy([&] { converted = table_to_json::ConvertRows(&Query1); });
    Memo1->SetText(converted.Json);
    // Taken as a 32-bit unsigned difference, a wrap of the tick counter in between does no harm.
    ui::ShowMessage(rtl::UIntToStr(static_cast<uint32_t>(rtl::GetTickCount() - t0)));
}

// =============================================================================================
// JSON to table and grid
// =============================================================================================
void TForm2::Button2Click(ui::TControl* /*Sender*/) {
    String elapsed;
    TGridRows rows;
    try {
        // The memo's text, and the table on the work's thread, are only read while the work runs
        // (input waits until it is done, and nothing else reads MemTable1 meanwhile).
        const String& json = Memo1->Text();
        ui::RunBusy([&] {
            elapsed = json_to_table::LoadTable(json, &MemTable1);
            rows = GridRows();
        });
    } catch (...) {
        // Text that is no JSON: the cursor goes to the failing character.
        LocateFaultInMemo(*Memo1);
        throw;
    }
    ui::ShowMessage(elapsed);
    FillGrid(std::move(rows));
}

TForm2::TGridRows TForm2::GridRows() {
    const data::TFields& fields = *MemTable1.Fields();
    const int32_t fieldCount = fields.Count();
    TGridRows out;
    out.Columns = fieldCount + 1;
    out.Rows = MemTable1.RecordCount();
    out.Cells.reserve(static_cast<size_t>(out.Rows) * static_cast<size_t>(out.Columns));
    // Column 0 numbers the rows from 0; column i + 1 holds the field at position i.
    MemTable1.First();
    for (int32_t r = 0; r < out.Rows; ++r) {
        out.Cells.push_back(rtl::IntToStr(r));
        for (int32_t i = 0; i < fieldCount; ++i) out.Cells.push_back(fields[i]->AsString());
        MemTable1.Next();
    }
    return out;
}

void TForm2::FillGrid(TGridRows&& Rows) {
    ui::TStringGrid& grid = *StringGrid1;
    const data::TFields& fields = *MemTable1.Fields();
    const int32_t fieldCount = fields.Count();

    // Column i + 1 shows the field at position i, for every field: a wide table gets more columns.
    while (grid.ColumnCount() < fieldCount + 1)
        grid.AddColumn(u"StringColumn" + rtl::IntToStr(grid.ColumnCount() + 1));
    grid.Columns(0)->SetHeader(data::GridRowNumberHeader);
    for (int32_t i = 0; i < fieldCount; ++i) grid.Columns(i + 1)->SetHeader(fields[i]->FieldName());
    // Every row and cell at once: no cell of an earlier, wider table stays in a row of this one.
    grid.AssignCells(Rows.Rows, Rows.Columns, std::move(Rows.Cells));
    FGridColumnsFilled = fieldCount + 1;
}

String TForm2::GridText() const {
    const ui::TStringGrid& grid = *StringGrid1;
    String out;
    const auto addLine = [&](auto cellText) {
        for (int32_t c = 0; c < FGridColumnsFilled; ++c) {
            if (c > 0) out += u'\t';
            out += data::GridCellText(cellText(c));
        }
        out += u'\n';
    };
    addLine([&](int32_t c) -> const String& { return grid.Columns(c)->Header(); });
    for (int32_t r = 0; r < grid.RowCount(); ++r)
        addLine([&](int32_t c) -> const String& { return grid.Cells(c, r); });
    return out;
}

} // namespace app
