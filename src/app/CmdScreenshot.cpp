// `screenshot`: a screen rendered offscreen into a PNG file, after the clicks asked for.
#include "app/Buttons.h"
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/Project1.h"
#include "app/Settings.h"

#include <memory>
#include <vector>

namespace app {

int ScreenshotMain(const TArgs& Args, const TScreenshotOptions& Options) {
    std::vector<const TButtonEntry*> clicks;
    for (const std::string& name : Options.Click) {
        clicks.push_back(FindButton(name));
        if (clicks.back() == nullptr)
            return Args.UsageError("unknown button '" + name + "' (" + ButtonNameList() + ")");
    }
    // Without --form, the screen of the last button clicked.
    const TScreenEntry* screen = !clicks.empty() ? clicks.back()->Screen : &Screens()[0];
    if (const std::optional<std::string>& form = Options.Form) {
        screen = FindScreen(*form);
        if (screen == nullptr) return Args.UsageError("--form takes 1 or 2, not '" + *form + "'");
    }
    const std::string& out = Args.Operands()[0];

    std::string why;
    const TWindowModule* module = WindowModule(why);
    if (module == nullptr) return NoWindow(Args, why);
    // Offscreen: nobody is there to close a message box; they are written out as `run` writes them.
    bool failed = false;
    const std::unique_ptr<ui::TPlatform> platform =
        module->NewPlatform(true, Settings().Value(TSetting::Language), [&failed](const ui::TEvent& e) {
            failed = failed || e.Kind == ui::TEventKind::Error;
            WriteEvent(e);
        });
    ui::TApplication application(*platform);
    application.Initialize();
    CreateForms(application);

    // One after the other, as a user would: the dataset screen loads a table only after the
    // table has been written into its Memo1.
    for (const TButtonEntry* click : clicks) click->GetButton()->Click();
    if (!module->SaveFormImage(*platform, *screen->GetForm(), out)) {
        Args.Fail(out, "cannot write");
        return kExitFailed;
    }
    return failed ? kExitFailed : kExitOk;
}

} // namespace app
