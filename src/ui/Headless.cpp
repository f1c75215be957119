// The headless platform: the record of message boxes and error reports.
#include "ui/Headless.h"

#include <algorithm>
#include <utility>

namespace ui {

// ---------------------------------------------------------------------------------------------
// THeadlessPlatform
// ---------------------------------------------------------------------------------------------
std::vector<String> THeadlessPlatform::Messages() const {
    std::vector<String> texts;
    for (const TEvent& e : FEvents)
        if (e.Kind == TEventKind::Message) texts.push_back(e.Text);
    return texts;
}

// The event is stored before the listener hears of it, so a listener that reads Events() finds it
// already there, as the last entry.
void THeadlessPlatform::Record(TEventKind Kind, const String& Text) {
    FEvents.push_back(TEvent{Kind, Text});
    if (FListener) FListener(FEvents.back());
}

void THeadlessPlatform::StartTimer(TTimer& Timer) {
    // Taking the timer out first keeps it in the list at most once, so a timer started twice fires
    // once.
    StopTimer(Timer);
    FTimers.push_back(&Timer);
}

void THeadlessPlatform::StopTimer(TTimer& Timer) {
    FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), &Timer), FTimers.end());
}

void THeadlessPlatform::FireTimers() {
    std::vector<TTimer*> due;
    // The list is emptied before anything fires, so a timer started during a Fire waits for the
    // next call.
    due.swap(FTimers);
    for (TTimer* t : due) t->Fire();
}

void THeadlessPlatform::Post(std::function<void()> Work) {
    const std::lock_guard lock(FPostedLock);
    FPosted.push_back(std::move(Work));
}

void THeadlessPlatform::RunPosted() {
    for (;;) {
        std::vector<std::function<void()>> work;
        {
            const std::lock_guard lock(FPostedLock);
            // The batch is taken under the lock but run after its release, so work may itself call
            // Post; what it posts is run by the next pass.
            work.swap(FPosted);
        }
        if (work.empty()) return;
        for (auto& w : work) RunHandler(w);
    }
}

std::optional<String> THeadlessPlatform::ChooseFileToOpen(const String& /*Caption*/) {
    // A preset file is handed out once; the next call gets nullopt.
    return std::exchange(FNextFile, std::nullopt);
}

} // namespace ui
