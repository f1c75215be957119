// The window: json-primer without arguments opens the main screen, when there is a display.
#include "app/Buttons.h"
#include "app/Commands.h"
#include "app/Project1.h"
#include "ui/qt/QtPlatform.h"

#include <cstdlib>

namespace app {

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

} // namespace

int WindowMain(int argc, char** argv) {
    // Without a display the toolkit would abort; say what can be done instead.
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "json-primer: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Run the main screen's walkthroughs from the command line instead:\n"
                     "  json-primer run %s [--memo1 FILE] [--edit1 TEXT]\n"
                     "  json-primer screenshot [--form 1|2] [--click BUTTON] OUT.png\n",
                     ButtonNameList().c_str());
        return kExitFailed;
    }
    ui::qt::TQtPlatform platform(argc, argv);
    return RunProject(platform);
}

} // namespace app
