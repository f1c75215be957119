// The explorer: its layout, built in one place, then its handlers; the parse and the file's
// reading run on worker threads and hand their results back through the platform.
#include "app/ExplorerForm.h"

#include "app/ScreenTexts.h"
#include "app/TypedRead.h"
#include "json/JsonLayout.h"
#include "json/JsonParseError.h"
#include "json/JsonParser.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"
#include "ui/Application.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace app {

using json::TJSONObject;
using json::TJSONValue;
using ui::TAlignLayout;
using ui::TApplication;

// Keeps an editor's JSON text and a tree of its parsed values in step. Text reaches the tree by
// two routes: an edit waits on a timer, then passes through ParseNow and StartParse to
// ParseFinished, while OpenFile reads and parses a file and ends in FileLoaded. Both hand a new
// tree to ShowDocument, which swaps the model's document and lets ShowNode fill the node panel. A
// job takes its number from FGeneration and stores it in FWanted, and a result with another number
// is dropped. FTreeMatchesText and FLargeFile tell whether editor positions can be mapped to
// nodes.
TExplorerForm* ExplorerForm = nullptr;

namespace {

// The explorers alive, by serial number: work posted by a worker finds its form here, or
// nothing once the form is gone. Read and written on the UI thread only.
std::unordered_map<uint64_t, TExplorerForm*>& LiveForms() {
    // A function-local static is built on first use, so the map exists for whichever form is
    // constructed first.
    static std::unordered_map<uint64_t, TExplorerForm*> forms;
    return forms;
}
// Serials only count up, so a late result for a destroyed form cannot reach a newer one that
// happens to sit at the same address.
uint64_t gNextSerial = 1;

// A tree handed from a worker to the UI thread inside a std::function, which must be copyable:
// a copy takes the tree over, so exactly one holder owns it, and the tree is freed when the
// posted work is dropped without running.
template <class T> struct THandOver {
    // Mutable because both the copy constructor and Take see a const holder: a lambda's captures
    // are const when it runs.
    mutable std::unique_ptr<T> Held;
    explicit THandOver(std::unique_ptr<T> p) : Held(std::move(p)) {}
    THandOver(const THandOver& o) : Held(std::move(o.Held)) {}
    THandOver& operator=(const THandOver&) = delete;
    // Leaves the holder empty, so a second call gives a null tree.
    std::unique_ptr<T> Take() const { return std::move(Held); }
};

String Num(int64_t v) { return rtl::IntToStr(v); }

ui::TButton* ToolButton(ui::TControl* parent, const char16_t* name, const char16_t* caption, int32_t width,
                        TAlignLayout align = TAlignLayout::Left) {
    auto* b = ui::NewControl<ui::TButton>(parent, name, align, 0, 0, width, parent->Height());
    b->SetText(caption);
    b->SetMargins(ui::TMargins{2, 2, 2, 2});
    return b;
}

ui::TTextLabel* RowLabel(ui::TControl* parent, const char16_t* name, const char16_t* caption) {
    auto* l = ui::NewControl<ui::TTextLabel>(parent, name, TAlignLayout::Left, 0, 0, 44, parent->Height());
    l->SetText(caption);
    l->SetTextAlign(ui::TTextAlign::Leading);
    l->SetMargins(ui::TMargins{6, 0, 0, 0});
    return l;
}

ui::TLayout* PanelRow(ui::TControl* parent, const char16_t* name, int32_t height) {
    return ui::NewControl<ui::TLayout>(parent, name, TAlignLayout::Top, 0, 0, parent->Width(), height);
}

} // namespace

// =============================================================================================
// Layout
// =============================================================================================
TExplorerForm::TExplorerForm() : FSerial(gNextSerial++) {
    // Registered before any work can start, so a posted result can find the form by its serial.
    LiveForms()[FSerial] = this;
    BuildLayout();
}

// The order matters: the form leaves the map first, so results already posted find nothing, and
// the workers are joined while FWanted, which they read through a pointer, still exists. The tree
// view has to drop the model here because members such as FModel are destroyed before the base
// class.
TExplorerForm::~TExplorerForm() {
    LiveForms().erase(FSerial);
    // Generations count up from 1, so no running job holds this value and the read loop sees a
    // mismatch at its next check.
    FWanted = UINT64_MAX; // a file being read stops at its next block
    for (std::thread& t : FWorkers) t.join();
    // The tree's view asks its source until it goes: it goes first.
    Tree->SetSource(nullptr);
}

void TExplorerForm::BuildLayout() {
    SetName(u"ExplorerForm");
    SetCaption(texts::ExplorerCaption);
    SetClientSize(960, 640);
    SetPosition(ui::TFormPosition::ScreenCenter);
    Hide();

    ToolBar = ui::NewControl<ui::TLayout>(this, u"ToolBar", TAlignLayout::Top, 0, 0, 960, 36);
    OpenButton = ToolButton(ToolBar, u"OpenButton", texts::ExplorerOpenCaption, 80);
    OpenButton->SetHint(texts::ExplorerOpenHint);
    OpenButton->SetShortCut(texts::ExplorerOpenShortCut);
    FormatButton = ToolButton(ToolBar, u"FormatButton", texts::ExplorerFormatCaption, 80);
    CompactButton = ToolButton(ToolBar, u"CompactButton", texts::ExplorerCompactCaption, 80);
    IndentBox = ui::NewControl<ui::TComboBox>(ToolBar, u"IndentBox", TAlignLayout::Left, 0, 0, 90, 36);
    IndentBox->SetMargins(ui::TMargins{2, 4, 2, 4});
    IndentBox->SetItems({texts::ExplorerIndent2, texts::ExplorerIndent4});
    IndentBox->SetItemIndex(0);
    CancelButton =
        ToolButton(ToolBar, u"CancelButton", texts::ExplorerCancelCaption, 70, TAlignLayout::Right);
    Progress = ui::NewControl<ui::TProgressBar>(ToolBar, u"Progress", TAlignLayout::Client, 0, 0, 400, 36);
    Progress->SetMargins(ui::TMargins{8, 6, 8, 6});

    StatusLine = ui::NewControl<ui::TTextLabel>(this, u"StatusLine", TAlignLayout::Bottom, 0, 0, 960, 26);
    StatusLine->SetTextAlign(ui::TTextAlign::Leading);
    StatusLine->SetMargins(ui::TMargins{6, 0, 6, 0});

    // The three rows take 30 + 30 + 32 of the 150 units, which leaves the 58 given to ReadResult
    // below.
    NodePanel = ui::NewControl<ui::TLayout>(this, u"NodePanel", TAlignLayout::Bottom, 0, 0, 960, 150);
    ui::TLayout* pathRow = PanelRow(NodePanel, u"PathRow", 30);
    RowLabel(pathRow, u"PathLabel", texts::ExplorerPathLabel);
    CopyPathButton =
        ToolButton(pathRow, u"CopyPathButton", texts::ExplorerCopyPathCaption, 90, TAlignLayout::Right);
    PathText = ui::NewControl<ui::TTextLabel>(pathRow, u"PathText", TAlignLayout::Client, 0, 0, 600, 30);
    PathText->SetTextAlign(ui::TTextAlign::Leading);
    ui::TLayout* codeRow = PanelRow(NodePanel, u"CodeRow", 30);
    RowLabel(codeRow, u"CodeLabel", texts::ExplorerCodeLabel);
    CopyCodeButton =
        ToolButton(codeRow, u"CopyCodeButton", texts::ExplorerCopyCodeCaption, 90, TAlignLayout::Right);
    CodeText = ui::NewControl<ui::TTextLabel>(codeRow, u"CodeText", TAlignLayout::Client, 0, 0, 600, 30);
    CodeText->SetTextAlign(ui::TTextAlign::Leading);
    ui::TLayout* readRow = PanelRow(NodePanel, u"ReadRow", 32);
    RowLabel(readRow, u"ReadLabel", texts::ExplorerReadLabel);
    TypeBox = ui::NewControl<ui::TComboBox>(readRow, u"TypeBox", TAlignLayout::Right, 0, 0, 130, 32);
    TypeBox->SetMargins(ui::TMargins{2, 3, 2, 3});
    std::vector<String> types;
    // The box lists the types in the order of ReadTypes, so an item's index is also its index in
    // that table. ShowNode and ReadPathBox both convert between the two on that basis.
    for (const TReadType& t : ReadTypes()) types.push_back(rtl::AsciiToString(t.CppType));
    TypeBox->SetItems(std::move(types));
    TypeBox->SetItemIndex(0);
    PathEdit = ui::NewControl<ui::TEdit>(readRow, u"PathEdit", TAlignLayout::Client, 0, 0, 600, 32);
    PathEdit->SetMargins(ui::TMargins{0, 3, 2, 3});
    PathEdit->SetTextPrompt(texts::ExplorerPathPrompt);
    ReadResult =
        ui::NewControl<ui::TTextLabel>(NodePanel, u"ReadResult", TAlignLayout::Client, 0, 0, 960, 58);
    ReadResult->SetTextAlign(ui::TTextAlign::Leading);
    // The left margin of 50 matches a row label's margin of 6 plus its width of 44, which lines
    // the result up with the fields above it.
    ReadResult->SetMargins(ui::TMargins{50, 0, 6, 0});

    Editor = ui::NewControl<ui::TMemo>(this, u"Editor", TAlignLayout::Left, 0, 0, 420, 400);
    Editor->SetFontSize(13);
    Editor->SetMargins(ui::TMargins{4, 2, 2, 2});
    Tree = ui::NewControl<ui::TTreeView>(this, u"Tree", TAlignLayout::Client, 0, 0, 540, 400);
    Tree->SetMargins(ui::TMargins{2, 2, 4, 2});
    // The three columns follow the model's Header: name, class and value. Together they take 510
    // of the tree's initial 540 units.
    Tree->SetColumnWidths({200, 110, 200});
    // The view keeps a pointer to the model and asks it for rows on demand, so the model's rows
    // may be replaced only while the view is detached, as ShowDocument does.
    Tree->SetSource(&FModel);

    FParseTimer.SetInterval(kParseDelayMs);
    FParseTimer.SetOnTimer([this] { ParseNow(); });

    OpenButton->SetOnClick([this](ui::TControl*) {
        if (TApplication* app = ui::Application())
            if (const auto path = app->Platform().ChooseFileToOpen(texts::ExplorerOpenDialog))
                OpenFile(*path);
    });
    // Index 1 means four spaces; index 0, and also -1 for no selection, means two.
    FormatButton->SetOnClick([this](ui::TControl*) { Relayout(IndentBox->ItemIndex() == 1 ? 4 : 2); });
    CompactButton->SetOnClick([this](ui::TControl*) { Relayout(0); });
    CancelButton->SetOnClick([this](ui::TControl*) {
        // Taking a new generation without starting a job leaves no worker with the wanted number:
        // a read stops at its next block, and a parse already running finishes but its result is
        // dropped.
        FWanted = ++FGeneration;
        SetBusy(false);
        // OpenFile keeps the bare file name in the hint, because the bar's text also carries the
        // byte counts.
        StatusLine->SetText(rtl::Format(texts::ExplorerStatusCancelled, {Progress->Hint()}));
    });
    CopyPathButton->SetOnClick([this](ui::TControl*) {
        // The hint is copied and not the text, since the visible text can carry the note about a
        // shadowed name or stand in for a path that does not exist.
        if (TApplication* app = ui::Application()) app->Platform().SetClipboardText(PathText->Hint());
    });
    CopyCodeButton->SetOnClick([this](ui::TControl*) {
        if (TApplication* app = ui::Application()) app->Platform().SetClipboardText(CodeText->Hint());
    });
    StatusLine->SetOnClick([this] {
        // The offset is -1 when there is no error or its place is unknown, and a click then does
        // nothing.
        if (FErrorOffset >= 0) Editor->SetSelection(FErrorOffset, 0);
    });
    Editor->SetOnChange([this] { EditorChanged(); });
    Editor->SetOnSelect([this] { EditorSelected(); });
    Editor->SetOnDropFiles([this](const std::vector<String>& paths) {
        // When several files are dropped, the first one is opened and the rest are ignored.
        if (!paths.empty()) OpenFile(paths.front());
    });
    Tree->SetOnSelect([this] { TreeSelected(); });
    PathEdit->SetOnChange([this] { ReadPathBox(); });
    TypeBox->SetOnChange([this] { ReadPathBox(); });

    SetBusy(false);
    StatusLine->SetText(texts::ExplorerStatusEmpty);
    ShowNode(nullptr, false);
    UpdateButtons();
}

// =============================================================================================
// Handlers
// =============================================================================================
void TExplorerForm::Run(std::function<void()> Work) {
    // Finished workers are joined as new ones start, so the list stays short.
    FWorkers.emplace_back(std::move(Work));
}

// Blocks the calling thread until the workers end. Clearing the list is required: a joined thread
// cannot be joined again, and the destructor joins whatever is still listed.
void TExplorerForm::WaitForWorkers() {
    for (std::thread& t : FWorkers) t.join();
    FWorkers.clear();
}

// Lifts the restrictions a large file left behind before it sets the text. ParseNow is called
// directly so the new text does not wait out the typing delay.
void TExplorerForm::ShowText(const String& Text) {
    FLargeFile = false;
    Editor->SetEnabled(true);
    Editor->SetReadOnly(false);
    Editor->SetText(Text);
    ParseNow();
}

// The old tree stays on screen while typing goes on; clearing the flag stops the editor and tree
// from following each other until a parse succeeds. Restarting the timer with each change turns a
// burst of keystrokes into one parse after 300 ms of quiet.
void TExplorerForm::EditorChanged() {
    FTreeMatchesText = false;
    UpdateButtons();
    FParseTimer.Restart();
}

void TExplorerForm::ParseNow() {
    // A direct call may come while the timer is still running, and without this the same text
    // would be parsed a second time.
    FParseTimer.Stop();
    Editor->SetMark(-1, 0);
    // Blank text counts as an empty document and not as an error, so it skips the parser and
    // clears the tree at once.
    if (rtl::Trim(Editor->Text()).empty()) {
        // A parse of the earlier text may still be running; the new number keeps its result from
        // filling the tree that is about to be emptied.
        FWanted = ++FGeneration;
        FErrorPlace.reset();
        FErrorOffset = -1;
        ShowDocument(nullptr);
        FTreeMatchesText = true;
        StatusLine->SetText(texts::ExplorerStatusEmpty);
        UpdateButtons();
        return;
    }
    StatusLine->SetText(texts::ExplorerStatusParsing);
    StartParse(Editor->Text());
}

// Copies what the worker needs into the closure: the platform, the form's serial, the generation
// and the text. The worker never holds the form itself, so closing the window cannot leave it with
// a dangling pointer.
void TExplorerForm::StartParse(String Text) {
    const uint64_t generation = ++FGeneration;
    FWanted = generation;
    TApplication* app = ui::Application();
    if (app == nullptr) return;
    ui::TPlatform* platform = &app->Platform();
    const uint64_t serial = FSerial;
    Run([platform, serial, generation, text = std::move(Text)] {
        // The conversion is done on the worker as well, since its cost grows with the text.
        const rtl::TBytes bytes = rtl::Utf8Bytes(text);
        std::unique_ptr<TJSONValue> root;
        try {
            root.reset(
                TJSONObject::ParseJSONValue(bytes, 0, TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
        } catch (const rtl::Exception&) {
            // Text encoded here is well-formed UTF-8, and only malformed UTF-8 raises.
        }
        std::optional<TErrorPlace> place;
        int32_t offset = -1;
        // The diagnosis is a second pass over the bytes, made only when the parse gave no tree.
        if (!root) {
            place = LocateParseError(bytes);
            // The diagnosis speaks in lines and characters while the editor counts UTF-16 units,
            // so the place is converted here, against the same text that was parsed.
            if (place) offset = OffsetOfLineColumn(text, place->Line, place->Column);
        }
        platform->Post([serial, generation, tree = THandOver<TJSONValue>(std::move(root)), place, offset] {
            // The lookup runs inside the posted work, on the UI thread, because the form may be
            // destroyed between the post and this moment.
            const auto found = LiveForms().find(serial);
            if (found != LiveForms().end())
                found->second->ParseFinished(generation, tree.Take(), place, offset);
        });
    });
}

// Runs on the UI thread as the end of an editor parse, and also after FileLoaded to show where a
// file's text fails. A null Root means that the text did not parse.
void TExplorerForm::ParseFinished(uint64_t Generation, std::unique_ptr<TJSONValue> Root,
                                  std::optional<TErrorPlace> Place, int32_t ErrorOffset) {
    // Returning here also frees the stale tree, since this call owns Root.
    if (Generation != FWanted) return;
    if (Root) {
        FErrorPlace.reset();
        FErrorOffset = -1;
        ShowDocument(std::move(Root));
        // Set after ShowDocument, so that following an edit the flag is still false while the tree
        // selects its node, and that selection cannot move the caret.
        FTreeMatchesText = true;
        StatusLine->SetText(texts::ExplorerStatusValid);
    } else {
        FErrorPlace = std::move(Place);
        FErrorOffset = ErrorOffset;
        FTreeMatchesText = false;
        // With a place the status gives line, column and reason; without one it says just that the
        // text is invalid.
        String status = FErrorPlace
                            ? rtl::Format(texts::ExplorerStatusLocated,
                                          {FErrorPlace->Line, FErrorPlace->Column, FErrorPlace->Reason})
                            : String(texts::ExplorerStatusInvalid);
        // A failed parse leaves the previous document in the tree, and the status says so to keep
        // the user from taking it for the current text.
        if (FModel.Document() != nullptr) status += texts::ExplorerStatusOldTree;
        StatusLine->SetText(status);
        if (FErrorOffset >= 0) Editor->SetMark(FErrorOffset, 1);
    }
    UpdateButtons();
}

// Swaps the document under the tree and selects a node in it. A null Root empties both the tree
// and the node panel.
void TExplorerForm::ShowDocument(std::unique_ptr<TJSONValue> Root) {
    // The node shown before, found again by its path in the new tree (typing keeps the place).
    std::optional<String> before;
    // The path must be taken now: SetDocument destroys the node it is computed from. It stays
    // unset when nothing is selected or the node has no path.
    if (const auto* node = static_cast<const TExplorerNode*>(Tree->Selected())) before = FModel.PathOf(*node);
    // The view lets go of the old rows before they go.
    Tree->SetSource(nullptr);
    FModel.SetDocument(std::move(Root));
    Tree->SetSource(&FModel);
    TExplorerNode* node = FModel.Root();
    if (node == nullptr) return ShowNode(nullptr, false);
    Tree->Expand(node);
    // If the path no longer leads anywhere, for example because the member was renamed, the
    // selection falls back to the root.
    if (before)
        if (TExplorerNode* again = FModel.FindPath(*before)) node = again;
    Tree->Select(node);
    // The caret stays where the user is typing, hence false.
    ShowNode(node, false);
}

void TExplorerForm::TreeSelected() {
    ShowNode(static_cast<TExplorerNode*>(const_cast<void*>(Tree->Selected())), true);
}

// Follows the caret into the tree. The caret's offset becomes a list of child indices, which leads
// to a node only while the tree was parsed from exactly this text, hence the guards.
void TExplorerForm::EditorSelected() {
    if (FSelecting || !FTreeMatchesText || FLargeFile || FModel.Root() == nullptr) return;
    TExplorerNode* node = FModel.FindIndices(TextNodeAt(Editor->Text(), Editor->SelStart()));
    // Moving the caret inside the same value changes nothing, so the path box and its result are
    // left as the user has them.
    if (node == nullptr || node == Tree->Selected()) return;
    Tree->Select(node);
    // False here, because moving the editor would replace the selection the user is just making.
    ShowNode(node, false);
}

bool TExplorerForm::SelectPath(StringView Path) {
    TExplorerNode* node = FModel.FindPath(Path);
    if (node == nullptr) return false;
    Tree->Select(node);
    ShowNode(node, true);
    return true;
}

// Fills the node panel for Node, or empties it for null. With MoveEditor it also selects the
// node's text in the editor; callers reacting to the editor pass false.
void TExplorerForm::ShowNode(TExplorerNode* Node, bool MoveEditor) {
    std::optional<String> path, line;
    if (Node != nullptr) {
        path = FModel.PathOf(*Node);
        line = FModel.CppLineOf(*Node);
    }
    // The note is added to the visible path only; the hint set below stays free of it.
    const String shadowed =
        Node != nullptr && FModel.IsShadowed(*Node) ? String(texts::ExplorerShadowed) : String();
    // The hint holds exactly what the copy buttons copy.
    PathText->SetText(Node == nullptr ? String() : path ? *path + shadowed : String(texts::ExplorerNoPath));
    PathText->SetHint(path.value_or(String()));
    CodeText->SetText(Node == nullptr ? String() : line ? *line : String(texts::ExplorerNoPath));
    CodeText->SetHint(line.value_or(String()));
    // A node without a path has no C++ line either, so both buttons go grey together.
    CopyPathButton->SetEnabled(path.has_value());
    CopyCodeButton->SetEnabled(line.has_value());
    if (Node == nullptr) {
        ReadResult->SetText(String());
        return;
    }
    if (path) {
        PathEdit->SetText(*path);
        String cpp = CppTypeOf(*Node->Value);
        // The suggested type is looked up by its C++ spelling. One the table does not list falls
        // back to the entry named value.
        const TReadType* type = FindReadTypeByCpp(rtl::Utf8Encode(cpp));
        if (type == nullptr) type = FindReadType("value");
        // The lookup returns a pointer into the table, so its distance from the start is the
        // item's index in the box.
        TypeBox->SetItemIndex(static_cast<int32_t>(type - ReadTypes().data()));
    }
    ReadPathBox();
    if (MoveEditor && FTreeMatchesText && !FLargeFile)
        if (const auto range = TextRangeOf(Editor->Text(), TExplorerModel::IndicesOf(*Node))) {
            // SetSelection can raise the editor's select event, and EditorSelected would then look
            // up a node for the new caret position. The flag makes it ignore changes that come
            // from the tree.
            FSelecting = true;
            Editor->SetSelection(range->Start, range->Length);
            FSelecting = false;
        }
}

// Reads the typed path as the chosen type and shows the outcome. Called for each change of the
// path or the type and after a node is shown, and always against the document in the tree, even
// when the editor's text has moved on.
void TExplorerForm::ReadPathBox() {
    const TJSONValue* doc = FModel.Document();
    if (doc == nullptr) {
        ReadResult->SetText(String());
        return;
    }
    const int32_t index = TypeBox->ItemIndex();
    // With no type selected the path is read as a string.
    const std::string_view type = index >= 0 ? ReadTypes()[static_cast<size_t>(index)].Name : "string";
    ReadResult->SetText(ReadPath(*doc, PathEdit->Text(), type).Text);
}

// Rewrites the editor's text with Indent spaces per level, or on the compact form for 0. It works
// on the text and not on the tree, so it is allowed only while that text is known to parse.
void TExplorerForm::Relayout(int32_t Indent) {
    if (!FTreeMatchesText || FLargeFile || FModel.Document() == nullptr) return;
    Editor->SetText(json::RelaidJSONText(Editor->Text(), Indent));
    // The offsets of all values have moved, so the text is parsed again at once and not after the
    // typing delay.
    ParseNow();
}

// Must be called after each change to FTreeMatchesText, FLargeFile or the document, because
// nothing recomputes the buttons by itself. The hint explains why they are grey and is empty while
// they work.
void TExplorerForm::UpdateButtons() {
    const bool text = FTreeMatchesText && !FLargeFile && FModel.Document() != nullptr;
    FormatButton->SetEnabled(text);
    CompactButton->SetEnabled(text);
    FormatButton->SetHint(text ? String() : String(texts::ExplorerTextOnlyHint));
    CompactButton->SetHint(text ? String() : String(texts::ExplorerTextOnlyHint));
}

void TExplorerForm::SetBusy(bool Busy) {
    Progress->SetVisible(Busy);
    CancelButton->SetVisible(Busy);
    OpenButton->SetEnabled(!Busy);
    // The end of a load must not unlock the editor when it holds the placeholder shown for a large
    // file.
    Editor->SetEnabled(!Busy && !FLargeFile);
}

// =============================================================================================
// Opening a file
// =============================================================================================
void TExplorerForm::OpenFile(const String& Path) {
    const uint64_t generation = ++FGeneration;
    FWanted = generation;
    // A pending timer would start a parse with a newer generation, and the file would then be
    // dropped as unwanted.
    FParseTimer.Stop();
    TApplication* app = ui::Application();
    if (app == nullptr) return;
    ui::TPlatform* platform = &app->Platform();
    const uint64_t serial = FSerial;
    const std::string file = rtl::Utf8Encode(Path);
    // The part after the last slash: /data/a.json gives a.json, and a path without a slash is kept
    // whole.
    const String name =
        Path.substr(Path.find_last_of(u'/') == String::npos ? 0 : Path.find_last_of(u'/') + 1);
    Progress->SetHint(name);
    // The size is not known until the worker has opened the file, so the bar starts without a
    // total.
    Progress->SetProgress(0, 0);
    Progress->SetText(rtl::Format(texts::ExplorerReading, {name, u"0", u"?"}));
    SetBusy(true);
    // The worker reads the form's atomic directly. This holds because the destructor joins the
    // workers before the member goes away.
    const std::atomic<uint64_t>* wanted = &FWanted;
    Run([platform, serial, generation, wanted, file, name] {
        // Wraps work for the UI thread so that it runs with the living form, or not at all.
        const auto post = [&](std::function<void(TExplorerForm&)> work) {
            platform->Post([serial, work] {
                const auto found = LiveForms().find(serial);
                if (found != LiveForms().end()) work(*found->second);
            });
        };
        // Passes no text together with a reason, the combination by which FileLoaded recognises a
        // file that could not be read.
        const auto fail = [&](String why) {
            post([generation, name, why](TExplorerForm& f) {
                f.FileLoaded(generation, nullptr, std::nullopt, 0, name, why);
            });
        };
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            // Saved first, because close may overwrite errno.
            const int err = errno;
            if (fd >= 0) ::close(fd);
            return fail(rtl::Utf8Decode(std::string_view(std::strerror(err))));
        }
        const int64_t size = st.st_size;
        // Lengths are handed to the parser's diagnosis as 32-bit integers, so a larger file is
        // refused before any memory is taken for it.
        if (size > INT32_MAX) {
            ::close(fd);
            return fail(u"too large: the limit is 2147483647 bytes");
        }
        rtl::TBytes bytes;
        try {
            // Read in blocks: progress after each, and Cancel (or a closed window) stops here.
            constexpr size_t kBlock = 4 * 1024 * 1024;
            bytes.resize(static_cast<size_t>(size));
            size_t done = 0;
            while (done < bytes.size()) {
                if (wanted->load() != generation) {
                    ::close(fd);
                    return;
                }
                // A read may return less than asked for, so done advances by what really came.
                // With full reads a file of 10 MiB takes three rounds: 4, 4 and 2 MiB.
                const ssize_t got = ::read(fd, bytes.data() + done, std::min(kBlock, bytes.size() - done));
                // A signal interrupted the read before any data came; the same block is tried
                // again.
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;
                done += static_cast<size_t>(got);
                post([generation, done, size, name](TExplorerForm& f) {
                    // Checked again on arrival: Cancel may have come after this was posted, and an
                    // old count would overwrite the bar of a newer load.
                    if (generation != f.FWanted) return;
                    f.Progress->SetProgress(static_cast<int64_t>(done), size);
                    f.Progress->SetText(rtl::Format(texts::ExplorerReading,
                                                    {name, Num(static_cast<int64_t>(done)), Num(size)}));
                });
            }
            ::close(fd);
            // A file that became shorter after fstat ends the loop early, and the unread tail must
            // not reach the parser as zero bytes.
            bytes.resize(done);
            post([generation, done, name](TExplorerForm& f) {
                if (generation != f.FWanted) return;
                f.Progress->SetProgress(0, 0); // the parser tells no progress: the bar shows it is busy
                f.Progress->SetText(
                    rtl::Format(texts::ExplorerParsing, {name, Num(static_cast<int64_t>(done))}));
            });
            std::unique_ptr<TJSONValue> root;
            String failure;
            try {
                root.reset(TJSONObject::ParseJSONValue(bytes, 0,
                                                       TJSONObject::TJSONParseOptions{TJSONObject::IsUTF8}));
            } catch (const rtl::Exception& e) {
                // Kept apart from a plain parse failure, which gives a null root and no message.
                // FileLoaded prints this message in place of the general one.
                failure = e.Message();
            }
            // The parse cannot be interrupted, so a Cancel during it takes effect here and spares
            // the decoding and the diagnosis.
            if (wanted->load() != generation) return;
            std::optional<String> text;
            // Text is left unset above 16777216 bytes, and that absence is what marks the file as
            // large from here on.
            if (static_cast<int64_t>(bytes.size()) <= kEditorLimitBytes) text = rtl::Utf8Decode(bytes);
            std::optional<TErrorPlace> place;
            if (!root) place = LocateParseError(bytes);
            // Swapping with an empty buffer gives the memory back now; otherwise the file's bytes
            // would stay allocated until the worker ends. The count in done survives for the
            // status line.
            rtl::TBytes().swap(bytes);
            const int64_t read = static_cast<int64_t>(done);
            platform->Post([serial, generation, tree = THandOver<TJSONValue>(std::move(root)), text, read,
                            name, failure, place] {
                const auto found = LiveForms().find(serial);
                if (found == LiveForms().end()) return;
                found->second->FileLoaded(generation, tree.Take(), text, read, name, failure);
                // FileLoaded must run first: it puts the text into the editor and clears the old
                // error and mark, which ParseFinished then sets anew. A large file passes -1,
                // since its text is not in the editor to be marked.
                if (place && generation == found->second->FWanted) {
                    found->second->ParseFinished(generation, nullptr, place,
                                                 text ? OffsetOfLineColumn(*text, place->Line, place->Column)
                                                      : -1);
                }
            });
        } catch (const std::bad_alloc&) {
            fail(u"out of memory");
        }
    });
}

// Ends a load on the UI thread in one of three ways: the file could not be read, its text goes
// into the editor, or it is too large and a notice takes the text's place.
void TExplorerForm::FileLoaded(uint64_t Generation, std::unique_ptr<TJSONValue> Root,
                               std::optional<String> Text, int64_t Size, String Name, String Failure) {
    if (Generation != FWanted) return;
    SetBusy(false);
    // The document, the editor and the flags stay as they were before the attempt.
    if (!Failure.empty() && !Text) {
        StatusLine->SetText(rtl::Format(texts::ExplorerStatusCannotOpen, {Name, Failure}));
        return;
    }
    FLargeFile = !Text.has_value();
    FErrorPlace.reset();
    FErrorOffset = -1;
    Editor->SetMark(-1, 0);
    // SetBusy above still used the previous file's FLargeFile, so the state is set again from the
    // new one.
    Editor->SetEnabled(!FLargeFile);
    Editor->SetText(Text ? *Text
                         : rtl::Format(texts::ExplorerTooLargeToEdit, {Num(Size), Num(kEditorLimitBytes)}));
    const bool valid = Root != nullptr;
    // A small file that does not parse keeps the old tree, as a typing error would. A large one
    // clears it, because the editor no longer shows any text the old tree could belong to.
    if (valid || FLargeFile) ShowDocument(std::move(Root));
    // Set after the editor's text, because a change event clears this flag.
    FTreeMatchesText = valid && !FLargeFile;
    String status = rtl::Format(texts::ExplorerStatusOpened, {Name, Num(Size)});
    status += u"  ";
    status += valid             ? texts::ExplorerStatusValid
              : Failure.empty() ? texts::ExplorerStatusInvalid
                                : Failure.c_str();
    StatusLine->SetText(status);
    UpdateButtons();
}

// =============================================================================================
// The main screen's way in, and error places
// =============================================================================================
void ShowExplorer(const String& Text) {
    // Does nothing until the explorer has been made at start-up.
    if (ExplorerForm == nullptr) return;
    ExplorerForm->ShowText(Text);
    ExplorerForm->Show();
}

std::optional<TErrorPlace> LocateParseError(const rtl::TBytes& Bytes) {
    // The diagnosis takes a 32-bit length, which the cast below would otherwise cut.
    if (Bytes.size() > size_t{INT32_MAX}) return std::nullopt;
    const json::TJSONParseError e =
        json::DiagnoseJSONText(Bytes, 0, static_cast<int32_t>(Bytes.size()), true);
    // The diagnosis found nothing wrong, so the caller shows the failure without a place.
    if (!e.Failed()) return std::nullopt;
    return TErrorPlace{e.Line, e.Column, rtl::Utf8Decode(e.Reason)};
}

int32_t OffsetOfLineColumn(StringView Text, int32_t Line, int32_t Column) {
    size_t p = 0;
    for (int32_t line = 1; line < Line && p < Text.size(); ++p) {
        if (Text[p] == u'\n' || (Text[p] == u'\r' && (p + 1 >= Text.size() || Text[p + 1] != u'\n'))) ++line;
    }
    // A surrogate pair is one column but two units, so column 2 after a leading emoji is offset 2.
    // The walk stops at the line's end, which keeps a column that is too large on its own line.
    for (int32_t column = 1; column < Column && p < Text.size() && Text[p] != u'\n' && Text[p] != u'\r';
         ++column)
        p += Text[p] >= 0xD800 && Text[p] <= 0xDBFF && p + 1 < Text.size() ? 2 : 1;
    return static_cast<int32_t>(std::min<size_t>(p, INT32_MAX));
}

} // namespace app
