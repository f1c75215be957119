// The headless platform: the record of message boxes and error reports.
#include "ui/Headless.h"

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

void THeadlessPlatform::Record(TEventKind Kind, const String& Text) {
    FEvents.push_back(TEvent{Kind, Text});
    if (FListener) FListener(FEvents.back());
}

} // namespace ui
