// The dataset screen TForm2: the converter's two buttons, the grid, the JSON text area, and the
// connection, query and memory table behind them.
#pragma once

#include "data/Connection.h"
#include "data/MemTable.h"
#include "data/Query.h"
#include "rtl/Strings.h"
#include "ui/Controls.h"

#include <cstdint>
#include <vector>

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

    // Query1's statement (examples/table_to_json.cpp), which table2json runs too.
    static const char16_t* const Query1SQL;

    // The database, as Connection1BeforeConnect names it before every connect.
    data::TConnection Connection1;
    // "select * from 项目" on Connection1: opened by the first Button1Click and kept open, so later
    // clicks convert the rows read then.
    data::TQuery Query1;
    // The table Button2Click loads from Memo1 and lists in the grid.
    data::TMemTable MemTable1;

    // The database Connection1 opens: set by whoever makes the screen (CreateForms gives the one
    // the settings name, DatabaseFrom).
    rtl::String DatabaseName;

    // Sets Connection1's parameter Database to DatabaseName.
    void Connection1BeforeConnect(rtl::TObject* Sender);
    // Table to JSON: Query1's rows with a header record and array records into Memo1, and the
    // milliseconds the conversion took in a message box.
    void Button1Click(ui::TControl* Sender);
    // JSON to table: Memo1's text into MemTable1, the milliseconds in a message box, then the
    // table in the grid, each value under its own field's header.
    void Button2Click(ui::TControl* Sender);

    // The grid columns the last load filled (the row numbers and one per field) as tab-separated
    // text, the header row first: what `run` prints. Only an empty header row before any load.
    rtl::String GridText() const;

private:
    // The grid's cells of MemTable1, made where the table is loaded (on the work's thread).
    struct TGridRows {
        int32_t Rows = 0;
        int32_t Columns = 0;
        std::vector<rtl::String> Cells; // row-major
    };

    void BuildLayout();
    // Walks MemTable1 from its first row and leaves it after the last.
    TGridRows GridRows();
    // The headers from MemTable1's fields and Rows into the grid.
    void FillGrid(TGridRows&& Rows);

    int32_t FGridColumnsFilled = 0;
};

// The dataset screen, made hidden at start-up and shown by the main screen's Button5.
extern TForm2* Form2;

} // namespace app
