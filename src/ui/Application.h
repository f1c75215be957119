// The application object, the platform behind it (the Qt window or headless), ShowMessage and
// the error report for an exception that leaves a click handler.
#pragma once

#include "rtl/Strings.h"
#include "ui/Controls.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// What a message box or an error report showed, as a platform hands it to a listener instead of
// waiting for a user: the headless platform always, the Qt platform when it renders offscreen.
enum class TEventKind : uint8_t { Message, Error };
struct TEvent {
    TEventKind Kind;
    String Text;
    bool operator==(const TEvent&) const = default;
};
using TEventListener = std::function<void(const TEvent&)>;

// What a back end does for the application. One platform serves one application at a time.
class TPlatform {
public:
    virtual ~TPlatform() = default;
    // Before the first form is created.
    virtual void Initialize() {}
    // A form was created: a back end with a window makes its peers now.
    virtual void FormCreated(TForm& /*Form*/) {}
    // Shows MainForm and runs until it closes; returns at once where there is nothing to wait for.
    virtual void Run(TForm& MainForm) = 0;
    // The modal message box: returns when the user has closed it.
    virtual void ShowMessage(const String& Msg) = 0;
    // The error report for an exception that left an event handler.
    virtual void HandleException(const String& Msg) = 0;
    // Work that keeps the UI thread for a while (a web query) begins and ends: a window shows the
    // busy cursor in between. The calls nest.
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
    // Long work that touches no control (a conversion of a whole table): here it simply runs; a
    // window runs it on a thread of its own with the busy cursor shown and keeps painting (input
    // waits until it is done). An exception it raises is raised again here.
    virtual void RunBusy(const std::function<void()>& Work) {
        BeginBusy();
        struct TEnd {
            TPlatform* P;
            ~TEnd() { P->EndBusy(); }
        } end{this};
        Work();
    }

    // Timers (see TTimer): the platform calls Timer.Fire() once the interval has passed since
    // the last StartTimer, unless StopTimer came first. The timer outlives neither call.
    virtual void StartTimer(TTimer& Timer) = 0;
    virtual void StopTimer(TTimer& Timer) = 0;
    // Runs Work on the UI thread, later; callable from any thread (a worker's result).
    virtual void Post(std::function<void()> Work) = 0;
    // Runs what is waiting now (posted work, pending updates of the window) and returns.
    virtual void ProcessEvents() = 0;
    // Puts Text on the clipboard.
    virtual void SetClipboardText(const String& Text) = 0;
    // Asks the user for a file to open; nothing when the user declined.
    virtual std::optional<String> ChooseFileToOpen(const String& Caption) = 0;
};

class TApplication {
public:
    // Becomes the current application (see Application()).
    explicit TApplication(TPlatform& Platform);
    // Destroys the forms, last created first, and clears the references CreateForm filled.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() { FPlatform.Initialize(); }

    // Creates a form of class T, stores it in Reference; the first form becomes the main form.
    template <class T> void CreateForm(T*& Reference) {
        auto form = std::make_unique<T>();
        T* raw = form.get();
        Adopt(std::move(form), [&Reference] { Reference = nullptr; });
        Reference = raw;
        FPlatform.FormCreated(*raw);
    }

    TForm* MainForm() const noexcept { return FMainForm; }
    // Another of the application's forms becomes the main form (the one Run shows and waits for).
    void SetMainForm(TForm* Form) noexcept { FMainForm = Form; }
    // Runs the platform's event loop with the main form shown.
    void Run();

    // Reports the exception being handled (call it inside a catch block).
    void HandleException();

    TPlatform& Platform() const noexcept { return FPlatform; }

private:
    void Adopt(std::unique_ptr<TForm> Form, std::function<void()> ClearReference);

    TPlatform& FPlatform;
    std::vector<std::unique_ptr<TForm>> FForms;
    std::vector<std::function<void()>> FClearReferences;
    TForm* FMainForm = nullptr;
    TApplication* FPrevious = nullptr;
};

// The current application, or absent.
TApplication* Application() noexcept;

// The modal message box of the current application's platform; without an application the text
// goes to standard error.
void ShowMessage(const String& Msg);

// Puts Text on the current application's clipboard (nothing without an application).
void SetClipboardText(const String& Text);

// Shows the current application's busy cursor for as long as it lives (nothing without an
// application or a window).
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TPlatform* FPlatform;
};

// Runs the work as the current application's platform runs long work (RunBusy); without an
// application it simply runs.
void RunBusy(const std::function<void()>& Work);

// The text an exception shows in the error report: the message of the program's exceptions, the
// UTF-8 what() of any other standard exception.
String ExceptionMessage(const std::exception& E);

} // namespace ui
