// The control layer without a window: memo text, alignment, clicks and the error report,
// message boxes, forms and the string grid.
#include "rtl/Exceptions.h"
#include "ui/Application.h"
#include "ui/Headless.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace ui;
using Event = TEvent;
using Kind = TEventKind;

// ---------------------------------------------------------------------------------------------
// Memo
// ---------------------------------------------------------------------------------------------
TEST(Memo, LinesAddJoinsWithALineFeedAndKeepsTheEntrysOwnBreaks) {
    TMemo memo;
    // The break that ends an entry is not merged with the line feed that joins the next one, so
    // "\r\n" is followed by "\n" and a blank line appears between them.
    memo.Lines()->Add(u"first\r\n");
    memo.Lines()->Add(u"a\rb");
    memo.Lines()->Add(u"");
    memo.Lines()->Add(u"last");
    EXPECT_EQ(memo.Text(), u"first\r\n\na\rb\n\nlast");
}

TEST(Memo, AnEmptyFirstEntryIsALineOfItsOwn) {
    TMemo memo;
    memo.Lines()->Add(u"");
    // The text is now the same as that of an untouched memo, so the memo must remember separately
    // that a line was added; otherwise the next Add would give "x" instead of "\nx".
    EXPECT_EQ(memo.Text(), u"");
    memo.Lines()->Add(u"x");
    EXPECT_EQ(memo.Text(), u"\nx");
}

TEST(Memo, ClearAndWholeTextWritesStartTheLinesAfresh) {
    TMemo memo;
    memo.Lines()->Add(u"old");
    memo.Lines()->Clear();
    // Clearing also has to forget that lines were added, or this entry would begin with a line
    // feed.
    memo.Lines()->Add(u"new");
    EXPECT_EQ(memo.Text(), u"new");

    memo.SetText(u"a\r\nb");
    memo.Lines()->Add(u"c");
    EXPECT_EQ(memo.Text(), u"a\r\nb\nc");

    memo.Clear();
    memo.Lines()->Add(u"d");
    EXPECT_EQ(memo.Text(), u"d");
}

TEST(Memo, AWindowShowsALineTooLongToLayOutInPart) {
    TMemo m;
    const size_t keep = TMemo::kShownLineUnits;
    // The second line has exactly the permitted length and is shown whole; its break does not
    // count. The flag starts as true to prove that DisplayText also writes false.
    m.SetText(u"short\r\n" + String(keep, u'x') + u"\n");
    bool cut = true;
    EXPECT_EQ(m.DisplayText(&cut), m.Text());
    EXPECT_FALSE(cut);
    // A long line between short ones; one ending in a surrogate pair split at the cut.
    String pair = String(keep - 1, u'y') + u"\U0001F600z";
    // A cut at 20000 units would fall between the halves of the surrogate pair that follows 19999
    // y's, so it moves back by one. Lengths are in UTF-16 units: 19999 + 2 + 1 = 20002.
    m.SetText(u"a\r" + String(3 * keep, u'x') + u"\nb\n" + pair);
    const String shown = m.DisplayText(&cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(
        shown,
        u"a\r" + String(keep, u'x') +
            u" \u2026 [a line of 60000 characters; the first 20000 are shown, the text is kept whole]\nb\n" +
            String(keep - 1, u'y') +
            u" \u2026 [a line of 20002 characters; the first 19999 are shown, the text is kept whole]");
    EXPECT_EQ(m.Text().size(), 4 * keep + 7) << "the model keeps the whole text";
}

TEST(Memo, TextIsKeptCodeUnitForCodeUnit) {
    TMemo memo;
    const String odd{u'\xD800', u'\r', u'\0', u'\xDFFF', u'\n'};
    memo.SetText(odd);
    EXPECT_EQ(memo.Text(), odd);
}

TEST(Memo, TheCaretIsPlacedWithinTheTextAndEachPlacementCounts) {
    TMemo memo;
    memo.SetText(u"ab\r\ncd");
    const uint32_t before = memo.CaretPlacements();
    // The text has six units, counting "\r\n" as two, so the caret may stand from 0 to 6: -3
    // becomes 0 and 99 becomes 6. A clamped request counts like any other.
    for (const auto& [asked, placed] : {std::pair{4, 4}, {-3, 0}, {99, 6}, {4, 4}}) {
        memo.SetCaretPosition(asked);
        EXPECT_EQ(memo.CaretPosition(), placed) << asked;
    }
    EXPECT_EQ(memo.CaretPlacements(), before + 4);
}

// ---------------------------------------------------------------------------------------------
// Alignment
// ---------------------------------------------------------------------------------------------
TEST(Align, TopAndBottomFirstThenLeftAndRightThenClientTakesTheRest) {
    TForm form;
    // Although created first, the client control gets its place last: the order follows from the
    // alignment, not from the creation.
    auto* client = NewControl<TLayout>(&form, u"client", TAlignLayout::Client, 0, 0, 1, 1);
    auto* top = NewControl<TLayout>(&form, u"top", TAlignLayout::Top, 0, 0, 5, 30);
    auto* left = NewControl<TLayout>(&form, u"left", TAlignLayout::Left, 0, 0, 40, 5);
    auto* right = NewControl<TLayout>(&form, u"right", TAlignLayout::Right, 0, 0, 25, 5);
    auto* bottom = NewControl<TLayout>(&form, u"bottom", TAlignLayout::Bottom, 0, 0, 5, 20);
    auto* free = NewControl<TLayout>(&form, u"free", TAlignLayout::None, 7, 8, 9, 10);
    top->SetMargins(TMargins{10, 2, 0, 3});
    form.SetClientSize(200, 300);

    // The margins are left, top, right and bottom. They leave 200 - 10 = 190 in width, and the top
    // control uses up 2 + 30 + 3 = 35 in height. The bottom one starts at 300 - 20 = 280, left and
    // right fill the 245 between, and the client gets 200 - 40 - 25 = 135 across.
    EXPECT_EQ(top->Bounds(), (TBounds{10, 2, 190, 30}));
    EXPECT_EQ(bottom->Bounds(), (TBounds{0, 280, 200, 20}));
    EXPECT_EQ(left->Bounds(), (TBounds{0, 35, 40, 245}));
    EXPECT_EQ(right->Bounds(), (TBounds{175, 35, 25, 245}));
    EXPECT_EQ(client->Bounds(), (TBounds{40, 35, 135, 245}));
    EXPECT_EQ(free->Bounds(), (TBounds{7, 8, 9, 10}));
}

TEST(Align, ResizingTheParentRealignsTheWholeTree) {
    TForm form;
    form.SetClientSize(100, 100);
    auto* row = NewControl<TLayout>(&form, u"row", TAlignLayout::Top, 0, 0, 100, 40);
    auto* fill = NewControl<TLayout>(row, u"fill", TAlignLayout::Client, 0, 0, 1, 1);
    auto* fixed = NewControl<TLayout>(row, u"fixed", TAlignLayout::Left, 0, 0, 30, 1);
    // "fixed" was added after "fill", yet the fill control already starts at 30: adding a child
    // realigns its siblings at once, without a resize.
    EXPECT_EQ(fill->Bounds(), (TBounds{30, 0, 70, 40}));

    form.SetClientSize(250, 100);
    EXPECT_EQ(fill->Bounds(), (TBounds{30, 0, 220, 40}));

    fixed->SetVisible(false);
    // A hidden control gives up its space to the others.
    EXPECT_EQ(fill->Bounds(), (TBounds{0, 0, 250, 40}));
}

TEST(Controls, FindControlSearchesTheTreeAndChildrenDieWithTheirParent) {
    TForm form;
    auto* row = NewControl<TLayout>(&form, u"row", TAlignLayout::Top, 0, 0, 10, 10);
    auto* memo = NewControl<TMemo>(row, u"memo", TAlignLayout::Client, 0, 0, 1, 1);
    EXPECT_EQ(form.FindControl(u"memo"), memo);
    EXPECT_EQ(form.FindControl(u"absent"), nullptr);
    // The row takes itself out of the form's list and destroys the memo with it, so the pointers
    // row and memo must not be dereferenced from here on.
    delete row;
    EXPECT_TRUE(form.Children().empty());
    EXPECT_EQ(form.FindControl(u"memo"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Application: forms, message boxes, clicks and the error report
// ---------------------------------------------------------------------------------------------
struct ButtonForm : TForm {
    // This initialiser runs after the TForm part is built, so there is a complete parent to attach
    // the button to. The form then owns the button, and nothing deletes it here.
    TButton* Button = NewControl<TButton>(this, u"Button", TAlignLayout::Top, 0, 0, 10, 10);
};

TEST(Application, FirstFormIsTheMainOneAndReferencesAreClearedWithTheForms) {
    THeadlessPlatform platform;
    // Both pointers stand outside the inner scope because the application refers to them until its
    // end, when it sets them to null.
    ButtonForm* first = nullptr;
    TForm* second = nullptr;
    {
        TApplication app(platform);
        EXPECT_EQ(Application(), &app);
        app.Initialize();
        app.CreateForm(first);
        app.CreateForm(second);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(app.MainForm(), first);
        EXPECT_FALSE(first->Visible());
        EXPECT_FALSE(second->Visible());
        app.Run(); // headless: shows the main form and returns
        EXPECT_TRUE(first->Visible());
        EXPECT_FALSE(second->Visible());
    }
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Application(), nullptr);
}

TEST(Application, MessagesAndErrorsAreRecordedInOrderAndHeardAsTheyHappen) {
    // The listener refers to this list, so it is declared before the platform and outlives it.
    std::vector<Event> heard;
    THeadlessPlatform platform([&heard](const Event& e) { heard.push_back(e); });
    // The reference outlives the application, which clears it when it destroys the form.
    ButtonForm* form = nullptr;
    TApplication app(platform);
    app.CreateForm(form);
    // The exception comes after both messages and must not leave Click(): with an application
    // present it becomes an Error event, third in order.
    form->Button->SetOnClick([](TControl*) {
        ShowMessage(u"one");
        ShowMessage(u"二");
        throw rtl::EConvertError(u"'x' is not a valid integer value");
    });
    form->Button->Click();

    const std::vector<Event> expected = {
        {Kind::Message, u"one"}, {Kind::Message, u"二"}, {Kind::Error, u"'x' is not a valid integer value"}};
    EXPECT_EQ(platform.Events(), expected);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(platform.Messages(), (std::vector<String>{u"one", u"二"}));
}

TEST(Application, EveryKindOfExceptionReachesTheErrorReport) {
    THeadlessPlatform platform;
    // The reference outlives the application, which clears it when it destroys the form.
    ButtonForm* form = nullptr;
    TApplication app(platform);
    app.CreateForm(form);
    struct Case {
        std::function<void()> Throw;
        String Shown;
    };
    // A library exception shows its own message, a standard one its what() read as UTF-8, so the
    // bytes E5 BC A0 appear as 张. A thrown int carries no text and gets a fixed one.
    const Case cases[] = {
        {[] { throw rtl::EInvalidCast(u"Invalid class typecast"); }, u"Invalid class typecast"},
        {[] { throw std::runtime_error("bad \xE5\xBC\xA0"); }, u"bad 张"},
        {[] { throw 42; }, u"Unknown exception"},
    };
    for (const Case& c : cases) {
        // Events pile up from click to click, so without this the second row would also see the
        // first row's error.
        platform.ClearEvents();
        form->Button->SetOnClick([&c](TControl*) { c.Throw(); });
        form->Button->Click();
        EXPECT_EQ(platform.Events(), (std::vector<Event>{{Kind::Error, c.Shown}}));
    }
}

TEST(Button, ADisabledButtonDoesNothingAndTheSenderIsTheButton) {
    THeadlessPlatform platform;
    // The reference outlives the application, which clears it when it destroys the form.
    ButtonForm* form = nullptr;
    TApplication app(platform);
    app.CreateForm(form);
    int clicks = 0;
    TControl* sender = nullptr;
    form->Button->SetOnClick([&](TControl* s) {
        ++clicks;
        sender = s;
    });
    form->Button->SetEnabled(false);
    form->Button->Click();
    EXPECT_EQ(clicks, 0);
    form->Button->SetEnabled(true);
    form->Button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, form->Button);
}

TEST(Button, WithoutAnApplicationTheExceptionIsNotSwallowed) {
    TButton button;
    button.SetOnClick([](TControl*) { throw rtl::EConvertError(u"no report"); });
    // The outcome depends on no TApplication being alive at this point: with one, Click() would
    // report the exception and return.
    EXPECT_THROW(button.Click(), rtl::EConvertError);
}

// ---------------------------------------------------------------------------------------------
// String grid
// ---------------------------------------------------------------------------------------------
TEST(StringGrid, ColumnsByIndexHeadersRowsAndCells) {
    TStringGrid grid;
    grid.AddColumn(u"C1", 57);
    grid.AddColumn(u"C2");
    EXPECT_EQ(grid.ColumnCount(), 2);
    ASSERT_NE(grid.Columns(1), nullptr);
    EXPECT_EQ(grid.Columns(1)->Width(), TStringGrid::DefaultColumnWidth);
    EXPECT_EQ(grid.Columns(2), nullptr);
    EXPECT_EQ(grid.Columns(-1), nullptr);
    grid.Columns(0)->SetHeader(u"序号");
    EXPECT_EQ(grid.Columns(0)->Header(), u"序号");

    grid.SetRowCount(2);
    grid.SetCells(0, 0, u"a");
    grid.SetCells(1, 1, u"d");
    // The arguments are column, then row. A write outside the grid is ignored and a read there
    // gives empty text, so callers get no error from either.
    grid.SetCells(2, 0, u"beyond the columns");
    grid.SetCells(0, 2, u"beyond the rows");
    EXPECT_EQ(grid.Cells(0, 0), u"a");
    EXPECT_EQ(grid.Cells(1, 1), u"d");
    EXPECT_EQ(grid.Cells(1, 0), u"");
    EXPECT_EQ(grid.Cells(2, 0), u"");
    EXPECT_EQ(grid.Cells(0, 2), u"");

    // A new column keeps the cells; fewer rows drop theirs, and rows added again start empty.
    grid.AddColumn(u"C3");
    EXPECT_EQ(grid.Cells(1, 1), u"d");
    EXPECT_EQ(grid.Cells(2, 1), u"");
    grid.SetRowCount(1);
    // Row 1 must come back empty; if shrinking only lowered the count, the "d" would reappear.
    grid.SetRowCount(2);
    EXPECT_EQ(grid.Cells(0, 0), u"a");
    EXPECT_EQ(grid.Cells(1, 1), u"");
}

// Every cell of the grid, row by row, each row's cells joined by '|'.
std::vector<String> AllCells(const TStringGrid& grid) {
    std::vector<String> rows;
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        String line;
        for (int32_t c = 0; c < grid.ColumnCount(); ++c) line += (c > 0 ? u"|" : u"") + grid.Cells(c, r);
        rows.push_back(line);
    }
    return rows;
}

TEST(StringGrid, CellsGivenAtOnceReplaceEveryRowAndCell) {
    struct Case {
        const char* what;
        int32_t rows, columns;
        std::vector<String> cells;
        std::vector<String> shown;
    };
    // The cells are laid out by the width given, not by the grid's. With five columns, row 1
    // starts at index 5, and the fifth cell of each row has no column to go to. A narrower table
    // leaves the remaining columns empty.
    const Case cases[] = {
        {"narrower and shorter: nothing of the earlier table stays", 1, 2, {u"x", u"y"}, {u"x|y||"}},
        {"as wide as the grid",
         2,
         4,
         {u"1", u"2", u"3", u"4", u"5", u"", u"7", u"8"},
         {u"1|2|3|4", u"5||7|8"}},
        {"wider than the grid: the extra cells are dropped",
         2,
         5,
         {u"1", u"2", u"3", u"4", u"no", u"5", u"6", u"7", u"8", u"no"},
         {u"1|2|3|4", u"5|6|7|8"}},
        {"no rows", 0, 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStringGrid grid;
        for (const char16_t* name : {u"A", u"B", u"C", u"D"}) grid.AddColumn(name);
        grid.SetRowCount(3);
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t col = 0; col < 4; ++col) grid.SetCells(col, r, u"old");
        grid.AssignCells(c.rows, c.columns, std::vector<String>(c.cells));
        EXPECT_EQ(grid.RowCount(), c.rows);
        EXPECT_EQ(AllCells(grid), c.shown);
    }
}

TEST(StringGrid, CellsGivenAtOnceStayAGridLikeAnyOther) {
    struct CountingPeer : TControlPeer {
        int changed = 0, cells = 0, replaced = 0;
        void Changed() override { ++changed; }
        void CellChanged(int32_t, int32_t) override { ++cells; }
        void CellsReplaced() override { ++replaced; }
    };
    TStringGrid grid;
    for (const char16_t* name : {u"A", u"B", u"C"}) grid.AddColumn(name);
    auto owned = std::make_unique<CountingPeer>();
    // The grid takes ownership of the peer below; this reference stays valid as long as the grid
    // keeps it.
    CountingPeer& peer = *owned;
    grid.SetPeer(std::move(owned));
    peer.changed = 0;

    grid.AssignCells(2, 1, {u"a", u"b"});
    EXPECT_EQ(peer.replaced, 1);
    EXPECT_EQ(peer.changed + peer.cells, 0);
    // A cell beyond the columns given, a new column, more rows: the cells given stay in place.
    grid.SetCells(2, 1, u"c");
    grid.AddColumn(u"D");
    grid.SetCells(3, 0, u"d");
    grid.SetRowCount(3);
    EXPECT_EQ(AllCells(grid), (std::vector<String>{u"a|||d", u"b||c|", u"|||"}));
    // Only the two SetCells calls report a cell; adding a column or rows does not.
    EXPECT_EQ(peer.cells, 2);

    // Cells that are not Rows * Columns are refused, and the grid stays as it was.
    EXPECT_THROW(grid.AssignCells(2, 2, {u"x", u"y", u"z"}), std::invalid_argument);
    // -1 times 0 equals the size of the empty list, so comparing the product alone would let this
    // through; a negative count has to be refused separately.
    EXPECT_THROW(grid.AssignCells(-1, 0, {}), std::invalid_argument);
    EXPECT_EQ(AllCells(grid), (std::vector<String>{u"a|||d", u"b||c|", u"|||"}));
    EXPECT_EQ(peer.replaced, 1);
}

} // namespace
