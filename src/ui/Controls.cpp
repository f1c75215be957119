// The control models: state, ownership of children, alignment, and the calls to the peer.
#include "ui/Controls.h"

#include "ui/Application.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace ui {

// ---------------------------------------------------------------------------------------------
// TControl
// ---------------------------------------------------------------------------------------------
TControl::TControl(TControl* Parent) : FParent(Parent) {
    if (FParent != nullptr) FParent->FChildren.push_back(this);
}

TControl::~TControl() {
    // Children first, while this control's peer still stands: a back end's child widgets live
    // inside the parent's.
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
        (*it)->FParent = nullptr;
        delete *it;
    }
    FChildren.clear();
    FPeer.reset();
    if (FParent != nullptr) {
        auto& siblings = FParent->FChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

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
    PlaceAt(TBounds{Left, Top, std::max(Width, 0), std::max(Height, 0)});
    ParentRealign();
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    Changed();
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
    if (FPeer) FPeer->Changed();
}

void TControl::Changed() {
    if (FPeer) FPeer->Changed();
}

void TControl::PlaceAt(const TBounds& b) {
    if (b == FBounds) return;
    const bool resized = b.Width != FBounds.Width || b.Height != FBounds.Height;
    FBounds = b;
    Changed();
    if (resized) Realign();
}

void TControl::ParentRealign() {
    if (FParent != nullptr) FParent->Realign();
}

void TControl::Realign() {
    // The rectangle not yet taken, in this control's coordinates.
    int32_t left = 0, top = 0, right = FBounds.Width, bottom = FBounds.Height;
    auto place = [](TControl* c, int32_t l, int32_t t, int32_t w, int32_t h) {
        c->PlaceAt(TBounds{l, t, std::max(w, 0), std::max(h, 0)});
    };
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
    if (FMemo.FHasLines) text += u'\n';
    text += Entry;
    FMemo.FHasLines = true;
    FMemo.Changed();
}

void TMemoLines::Clear() { FMemo.SetText(StringView()); }

void TMemo::SetText(StringView Value) {
    FText = String(Value);
    FHasLines = !FText.empty();
    Changed();
}

void TMemo::SetWordWrap(bool Value) {
    FWordWrap = Value;
    Changed();
}

void TMemo::SetCaretPosition(int32_t Index) {
    const auto length = static_cast<int64_t>(FText.size());
    FCaretPosition =
        static_cast<int32_t>(std::clamp<int64_t>(Index, 0, std::min<int64_t>(length, INT32_MAX)));
    ++FCaretPlacements;
    Changed();
}

void TMemo::UserEdited(StringView Value) {
    FText = String(Value);
    FHasLines = !FText.empty();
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

void TButton::Click() {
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
    const int32_t oldCount = ColumnCount();
    FColumns.push_back(std::unique_ptr<TStringColumn>(new TStringColumn(*this, String(Name), Width)));
    // Widen every row by one cell.
    std::vector<String> cells(static_cast<size_t>(FRowCount) * (oldCount + 1));
    for (int32_t r = 0; r < FRowCount; ++r)
        for (int32_t c = 0; c < oldCount; ++c)
            cells[static_cast<size_t>(r) * (oldCount + 1) + c] =
                std::move(FCells[static_cast<size_t>(r) * oldCount + c]);
    FCells = std::move(cells);
    Changed();
    return FColumns.back().get();
}

TStringColumn* TStringGrid::Columns(int32_t Index) const noexcept {
    if (Index < 0 || Index >= ColumnCount()) return nullptr;
    return FColumns[static_cast<size_t>(Index)].get();
}

void TStringGrid::SetRowCount(int32_t Value) {
    FRowCount = std::max(Value, 0);
    FCells.resize(static_cast<size_t>(FRowCount) * ColumnCount());
    Changed();
}

void TStringGrid::SetRowHeight(int32_t Value) {
    FRowHeight = Value;
    Changed();
}

const String& TStringGrid::Cells(int32_t Col, int32_t Row) const noexcept {
    static const String empty;
    if (Col < 0 || Col >= ColumnCount() || Row < 0 || Row >= FRowCount) return empty;
    return FCells[static_cast<size_t>(Row) * ColumnCount() + Col];
}

void TStringGrid::SetCells(int32_t Col, int32_t Row, StringView Value) {
    if (Col < 0 || Col >= ColumnCount() || Row < 0 || Row >= FRowCount) return;
    FCells[static_cast<size_t>(Row) * ColumnCount() + Col] = String(Value);
    if (TControlPeer* peer = Peer()) peer->CellChanged(Col, Row);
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
// The table a back end in a module calls
// ---------------------------------------------------------------------------------------------
namespace {

TControlKind KindOf(const TControl& Control) {
    if (dynamic_cast<const TForm*>(&Control) != nullptr) return TControlKind::Form;
    if (dynamic_cast<const TTextLabel*>(&Control) != nullptr) return TControlKind::TextLabel;
    if (dynamic_cast<const TMemo*>(&Control) != nullptr) return TControlKind::Memo;
    if (dynamic_cast<const TEdit*>(&Control) != nullptr) return TControlKind::Edit;
    if (dynamic_cast<const TButton*>(&Control) != nullptr) return TControlKind::Button;
    if (dynamic_cast<const TStringGrid*>(&Control) != nullptr) return TControlKind::StringGrid;
    if (dynamic_cast<const TCodeView*>(&Control) != nullptr) return TControlKind::CodeView;
    return TControlKind::Other;
}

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
};

} // namespace

const TControlServices& ControlServices() noexcept { return kControlServices; }

} // namespace ui
