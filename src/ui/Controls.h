// The controls the screens are written against: a model of each control that holds its state,
// and an optional peer through which a back end (the Qt window) shows it.
//
// The model is the truth. A memo keeps its text exactly as written; the peer only shows it, and
// hands back what the user types. That is what lets every click run headless with the same
// results as in the window.
#pragma once

#include "rtl/Strings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

using rtl::String;
using rtl::StringView;

// How a control takes its place in its parent (see TControl::Realign).
enum class TAlignLayout : uint8_t { None, Top, Bottom, Left, Right, Client };
enum class TTextAlign : uint8_t { Leading, Center, Trailing };

struct TMargins {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TBounds {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TBounds&) const = default;
};

class TControl;

// A back end's view of one control. The model calls Changed after any change of the control's
// state; the peer reads the model back and shows it.
class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    virtual void Changed() = 0;
    // One cell of a string grid was written (so a large grid is not shown again whole).
    virtual void CellChanged(int32_t /*Col*/, int32_t /*Row*/) {}
};

// ---------------------------------------------------------------------------------------------
// TControl: a rectangle in its parent, placed by its alignment; owns its children.
// ---------------------------------------------------------------------------------------------
class TControl {
public:
    // Parent, when given, adopts the control as its last child.
    explicit TControl(TControl* Parent = nullptr);
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    const String& Name() const noexcept { return FName; }
    void SetName(StringView Value) { FName = String(Value); }
    TControl* Parent() const noexcept { return FParent; }
    const std::vector<TControl*>& Children() const noexcept { return FChildren; }
    // The control named Name in this control's tree (itself included), or absent.
    TControl* FindControl(StringView Name) const noexcept;

    TAlignLayout Align() const noexcept { return FAlign; }
    void SetAlign(TAlignLayout Value);
    const TMargins& Margins() const noexcept { return FMargins; }
    void SetMargins(const TMargins& Value);
    // Position in the parent and size. Alignment overrides what it governs at the next realign.
    const TBounds& Bounds() const noexcept { return FBounds; }
    void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
    void SetWidth(int32_t Value) { SetBounds(FBounds.Left, FBounds.Top, Value, FBounds.Height); }
    void SetHeight(int32_t Value) { SetBounds(FBounds.Left, FBounds.Top, FBounds.Width, Value); }
    int32_t Width() const noexcept { return FBounds.Width; }
    int32_t Height() const noexcept { return FBounds.Height; }

    bool Visible() const noexcept { return FVisible; }
    void SetVisible(bool Value);
    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool Value);
    // The tooltip.
    const String& Hint() const noexcept { return FHint; }
    void SetHint(StringView Value);
    // Font size in pixels; 0 keeps the back end's default.
    int32_t FontSize() const noexcept { return FFontSize; }
    void SetFontSize(int32_t Value);

    // Places the children: first those aligned Top and Bottom, in order, each taking the full
    // width left; then Left and Right, each taking the full height left; then Client ones fill
    // what remains. Margins are kept around each. None keeps the control's own bounds.
    void Realign();

    TControlPeer* Peer() const noexcept { return FPeer.get(); }
    void SetPeer(std::unique_ptr<TControlPeer> Peer);

protected:
    void Changed();

private:
    void PlaceAt(const TBounds& b);
    void ParentRealign();

    String FName;
    TControl* FParent = nullptr;
    std::vector<TControl*> FChildren;
    TAlignLayout FAlign = TAlignLayout::None;
    TMargins FMargins;
    TBounds FBounds;
    bool FVisible = true;
    bool FEnabled = true;
    String FHint;
    int32_t FFontSize = 0;
    std::unique_ptr<TControlPeer> FPeer;
};

// A plain container: a row of buttons, an edit beside a button.
class TLayout : public TControl {
public:
    using TControl::TControl;
};

// A line (or lines) of text that the user does not edit.
class TTextLabel : public TControl {
public:
    using TControl::TControl;
    const String& Text() const noexcept { return FText; }
    void SetText(StringView Value);
    TTextAlign TextAlign() const noexcept { return FTextAlign; }
    void SetTextAlign(TTextAlign Value);

private:
    String FText;
    TTextAlign FTextAlign = TTextAlign::Center;
};

class TMemo;

// A memo's lines: appending an entry and clearing, over the memo's one text.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& Memo) noexcept : FMemo(Memo) {}
    // Joins the text so far and Entry with a line feed (no line feed before the first line);
    // Entry's own line breaks stay as they are.
    void Add(StringView Entry);
    void Clear();

private:
    TMemo& FMemo;
};

// A multi-line text area.
class TMemo : public TControl {
public:
    explicit TMemo(TControl* Parent = nullptr) : TControl(Parent), FLines(*this) {}

    const String& Text() const noexcept { return FText; }
    // The text exactly as given, line breaks of any kind included.
    void SetText(StringView Value);
    TMemoLines* Lines() noexcept { return &FLines; }
    void Clear() { SetText(StringView()); }

    bool WordWrap() const noexcept { return FWordWrap; }
    void SetWordWrap(bool Value);

    // The text cursor as last placed by the program: a UTF-16 index into Text() (a CR LF pair
    // counts as the two units it is). SetCaretPosition moves the cursor there (clamped to the
    // text) and a window scrolls its line into view and gives the memo the focus; where the user
    // moves the cursor afterwards is the window's.
    int32_t CaretPosition() const noexcept { return FCaretPosition; }
    void SetCaretPosition(int32_t Index);
    // Counts the calls of SetCaretPosition, so a back end can tell a new placement from an old.
    uint32_t CaretPlacements() const noexcept { return FCaretPlacements; }

    // For the back end: the user edited the text shown; the model takes it without telling the
    // peer again.
    void UserEdited(StringView Value);

private:
    friend class TMemoLines;
    String FText;
    int32_t FCaretPosition = 0;
    uint32_t FCaretPlacements = 0;
    // False only while the memo has no line at all: an empty first line still counts, so the
    // entry after it starts on a new line.
    bool FHasLines = false;
    bool FWordWrap = false;
    TMemoLines FLines;
};

// A single-line edit with a prompt shown while it is empty.
class TEdit : public TControl {
public:
    using TControl::TControl;
    const String& Text() const noexcept { return FText; }
    void SetText(StringView Value);
    const String& TextPrompt() const noexcept { return FTextPrompt; }
    void SetTextPrompt(StringView Value);
    // For the back end, as TMemo::UserEdited.
    void UserEdited(StringView Value) { FText = String(Value); }

private:
    String FText;
    String FTextPrompt;
};

// A button. Click runs the handler the way a user's click does: nothing while the button is
// disabled, and an exception that leaves the handler goes to the application's error report.
class TButton : public TControl {
public:
    using TNotifyEvent = std::function<void(TControl* Sender)>;
    using TControl::TControl;

    const String& Text() const noexcept { return FText; }
    void SetText(StringView Value);
    // The look asked for ("speedbuttonstyle": flat until pointed at).
    const String& StyleLookup() const noexcept { return FStyleLookup; }
    void SetStyleLookup(StringView Value);
    void SetOnClick(TNotifyEvent Handler) { FOnClick = std::move(Handler); }
    const TNotifyEvent& OnClick() const noexcept { return FOnClick; }
    bool HasOnClick() const noexcept { return static_cast<bool>(FOnClick); }

    void Click();

private:
    String FText;
    String FStyleLookup;
    TNotifyEvent FOnClick;
};

// Program text shown read-only, its syntax coloured by the back end, some of its lines marked (the
// lines that wrote what a click showed).
class TCodeView : public TControl {
public:
    using TControl::TControl;
    const String& Text() const noexcept { return FText; }
    // Line numbers count from 0.
    const std::vector<int32_t>& MarkedLines() const noexcept { return FMarkedLines; }
    void SetCode(StringView Text, std::vector<int32_t> MarkedLines);

private:
    String FText;
    std::vector<int32_t> FMarkedLines;
};

// ---------------------------------------------------------------------------------------------
// TStringGrid: text columns with headers, a row count and the cell texts.
// ---------------------------------------------------------------------------------------------
class TStringGrid;

class TStringColumn {
public:
    const String& Header() const noexcept { return FHeader; }
    void SetHeader(StringView Value);
    int32_t Width() const noexcept { return FWidth; }
    void SetWidth(int32_t Value);
    const String& Name() const noexcept { return FName; }

private:
    friend class TStringGrid;
    TStringColumn(TStringGrid& Grid, String Name, int32_t Width)
        : FGrid(Grid), FName(std::move(Name)), FWidth(Width) {}
    TStringGrid& FGrid;
    String FName;
    String FHeader;
    int32_t FWidth;
};

class TStringGrid : public TControl {
public:
    static constexpr int32_t DefaultColumnWidth = 64;

    using TControl::TControl;
    ~TStringGrid() override;

    // Appends a column; the grid owns it.
    TStringColumn* AddColumn(StringView Name, int32_t Width = DefaultColumnWidth);
    int32_t ColumnCount() const noexcept { return static_cast<int32_t>(FColumns.size()); }
    // The column at Index, or absent beyond the last column.
    TStringColumn* Columns(int32_t Index) const noexcept;

    int32_t RowCount() const noexcept { return FRowCount; }
    // Rows beyond the new count lose their cells; new rows start empty.
    void SetRowCount(int32_t Value);
    int32_t RowHeight() const noexcept { return FRowHeight; }
    void SetRowHeight(int32_t Value);

    // The text of a cell; empty outside the grid.
    const String& Cells(int32_t Col, int32_t Row) const noexcept;
    // A cell outside the columns and rows is neither kept nor shown.
    void SetCells(int32_t Col, int32_t Row, StringView Value);

private:
    friend class TStringColumn;
    void ColumnChanged() { Changed(); }

    std::vector<std::unique_ptr<TStringColumn>> FColumns;
    // Row-major, ColumnCount() cells per row.
    std::vector<String> FCells;
    int32_t FRowCount = 0;
    int32_t FRowHeight = 22;
};

// ---------------------------------------------------------------------------------------------
// TForm: a window. Its bounds are its client area.
// ---------------------------------------------------------------------------------------------
enum class TFormPosition : uint8_t { Default, ScreenCenter };

class TForm : public TControl {
public:
    TForm();
    ~TForm() override;

    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(StringView Value);
    int32_t ClientWidth() const noexcept { return Width(); }
    int32_t ClientHeight() const noexcept { return Height(); }
    void SetClientSize(int32_t Width, int32_t Height);
    TFormPosition Position() const noexcept { return FPosition; }
    void SetPosition(TFormPosition Value);

    // Shows the form without waiting (not modal); showing a shown form changes nothing.
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

private:
    String FCaption;
    TFormPosition FPosition = TFormPosition::Default;
};

// Creates a control of class T in Parent, with its name, alignment and bounds: one line per
// control of a screen's layout.
template <class T>
T* NewControl(TControl* Parent, StringView Name, TAlignLayout Align, int32_t Left, int32_t Top, int32_t Width,
              int32_t Height) {
    auto* c = new T(Parent);
    c->SetName(Name);
    c->SetBounds(Left, Top, Width, Height);
    c->SetAlign(Align);
    return c;
}

// What a back end built into a module (the Qt window) calls on the controls: the program's code
// for them, handed over as one table, since the module takes nothing from the program by name.
// What the controls declare inline in this header the module uses directly.
class TApplication;
enum class TControlKind : uint8_t { Other, Form, TextLabel, Memo, Edit, Button, StringGrid, CodeView };
struct TControlServices {
    TControlKind (*KindOf)(const TControl& Control);
    void (*SetPeer)(TControl& Control, std::unique_ptr<TControlPeer> Peer);
    void (*SetVisible)(TControl& Control, bool Value);
    void (*SetClientSize)(TForm& Form, int32_t Width, int32_t Height);
    void (*MemoEdited)(TMemo& Memo, StringView Value);
    void (*Click)(TButton& Button);
    TStringColumn* (*Columns)(const TStringGrid& Grid, int32_t Index);
    const String& (*Cells)(const TStringGrid& Grid, int32_t Col, int32_t Row);
    TApplication* (*Application)();
};
// The program's table.
const TControlServices& ControlServices() noexcept;

} // namespace ui
