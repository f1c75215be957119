// The control models: state, ownership of children, alignment, and the calls to the peer.
#include "ui/Controls.h"

#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "ui/Application.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <stdexcept>

namespace ui {

// An event handler runs as a click does: an exception that leaves it goes to the application's
// error report (the window's event loop cannot carry one).
void RunHandler(const std::function<void()>& Handler) {
    // An empty handler counts as nothing to do, so callers pass their handler on without testing
    // it.
    if (!Handler) return;
    try {
        Handler();
    } catch (...) {
        // HandleException rethrows the current exception to read it, so it has to be called from
        // inside this catch block.
        if (TApplication* app = Application()) {
            app->HandleException();
        } else {
            throw;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TControl
// ---------------------------------------------------------------------------------------------
TControl::TControl(TControl* Parent) : FParent(Parent) {
    // The parent keeps a plain pointer and deletes it in its destructor, so a control given a
    // parent must be allocated with new.
    if (FParent != nullptr) FParent->FChildren.push_back(this);
}

TControl::~TControl() {
    // Children first, while this control's peer still stands: a back end's child widgets live
    // inside the parent's.
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
        (*it)->FParent = nullptr;
        // The child's FParent is cleared first; otherwise its destructor would erase it from
        // FChildren while this loop is still walking that vector.
        delete *it;
    }
    FChildren.clear();
    FPeer.reset();
    if (FParent != nullptr) {
        auto& siblings = FParent->FChildren;
        // A control deleted before its parent takes itself off the parent's list, so the parent
        // does not delete it a second time.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// Searches depth first, the control itself before its children and the children in order of
// creation. Where names repeat, the first one met in that order is returned.
TControl* TControl::FindControl(StringView Name) const noexcept {
    if (FName == Name) return const_cast<TControl*>(this);
    for (TControl* child : FChildren)
        if (TControl* found = child->FindControl(Name)) return found;
    return nullptr;
}

void TControl::SetAlign(TAlignLayout Value) {
    FAlign = Value;
    ParentRealign();
}

void TControl::SetMargins(const TMargins& Value) {
    FMargins = Value;
    ParentRealign();
}

void TControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    // The new size must be stored before the parent realigns, because Realign reads a Top or
    // Bottom child's height and a Left or Right child's width from its bounds. A negative size
    // becomes 0.
    PlaceAt(TBounds{Left, Top, std::max(Width, 0), std::max(Height, 0)});
    ParentRealign();
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    Changed();
    // Realign skips hidden children, so showing or hiding one gives its space to its siblings or
    // takes it back.
    ParentRealign();
}

void TControl::SetEnabled(bool Value) {
    FEnabled = Value;
    Changed();
}

void TControl::SetHint(StringView Value) {
    FHint = String(Value);
    Changed();
}

void TControl::SetFontSize(int32_t Value) {
    FFontSize = Value;
    Changed();
}

void TControl::SetPeer(std::unique_ptr<TControlPeer> Peer) {
    FPeer = std::move(Peer);
    // A peer attached late gets one Changed at once, so it starts from the model's present state
    // and not only from the next change.
    if (FPeer) FPeer->Changed();
}

void TControl::Changed() {
    if (FPeer) FPeer->Changed();
}

void TControl::PlaceAt(const TBounds& b) {
    // Unchanged bounds end the work here, so a realign goes down only into the parts of the tree
    // whose size really changed.
    if (b == FBounds) return;
    const bool resized = b.Width != FBounds.Width || b.Height != FBounds.Height;
    FBounds = b;
    Changed();
    // Children are placed in this control's own coordinates, so a move without a new size leaves
    // them where they belong.
    if (resized) Realign();
}

void TControl::ParentRealign() {
    if (FParent != nullptr) FParent->Realign();
}

void TControl::Realign() {
    // The rectangle not yet taken, in this control's coordinates.
    int32_t left = 0, top = 0, right = FBounds.Width, bottom = FBounds.Height;
    // Where the margins ask for more than is left, the size becomes 0: 8 units left with margins
    // of 5 on both sides would give -2.
    auto place = [](TControl* c, int32_t l, int32_t t, int32_t w, int32_t h) {
        c->PlaceAt(TBounds{l, t, std::max(w, 0), std::max(h, 0)});
    };
    // Example for a parent of 200 by 100: a Top child of height 20 with margins of 5 all round
    // goes to (5, 5), 190 wide, and top becomes 5 + 20 + 5 = 30. A Left child of width 50 without
    // margins then goes to (0, 30), 70 high, and left becomes 50. A Client child without margins
    // gets (50, 30), 150 by 70.
    for (TControl* c : FChildren) {
        if (!c->FVisible) continue;
        const TMargins& m = c->FMargins;
        const int32_t h = c->FBounds.Height;
        if (c->FAlign == TAlignLayout::Top) {
            place(c, left + m.Left, top + m.Top, right - left - m.Left - m.Right, h);
            top += m.Top + h + m.Bottom;
        } else if (c->FAlign == TAlignLayout::Bottom) {
            place(c, left + m.Left, bottom - m.Bottom - h, right - left - m.Left - m.Right, h);
            bottom -= m.Top + h + m.Bottom;
        }
    }
    // This pass starts after the first has settled top and bottom, so a Left child created before
    // a Top one still begins below it.
    for (TControl* c : FChildren) {
        if (!c->FVisible) continue;
        const TMargins& m = c->FMargins;
        const int32_t w = c->FBounds.Width;
        if (c->FAlign == TAlignLayout::Left) {
            place(c, left + m.Left, top + m.Top, w, bottom - top - m.Top - m.Bottom);
            left += m.Left + w + m.Right;
        } else if (c->FAlign == TAlignLayout::Right) {
            place(c, right - m.Right - w, top + m.Top, w, bottom - top - m.Top - m.Bottom);
            right -= m.Left + w + m.Right;
        }
    }
    // The free rectangle is not reduced here, so several visible Client children all lie over the
    // same area; show one at a time to switch between them.
    for (TControl* c : FChildren) {
        if (!c->FVisible || c->FAlign != TAlignLayout::Client) continue;
        const TMargins& m = c->FMargins;
        place(c, left + m.Left, top + m.Top, right - left - m.Left - m.Right,
              bottom - top - m.Top - m.Bottom);
    }
}

// ---------------------------------------------------------------------------------------------
// Text controls
// ---------------------------------------------------------------------------------------------
void TTextLabel::SetText(StringView Value) {
    FText = String(Value);
    Changed();
}

void TTextLabel::SetTextAlign(TTextAlign Value) {
    FTextAlign = Value;
    Changed();
}

void TMemoLines::Add(StringView Entry) {
    String& text = FMemo.FText;
    // The flag is tested and not the text, because a memo holding one empty line also has empty
    // text: Add of "" and then of "a" gives a line feed followed by "a".
    if (FMemo.FHasLines) text += u'\n';
    text += Entry;
    FMemo.FHasLines = true;
    FMemo.Changed();
}

void TMemoLines::Clear() { FMemo.SetText(StringView()); }

void TMemo::SetText(StringView Value) {
    FText = String(Value);
    // Setting an empty text means no line at all, so the next TMemoLines::Add starts without a
    // line feed. Clear relies on this.
    FHasLines = !FText.empty();
    Changed();
}

void TMemo::SetWordWrap(bool Value) {
    FWordWrap = Value;
    Changed();
}

void TMemo::SetCaretPosition(int32_t Index) {
    const auto length = static_cast<int64_t>(FText.size());
    // The clamp is done in 64 bits so that a length beyond INT32_MAX is limited before the cast.
    // In a text of 5 units, index 10 becomes 5 and index -3 becomes 0.
    FCaretPosition =
        static_cast<int32_t>(std::clamp<int64_t>(Index, 0, std::min<int64_t>(length, INT32_MAX)));
    // Counted before Changed is called, so a peer that reads the model back sees the new placement
    // even when the index is the same as before.
    ++FCaretPlacements;
    // The cursor is the selection's start too (a selection of nothing).
    FSelStart = FCaretPosition;
    FSelLength = 0;
    Changed();
}

void TMemo::UserEdited(StringView Value) {
    FText = String(Value);
    FHasLines = !FText.empty();
    RunHandler(FOnChange);
}

void TMemo::SetSelection(int32_t Start, int32_t Length) {
    const auto size = static_cast<int32_t>(std::min<size_t>(FText.size(), INT32_MAX));
    FSelStart = std::clamp(Start, 0, size);
    // The start is clamped first and the length then limited to what follows it: in a text of 10
    // units, start 8 with length 5 selects 2 units. A negative length becomes 0.
    FSelLength = std::clamp(Length, 0, size - FSelStart);
    Changed();
}

void TMemo::UserSelected(int32_t Start, int32_t Length) {
    // The values are stored as the back end reports them, and FCaretPosition keeps the program's
    // own last placement.
    FSelStart = Start;
    FSelLength = Length;
    RunHandler(FOnSelect);
}

void TMemo::SetMark(int32_t Start, int32_t Length) {
    FMarkStart = Start;
    FMarkLength = Length;
    Changed();
}

void TMemo::SetReadOnly(bool Value) {
    FReadOnly = Value;
    Changed();
}

void TMemo::DropFiles(const std::vector<String>& Paths) {
    // RunHandler takes a handler without arguments, so the paths are bound in a lambda; the
    // reference holds because the handler runs before this returns. FOnDropFiles is tested first
    // since the lambda itself is never empty.
    if (FOnDropFiles) RunHandler([&] { FOnDropFiles(Paths); });
}

void TMemo::AddMenuItem(TMenuItem Item) {
    FMenuItems.push_back(std::move(Item));
    Changed();
}

bool TMemo::ClickMenuItem(StringView Caption) {
    for (const TMenuItem& item : FMenuItems)
        if (item.Caption == Caption) {
            // With equal captions the first entry added is the one that runs. The result is true
            // even when the handler failed and its exception went to the error report.
            RunHandler(item.OnClick);
            return true;
        }
    return false;
}

void TEdit::UserEdited(StringView Value) {
    FText = String(Value);
    RunHandler(FOnChange);
}

// Goes through the text line by line, but builds a second string only from the first overlong line
// on; a text without one is returned as it is. CR and LF each end a line here, so a CR LF pair
// counts as a line end plus an empty line, and both units are copied unchanged.
String TMemo::DisplayText(bool* Cut) const {
    bool cut = false;
    String shown;
    size_t start = 0;
    const size_t n = FText.size();
    // start may equal n: that is the empty line after a final line break, or an empty text. The
    // break at end == n is what ends the loop.
    while (start <= n) {
        size_t end = start;
        while (end < n && FText[end] != u'\n' && FText[end] != u'\r') ++end;
        const size_t length = end - start;
        if (length <= kShownLineUnits) {
            if (cut) shown.append(FText, start, length);
        } else {
            // The first overlong line: everything before it, line breaks included, is copied in
            // one go, and from here on each line is appended.
            if (!cut) shown.assign(FText, 0, start);
            cut = true;
            // The line is longer than kShownLineUnits, so the unit tested below exists. If the
            // unit at offset 19999 is the first half of a pair, keep drops to 19999, and the note
            // gives that number.
            size_t keep = kShownLineUnits;
            // Never half a surrogate pair.
            if (FText[start + keep - 1] >= 0xD800 && FText[start + keep - 1] <= 0xDBFF) --keep;
            shown.append(FText, start, keep);
            shown +=
                rtl::Format(SLineShownInPart, {rtl::IntToStr(int64_t(length)), rtl::IntToStr(int64_t(keep))});
        }
        if (end == n) break;
        if (cut) shown += FText[end];
        start = end + 1;
    }
    if (Cut != nullptr) *Cut = cut;
    return cut ? shown : FText;
}

void TEdit::SetText(StringView Value) {
    FText = String(Value);
    Changed();
}

void TEdit::SetTextPrompt(StringView Value) {
    FTextPrompt = String(Value);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TButton
// ---------------------------------------------------------------------------------------------
void TButton::SetText(StringView Value) {
    FText = String(Value);
    Changed();
}

void TButton::SetStyleLookup(StringView Value) {
    FStyleLookup = String(Value);
    Changed();
}

void TButton::SetShortCut(StringView Value) {
    FShortCut = String(Value);
    Changed();
}

void TButton::Click() {
    // Enabled reads this button's own flag; a disabled parent does not stop the click.
    if (!Enabled() || !FOnClick) return;
    try {
        FOnClick(this);
    } catch (...) {
        // Nothing may leave a click: the window's event loop cannot carry an exception.
        if (TApplication* app = Application()) {
            app->HandleException();
        } else {
            throw;
        }
    }
}

void TCodeView::SetCode(StringView Text, std::vector<int32_t> MarkedLines) {
    FText = String(Text);
    FMarkedLines = std::move(MarkedLines);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TStringGrid
// ---------------------------------------------------------------------------------------------
void TStringColumn::SetHeader(StringView Value) {
    FHeader = String(Value);
    FGrid.ColumnChanged();
}

void TStringColumn::SetWidth(int32_t Value) {
    FWidth = Value;
    FGrid.ColumnChanged();
}

TStringGrid::~TStringGrid() = default;

TStringColumn* TStringGrid::AddColumn(StringView Name, int32_t Width) {
    // The new column's cells read empty until one is written (see FStride).
    FColumns.push_back(std::unique_ptr<TStringColumn>(new TStringColumn(*this, String(Name), Width)));
    Changed();
    // The column is held through a unique_ptr, so this pointer stays valid when later columns make
    // FColumns grow.
    return FColumns.back().get();
}

TStringColumn* TStringGrid::Columns(int32_t Index) const noexcept {
    if (Index < 0 || Index >= ColumnCount()) return nullptr;
    return FColumns[static_cast<size_t>(Index)].get();
}

void TStringGrid::SetRowCount(int32_t Value) {
    FRowCount = std::max(Value, 0);
    // Rows lie one after the other, so with the stride unchanged a resize at the end keeps every
    // remaining cell in place: with a stride of 3, going from 2 rows to 4 takes 6 cells to 12 and
    // leaves the first 6 alone.
    FCells.resize(static_cast<size_t>(FRowCount) * FStride);
    Changed();
}

void TStringGrid::SetStride(int32_t Value) {
    // A new stride moves the cells of every row but the first, so they are laid out in a fresh
    // vector: going from 2 to 3, row 1 column 0 moves from index 2 to index 3. A smaller stride
    // drops the columns from Value on.
    std::vector<String> cells(static_cast<size_t>(FRowCount) * Value);
    const int32_t kept = std::min(FStride, Value);
    for (int32_t r = 0; r < FRowCount; ++r)
        for (int32_t c = 0; c < kept; ++c)
            cells[static_cast<size_t>(r) * Value + c] =
                std::move(FCells[static_cast<size_t>(r) * FStride + c]);
    FCells = std::move(cells);
    FStride = Value;
}

void TStringGrid::SetRowHeight(int32_t Value) {
    FRowHeight = Value;
    Changed();
}

const String& TStringGrid::Cells(int32_t Col, int32_t Row) const noexcept {
    // A lasting empty string, since the function returns a reference. It also serves columns that
    // exist but lie beyond FStride, where no cell is stored.
    static const String empty;
    if (Col < 0 || Col >= FStride || Row < 0 || Row >= FRowCount) return empty;
    return FCells[static_cast<size_t>(Row) * FStride + Col];
}

void TStringGrid::SetCells(int32_t Col, int32_t Row, StringView Value) {
    if (Col < 0 || Col >= ColumnCount() || Row < 0 || Row >= FRowCount) return;
    // Widening lays out the whole grid again. Filling columns 0, 1 and 2 of a fresh grid in that
    // order does so three times, writing column 2 first does it once; AssignCells avoids it for
    // whole tables.
    if (Col >= FStride) SetStride(Col + 1);
    FCells[static_cast<size_t>(Row) * FStride + Col] = String(Value);
    if (TControlPeer* peer = Peer()) peer->CellChanged(Col, Row);
}

void TStringGrid::AssignCells(int32_t Rows, int32_t Columns, std::vector<String>&& Cells) {
    // Negative counts are refused before the casts, which would turn them into huge sizes. The
    // test comes before the move, so on failure the caller's vector is untouched too.
    if (Rows < 0 || Columns < 0 || Cells.size() != static_cast<size_t>(Rows) * static_cast<size_t>(Columns))
        throw std::invalid_argument("TStringGrid::AssignCells: the cells are not Rows * Columns");
    FCells = std::move(Cells);
    FRowCount = Rows;
    FStride = Columns;
    // Keeps FStride within the column count, so Cells has nothing to return for a column that does
    // not exist. The three fields must be set first, because SetStride reads them as the old
    // layout.
    if (FStride > ColumnCount()) SetStride(ColumnCount());
    if (TControlPeer* peer = Peer()) peer->CellsReplaced();
}

// ---------------------------------------------------------------------------------------------
// TForm
// ---------------------------------------------------------------------------------------------
TForm::TForm() { SetVisible(false); }

TForm::~TForm() = default;

void TForm::SetCaption(StringView Value) {
    FCaption = String(Value);
    Changed();
}

void TForm::SetClientSize(int32_t Width, int32_t Height) {
    SetBounds(Bounds().Left, Bounds().Top, Width, Height);
}

void TForm::SetPosition(TFormPosition Value) {
    FPosition = Value;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Labels, lists, progress, trees, timers
// ---------------------------------------------------------------------------------------------
void TTextLabel::Click() { RunHandler(FOnClick); }

void TComboBox::SetItems(std::vector<String> Value) {
    FItems = std::move(Value);
    // The choice is kept by position, not by text: index 2 survives when the new list has at least
    // three entries, whatever the third one now says. OnChange does not run.
    if (FItemIndex >= static_cast<int32_t>(FItems.size())) FItemIndex = -1;
    Changed();
}

void TComboBox::SetItemIndex(int32_t Value) {
    // FItemIndex is -1 or a valid index after every change, which is why Text can index FItems
    // without a check of its own.
    FItemIndex = Value >= 0 && Value < static_cast<int32_t>(FItems.size()) ? Value : -1;
    Changed();
}

String TComboBox::Text() const {
    return FItemIndex >= 0 ? FItems[static_cast<size_t>(FItemIndex)] : String();
}

void TComboBox::UserChose(int32_t Index) {
    // An index outside the list is ignored and the present choice stays, whereas SetItemIndex
    // would clear it.
    if (Index < 0 || Index >= static_cast<int32_t>(FItems.size())) return;
    FItemIndex = Index;
    RunHandler(FOnChange);
}

void TProgressBar::SetProgress(int64_t Position, int64_t Max) {
    // The maximum is settled first because std::clamp needs an upper bound not below the lower
    // one. With Max 0 the position is 0 as well.
    FMax = std::max<int64_t>(Max, 0);
    FPosition = std::clamp<int64_t>(Position, 0, FMax);
    Changed();
}

void TProgressBar::SetText(StringView Value) {
    FText = String(Value);
    Changed();
}

void TTreeView::SetSource(TTreeSource* Value) {
    FSource = Value;
    ++FSourceVersion;
    // Node handles belong to the source that gave them, so the selection and any expand request
    // are dropped before the peer looks at the new source.
    FSelected = nullptr;
    FExpand.clear();
    Changed();
}

void TTreeView::SetColumnWidths(std::vector<int32_t> Value) {
    FColumnWidths = std::move(Value);
    Changed();
}

void TTreeView::Select(TTreeNode Node) {
    FSelected = Node;
    Changed();
}

void TTreeView::UserSelected(TTreeNode Node) {
    // A back end that reports back the node just set by Select ends here, so a selection made by
    // the program does not run OnSelect.
    if (Node == FSelected) return;
    FSelected = Node;
    RunHandler(FOnSelect);
}

void TTreeView::Expand(TTreeNode Node) {
    // The request exists only while Changed runs: the peer must read ExpandRequests during that
    // call. Without a peer the request has no effect.
    FExpand.push_back(Node);
    Changed();
    FExpand.clear();
}

// Stopping here keeps the platform from firing a timer that no longer exists.
TTimer::~TTimer() { Stop(); }

void TTimer::Restart() {
    FRunning = true;
    // This is called for a running timer too: the platform counts from the last StartTimer, so
    // each Restart puts the handler off by a full interval.
    if (TApplication* app = Application()) app->Platform().StartTimer(*this);
}

void TTimer::Stop() {
    if (!FRunning) return;
    FRunning = false;
    if (TApplication* app = Application()) app->Platform().StopTimer(*this);
}

void TTimer::Fire() {
    // A Fire that arrives after Stop is ignored.
    if (!FRunning) return;
    // Cleared before the handler runs, so a handler that calls Restart leaves the timer running
    // for another round.
    FRunning = false;
    RunHandler(FOnTimer);
}
// The table a back end in a module calls
// ---------------------------------------------------------------------------------------------
namespace {

// A class derived from one of these reports the kind of its base, and a TLayout reports Other. A
// new control class needs an enumerator and a test here, or the back end sees it as Other.
TControlKind KindOf(const TControl& Control) {
    if (dynamic_cast<const TForm*>(&Control) != nullptr) return TControlKind::Form;
    if (dynamic_cast<const TTextLabel*>(&Control) != nullptr) return TControlKind::TextLabel;
    if (dynamic_cast<const TMemo*>(&Control) != nullptr) return TControlKind::Memo;
    if (dynamic_cast<const TEdit*>(&Control) != nullptr) return TControlKind::Edit;
    if (dynamic_cast<const TButton*>(&Control) != nullptr) return TControlKind::Button;
    if (dynamic_cast<const TStringGrid*>(&Control) != nullptr) return TControlKind::StringGrid;
    if (dynamic_cast<const TCodeView*>(&Control) != nullptr) return TControlKind::CodeView;
    if (dynamic_cast<const TComboBox*>(&Control) != nullptr) return TControlKind::ComboBox;
    if (dynamic_cast<const TProgressBar*>(&Control) != nullptr) return TControlKind::ProgressBar;
    if (dynamic_cast<const TTreeView*>(&Control) != nullptr) return TControlKind::TreeView;
    return TControlKind::Other;
}

// The entries are matched by position, so their order must follow the fields of TControlServices.
// The lambdas capture nothing, which lets them become plain function pointers; the one for Cells
// names its return type because it would otherwise return a copy.
constexpr TControlServices kControlServices{
    KindOf,
    [](TControl& Control, std::unique_ptr<TControlPeer> Peer) { Control.SetPeer(std::move(Peer)); },
    [](TControl& Control, bool Value) { Control.SetVisible(Value); },
    [](TForm& Form, int32_t Width, int32_t Height) { Form.SetClientSize(Width, Height); },
    [](TMemo& Memo, StringView Value) { Memo.UserEdited(Value); },
    [](TButton& Button) { Button.Click(); },
    [](const TStringGrid& Grid, int32_t Index) { return Grid.Columns(Index); },
    [](const TStringGrid& Grid, int32_t Col, int32_t Row) -> const String& { return Grid.Cells(Col, Row); },
    [] { return Application(); },
    [](TEdit& Edit, StringView Value) { Edit.UserEdited(Value); },
    [](TMemo& Memo, int32_t Start, int32_t Length) { Memo.UserSelected(Start, Length); },
    [](TMemo& Memo, StringView Caption) { return Memo.ClickMenuItem(Caption); },
    [](TMemo& Memo, const std::vector<String>& Paths) { Memo.DropFiles(Paths); },
    [](TTextLabel& Label) { Label.Click(); },
    [](TComboBox& Combo, int32_t Index) { Combo.UserChose(Index); },
    [](TTreeView& Tree, TTreeNode Node) { Tree.UserSelected(Node); },
    [](TTimer& Timer) { Timer.Fire(); },
    [](const TMemo& Memo, bool* Cut) { return Memo.DisplayText(Cut); },
};

} // namespace

const TControlServices& ControlServices() noexcept { return kControlServices; }

} // namespace ui
