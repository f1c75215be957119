// The Qt 6 Widgets back end: a real window for each form, modal message boxes, and images of a
// form for the screenshot command. Only this folder includes Qt.
#pragma once

#include "ui/Application.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

class QApplication;
class QTimer;
class QString;
class QTranslator;
class QWidget;

namespace ui::qt {

// String and QString hold the same UTF-16 code units, so nothing is lost either way: lone
// surrogates and every kind of line break survive.
QString ToQString(StringView s);
String FromQString(const QString& s);

class TQtPlatform : public TPlatform {
public:
    // argc and argv are kept for the QApplication that Initialize makes. Services: the program's
    // code for the controls (ControlServices()), which the peers call.
    TQtPlatform(int& Argc, char** Argv, const TControlServices& Services);
    ~TQtPlatform() override;

    // Makes the QApplication unless one exists already (a test's).
    void Initialize() override;
    // Makes the form's widgets; the form's window shows whenever the form is visible.
    void FormCreated(TForm& Form) override;
    // Shows the main form and runs the event loop until the main form's window closes.
    void Run(TForm& MainForm) override;
    void ShowMessage(const String& Msg) override;
    void HandleException(const String& Msg) override;
    // The wait cursor over every window of the application.
    void BeginBusy() override;
    void EndBusy() override;
    void StartTimer(TTimer& Timer) override;
    void StopTimer(TTimer& Timer) override;
    void Post(std::function<void()> Work) override;
    void ProcessEvents() override;
    void RunBusy(const std::function<void()>& Work) override;
    void SetClipboardText(const String& Text) override;
    std::optional<String> ChooseFileToOpen(const String& Caption) override;

    // The compiled translation (a .qm file's bytes, which must outlive the platform) of the texts of
    // the screens, installed by Initialize; none keeps the texts as written. Its context is
    // TranslationContext.
    void SetTranslation(std::span<const unsigned char> Qm) { FTranslation = Qm; }
    static constexpr const char* TranslationContext = "json-primer";

    // Renders without a display (before Initialize): for images made from the command line.
    void SetOffscreen(bool Value) { FOffscreen = Value; }
    // With a listener, nothing waits for a user: message boxes and error reports go to it.
    void SetEventListener(TEventListener Listener) { FListener = std::move(Listener); }

    // The window of Form (its client area), or absent before FormCreated.
    static QWidget* FormWidget(const TForm& Form);
    // Renders Form's client area into a PNG file, showing the form first. False when the file
    // cannot be written.
    bool SaveFormImage(TForm& Form, const std::string& Path);

    const TControlServices& Services() const noexcept { return FServices; }

private:
    int& FArgc;
    char** FArgv;
    const TControlServices& FServices;
    std::unique_ptr<QApplication> FOwnApplication;
    std::span<const unsigned char> FTranslation;
    std::unique_ptr<QTranslator> FTranslator;
    TEventListener FListener;
    bool FOffscreen = false;
    std::map<TTimer*, std::unique_ptr<QTimer>> FTimers;
};

} // namespace ui::qt
