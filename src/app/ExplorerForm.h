// The explorer TExplorerForm: a learner's own JSON as an editor beside its tree, each node's path
// and the line of C++ that reads it, a path box read as it is typed, and Format/Compact.
//
// Written against the ui layer like the other screens, so it runs headless as well as in the
// window. Work that may take long (a parse, a large file) runs on a worker thread and hands its
// result to the UI thread through the platform (TPlatform::Post); a result that is no longer
// wanted (the text changed again, Cancel) is dropped when it arrives.
#pragma once

#include "app/ExplorerModel.h"
#include "ui/Controls.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace app {

// Where a text that is no JSON fails: 1-based line, column in characters, and the reason.
struct TErrorPlace {
    int32_t Line = 0;
    int32_t Column = 0;
    String Reason;
};

class TExplorerForm : public ui::TForm {
public:
    // Texts longer than this (in bytes) are not put into the editor: the tree shows them alone.
    static constexpr int64_t kEditorLimitBytes = 16 * 1024 * 1024;
    // The pause in typing after which the text is parsed again.
    static constexpr int32_t kParseDelayMs = 300;

    TExplorerForm();
    ~TExplorerForm() override;

    ui::TLayout* ToolBar;
    ui::TButton* OpenButton;
    ui::TButton* FormatButton;
    ui::TButton* CompactButton;
    ui::TComboBox* IndentBox;
    ui::TProgressBar* Progress;
    ui::TButton* CancelButton;
    ui::TTextLabel* StatusLine;
    ui::TLayout* NodePanel;
    ui::TTextLabel* PathText;
    ui::TButton* CopyPathButton;
    ui::TTextLabel* CodeText;
    ui::TButton* CopyCodeButton;
    ui::TEdit* PathEdit;
    ui::TComboBox* TypeBox;
    ui::TTextLabel* ReadResult;
    ui::TMemo* Editor;
    ui::TTreeView* Tree;

    TExplorerModel& Model() noexcept { return FModel; }

    // The editor's text replaced (the main screen's input area) and parsed at once.
    void ShowText(const String& Text);
    // Reads and parses the file on a worker thread, with progress and Cancel.
    void OpenFile(const String& Path);
    // Selects the node a path leads to (as the tree does); false when it finds nothing.
    bool SelectPath(StringView Path);
    // Waits until no worker runs (their results are then posted, not yet taken): for tests and
    // images, which then let the platform run what was posted.
    void WaitForWorkers();

    // The located error of the text last parsed, when it was no JSON and the place is known.
    const std::optional<TErrorPlace>& ErrorPlace() const noexcept { return FErrorPlace; }
    // The editor's offset of the failing character (the status line's click goes there).
    int32_t ErrorOffset() const noexcept { return FErrorOffset; }
    // The document in the tree is the parse of the editor's current text.
    bool TreeMatchesText() const noexcept { return FTreeMatchesText; }

private:
    void BuildLayout();
    void EditorChanged();
    void EditorSelected();
    void TreeSelected();
    void ParseNow();
    void StartParse(String Text);
    void ParseFinished(uint64_t Generation, std::unique_ptr<json::TJSONValue> Root,
                       std::optional<TErrorPlace> Place, int32_t ErrorOffset);
    void FileLoaded(uint64_t Generation, std::unique_ptr<json::TJSONValue> Root, std::optional<String> Text,
                    int64_t Size, String Name, String Failure);
    void ShowDocument(std::unique_ptr<json::TJSONValue> Root);
    void ShowNode(TExplorerNode* Node, bool MoveEditor);
    void ReadPathBox();
    void Relayout(int32_t Indent);
    void SetBusy(bool Busy);
    void UpdateButtons();
    void Run(std::function<void()> Work);

    TExplorerModel FModel;
    ui::TTimer FParseTimer;
    std::vector<std::thread> FWorkers;
    // Each parse or load takes a new generation; a result of an older one is dropped.
    uint64_t FGeneration = 0;
    std::atomic<uint64_t> FWanted{0};
    std::optional<TErrorPlace> FErrorPlace;
    int32_t FErrorOffset = -1;
    bool FTreeMatchesText = false;
    bool FLargeFile = false;
    bool FSelecting = false;
    // This form's serial number among the explorers made: posted work finds its form by it, and
    // finds none once the form is gone.
    uint64_t FSerial;
};

// The explorer, made with the other screens at start-up (see Project1.h).
extern TExplorerForm* ExplorerForm;

// The main screen's way in: the explorer shown on Text.
void ShowExplorer(const String& Text);

// Where the parser stops on Bytes, when it can say: the located diagnosis of the library.
std::optional<TErrorPlace> LocateParseError(const rtl::TBytes& Bytes);
// The offset in code units of Text of (Line, Column), columns counted in characters and lines
// ending at LF, CR LF or CR; the end of the text when it is beyond it.
int32_t OffsetOfLineColumn(StringView Text, int32_t Line, int32_t Column);

} // namespace app
