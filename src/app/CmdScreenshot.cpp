// `screenshot`: a screen rendered offscreen into a PNG file, after a click if asked.
#include "app/Buttons.h"
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/Project1.h"
#include "ui/qt/QtPlatform.h"

namespace app {

int ScreenshotMain(const TArgs& Args) {
    const TButtonEntry* click = nullptr;
    if (const std::string* name = Args.Value("--click")) {
        click = FindButton(*name);
        if (click == nullptr)
            return Args.UsageError("unknown button '" + *name + "' (" + ButtonNameList() + ")");
    }
    // Without --form, the screen of the clicked button.
    const TScreenEntry* screen = click != nullptr ? click->Screen : &Screens()[0];
    if (const std::string* form = Args.Value("--form")) {
        screen = FindScreen(*form);
        if (screen == nullptr) return Args.UsageError("--form takes 1 or 2, not '" + *form + "'");
    }
    const std::string& out = Args.Operands()[0];

    int argc = 1;
    char name[] = "json-primer";
    char* argv[] = {name, nullptr};
    ui::qt::TQtPlatform platform(argc, argv);
    platform.SetOffscreen(true);
    // Nobody is there to close a message box: they are written out as `run` writes them.
    bool failed = false;
    platform.SetEventListener([&failed](const ui::TEvent& e) {
        failed = failed || e.Kind == ui::TEventKind::Error;
        WriteEvent(e);
    });
    ui::TApplication application(platform);
    application.Initialize();
    CreateForms(application);

    if (click != nullptr) click->GetButton()->Click();
    if (!platform.SaveFormImage(*screen->GetForm(), out)) {
        Args.Error("cannot write " + out);
        return kExitFailed;
    }
    return failed ? kExitFailed : kExitOk;
}

} // namespace app
