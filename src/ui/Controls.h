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
#include <optional>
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

// Runs an event handler as a click runs: an exception that leaves it goes to the application's
// error report (without an application it passes on).
void RunHandler(const std::function<void()>& Handler);

// A back end's view of one control. The model calls Changed after any change of the control's
// state; the peer reads the model back and shows it.
class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    virtual void Changed() = 0;
    // One cell of a string grid was written (so a large grid is not shown again whole).
    virtual void CellChanged(int32_t /*Col*/, int32_t /*Row*/) {}
    // Every row and cell of a string grid was replaced at once.
    virtual void CellsReplaced() { Changed(); }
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
    // A label with a click handler can be clicked (a status line that leads somewhere).
    void SetOnClick(std::function<void()> Handler) { FOnClick = std::move(Handler); }
    bool HasOnClick() const noexcept { return static_cast<bool>(FOnClick); }
    void Click();

private:
    String FText;
    TTextAlign FTextAlign = TTextAlign::Center;
    std::function<void()> FOnClick;
};

// An entry a control adds to its context menu, with the key that runs it from anywhere in the
// control's window ("Ctrl+E"; empty for none).
struct TMenuItem {
    String Caption;
    String ShortCut;
    std::function<void()> OnClick;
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

// The note after a line a text area shows in part: the line's length and how much is shown.
inline constexpr const char16_t* SLineShownInPart =
    u" \u2026 [a line of %s characters; the first %s are shown, the text is kept whole]";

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
    // peer again, and OnChange runs.
    void UserEdited(StringView Value);

    // The selection, in code units of Text: its start and length (0 for the bare cursor). Set by
    // code it is shown; the user's moves arrive through UserSelected.
    int32_t SelStart() const noexcept { return FSelStart; }
    int32_t SelLength() const noexcept { return FSelLength; }
    void SetSelection(int32_t Start, int32_t Length);
    // For the back end: the user moved the cursor or the selection; OnSelect runs.
    void UserSelected(int32_t Start, int32_t Length);

    bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool Value);
    // A span of the text shown marked (a failing character); a negative start marks nothing.
    int32_t MarkStart() const noexcept { return FMarkStart; }
    int32_t MarkLength() const noexcept { return FMarkLength; }
    void SetMark(int32_t Start, int32_t Length);

    // Runs after the user changed the text, after the user moved the cursor, and when files
    // are dropped on the memo (their paths).
    void SetOnChange(std::function<void()> Handler) { FOnChange = std::move(Handler); }
    void SetOnSelect(std::function<void()> Handler) { FOnSelect = std::move(Handler); }
    void SetOnDropFiles(std::function<void(const std::vector<String>&)> Handler) {
        FOnDropFiles = std::move(Handler);
    }
    bool AcceptsFiles() const noexcept { return static_cast<bool>(FOnDropFiles); }
    void DropFiles(const std::vector<String>& Paths);

    // Entries added below the context menu's own; their short cuts work while the memo's window
    // is active.
    void AddMenuItem(TMenuItem Item);
    const std::vector<TMenuItem>& MenuItems() const noexcept { return FMenuItems; }
    // Runs the entry of that caption as the menu would; false when there is none.
    bool ClickMenuItem(StringView Caption);

    // The longest line a window lays out whole: a longer one (a 48 MB JSON text is one line) is
    // shown as its first kShownLineUnits units and a note of its length (SLineShownInPart), and
    // the text area is read-only while it shows such a text. Text() stays the whole text.
    static constexpr size_t kShownLineUnits = 20000;
    // The text a window shows, and whether a line of it was cut.
    String DisplayText(bool* Cut = nullptr) const;

private:
    friend class TMemoLines;
    String FText;
    int32_t FSelStart = 0;
    int32_t FSelLength = 0;
    bool FReadOnly = false;
    int32_t FMarkStart = -1;
    int32_t FMarkLength = 0;
    std::function<void()> FOnChange;
    std::function<void()> FOnSelect;
    std::function<void(const std::vector<String>&)> FOnDropFiles;
    std::vector<TMenuItem> FMenuItems;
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
    // For the back end, as TMemo::UserEdited; OnChange runs.
    void UserEdited(StringView Value);
    // Runs after the user changed the text.
    void SetOnChange(std::function<void()> Handler) { FOnChange = std::move(Handler); }

private:
    String FText;
    String FTextPrompt;
    std::function<void()> FOnChange;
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
    // A key that clicks the button while its window is active ("Ctrl+O"); empty for none.
    const String& ShortCut() const noexcept { return FShortCut; }
    void SetShortCut(StringView Value);

    void Click();

private:
    String FText;
    String FStyleLookup;
    String FShortCut;
    TNotifyEvent FOnClick;
};

// A list to choose one entry from.
class TComboBox : public TControl {
public:
    using TControl::TControl;
    const std::vector<String>& Items() const noexcept { return FItems; }
    void SetItems(std::vector<String> Value);
    // The chosen entry, or -1.
    int32_t ItemIndex() const noexcept { return FItemIndex; }
    void SetItemIndex(int32_t Value);
    // The chosen entry's text; empty when none is chosen.
    String Text() const;
    // For the back end: the user chose an entry; OnChange runs.
    void UserChose(int32_t Index);
    void SetOnChange(std::function<void()> Handler) { FOnChange = std::move(Handler); }

private:
    std::vector<String> FItems;
    int32_t FItemIndex = -1;
    std::function<void()> FOnChange;
};

// How far a piece of work has come: Position of Max, and a text on the bar. Max 0 means the
// amount is unknown (the bar shows it is busy).
class TProgressBar : public TControl {
public:
    using TControl::TControl;
    int64_t Max() const noexcept { return FMax; }
    int64_t Position() const noexcept { return FPosition; }
    void SetProgress(int64_t Position, int64_t Max);
    const String& Text() const noexcept { return FText; }
    void SetText(StringView Value);

private:
    int64_t FMax = 100;
    int64_t FPosition = 0;
    String FText;
};

// ---------------------------------------------------------------------------------------------
// TTreeView: a view of a tree that someone else holds. The source answers for the nodes the view
// asks about (rows of an expanded node only), so a huge tree costs only what is shown.
// ---------------------------------------------------------------------------------------------
// A node is an opaque handle of the source's; nullptr is the invisible top above the top rows.
using TTreeNode = const void*;

class TTreeSource {
public:
    virtual ~TTreeSource() = default;
    virtual int32_t ColumnCount() const = 0;
    virtual String Header(int32_t Column) const = 0;
    // The number of rows under Node, without making them.
    virtual int32_t RowCount(TTreeNode Node) = 0;
    // The node of a row under Parent; the source may make the rows of Parent now.
    virtual TTreeNode Row(TTreeNode Parent, int32_t Index) = 0;
    // The node above Node (nullptr for a top row) and Node's index there.
    virtual TTreeNode ParentOf(TTreeNode Node) = 0;
    virtual int32_t IndexOf(TTreeNode Node) = 0;
    virtual String Text(TTreeNode Node, int32_t Column) = 0;
};

class TTreeView : public TControl {
public:
    using TControl::TControl;
    TTreeSource* Source() const noexcept { return FSource; }
    // A new source (or the same one with new contents): the view starts again from its top rows.
    void SetSource(TTreeSource* Value);
    // Counts the calls of SetSource, so a back end knows when to start again.
    uint64_t SourceVersion() const noexcept { return FSourceVersion; }
    // The column widths in pixels, in order; missing ones take the back end's default.
    const std::vector<int32_t>& ColumnWidths() const noexcept { return FColumnWidths; }
    void SetColumnWidths(std::vector<int32_t> Value);

    TTreeNode Selected() const noexcept { return FSelected; }
    // Selects Node and shows it (its ancestors expanded); OnSelect does not run.
    void Select(TTreeNode Node);
    // For the back end: the user selected a node; OnSelect runs.
    void UserSelected(TTreeNode Node);
    void SetOnSelect(std::function<void()> Handler) { FOnSelect = std::move(Handler); }
    // Expands Node in the view (its rows are asked for).
    void Expand(TTreeNode Node);
    const std::vector<TTreeNode>& ExpandRequests() const noexcept { return FExpand; }

private:
    TTreeSource* FSource = nullptr;
    uint64_t FSourceVersion = 0;
    std::vector<int32_t> FColumnWidths;
    TTreeNode FSelected = nullptr;
    std::vector<TTreeNode> FExpand;
    std::function<void()> FOnSelect;
};

// ---------------------------------------------------------------------------------------------
// TTimer: runs its handler once, Interval milliseconds after the last Restart (a pause in typing).
// The platform keeps the clock; headless, a test fires the timers that are running.
// ---------------------------------------------------------------------------------------------
class TTimer {
public:
    TTimer() = default;
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    int32_t Interval() const noexcept { return FInterval; }
    void SetInterval(int32_t Value) { FInterval = Value; }
    void SetOnTimer(std::function<void()> Handler) { FOnTimer = std::move(Handler); }
    bool Running() const noexcept { return FRunning; }
    void Restart();
    void Stop();
    // For the platform: the interval has passed.
    void Fire();

private:
    int32_t FInterval = 0;
    bool FRunning = false;
    std::function<void()> FOnTimer;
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
    // Replaces every row and cell at once (the peer hears of it once): Rows rows of Columns cells
    // each, one row after the other. The columns from Columns on are empty; cells beyond the last
    // column are neither kept nor shown. Cells must hold Rows * Columns texts
    // (std::invalid_argument otherwise, the grid unchanged).
    void AssignCells(int32_t Rows, int32_t Columns, std::vector<String>&& Cells);

private:
    friend class TStringColumn;
    void ColumnChanged() { Changed(); }
    // Keeps Value cells per row.
    void SetStride(int32_t Value);

    std::vector<std::unique_ptr<TStringColumn>> FColumns;
    // Row-major, FStride cells per row: the columns from the left that were ever written. The
    // columns beyond read empty, so a grid wider than its table keeps no empty cells for them.
    std::vector<String> FCells;
    int32_t FStride = 0;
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
enum class TControlKind : uint8_t {
    Other,
    Form,
    TextLabel,
    Memo,
    Edit,
    Button,
    StringGrid,
    CodeView,
    ComboBox,
    ProgressBar,
    TreeView,
};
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
    void (*EditEdited)(TEdit& Edit, StringView Value);
    void (*MemoSelected)(TMemo& Memo, int32_t Start, int32_t Length);
    bool (*MemoMenuItem)(TMemo& Memo, StringView Caption);
    void (*MemoDropFiles)(TMemo& Memo, const std::vector<String>& Paths);
    void (*LabelClick)(TTextLabel& Label);
    void (*ComboChose)(TComboBox& Combo, int32_t Index);
    void (*TreeSelected)(TTreeView& Tree, TTreeNode Node);
    void (*TimerFire)(TTimer& Timer);
    String (*MemoDisplayText)(const TMemo& Memo, bool* Cut);
};
// The program's table.
const TControlServices& ControlServices() noexcept;

} // namespace ui
