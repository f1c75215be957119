// The headless platform: no window. Message boxes and error reports are recorded in the order
// they happen (and handed to a listener as they happen), so tests and the command line can run
// every click without a display.
#pragma once

#include "ui/Application.h"

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace ui {

class THeadlessPlatform : public TPlatform {
public:
    // Listener, when given, hears each event as it happens.
    explicit THeadlessPlatform(TEventListener Listener = nullptr) : FListener(std::move(Listener)) {}

    // Nothing to wait for: marks the main form shown and returns.
    void Run(TForm& MainForm) override { MainForm.Show(); }
    void ShowMessage(const String& Msg) override { Record(TEventKind::Message, Msg); }
    void HandleException(const String& Msg) override { Record(TEventKind::Error, Msg); }
    // The clipboard is a text the platform keeps.
    void SetClipboardText(const String& Text) override { FClipboard = Text; }
    const String& ClipboardText() const noexcept { return FClipboard; }

    void StartTimer(TTimer& Timer) override;
    void StopTimer(TTimer& Timer) override;
    void Post(std::function<void()> Work) override;
    void ProcessEvents() override { RunPosted(); }
    std::optional<String> ChooseFileToOpen(const String& Caption) override;

    // No clock runs headless: the timers running now fire, in the order they were started.
    void FireTimers();
    // The work posted so far runs, in order (and what it posts in turn).
    void RunPosted();
    // What the next ChooseFileToOpen answers (once); without it the user declines.
    void SetNextFileToOpen(String Path) { FNextFile = std::move(Path); }

    const std::vector<TEvent>& Events() const noexcept { return FEvents; }
    // The texts of the message boxes alone, in order.
    std::vector<String> Messages() const;
    void ClearEvents() { FEvents.clear(); }

private:
    void Record(TEventKind Kind, const String& Text);

    std::vector<TEvent> FEvents;
    TEventListener FListener;
    std::vector<TTimer*> FTimers;
    std::mutex FPostedLock;
    std::vector<std::function<void()>> FPosted;
    String FClipboard;
    std::optional<String> FNextFile;
};

} // namespace ui
