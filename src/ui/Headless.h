// The headless platform: no window. Message boxes and error reports are recorded in the order
// they happen (and handed to a listener as they happen), so tests and the command line can run
// every click without a display.
#pragma once

#include "ui/Application.h"

#include <functional>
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

    const std::vector<TEvent>& Events() const noexcept { return FEvents; }
    // The texts of the message boxes alone, in order.
    std::vector<String> Messages() const;
    void ClearEvents() { FEvents.clear(); }

private:
    void Record(TEventKind Kind, const String& Text);

    std::vector<TEvent> FEvents;
    TEventListener FListener;
    String FClipboard;
};

} // namespace ui
