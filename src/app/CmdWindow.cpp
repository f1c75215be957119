// The window: json-primer without a command opens the main screen, once the window module is sure
// the display opens (the toolkit aborts the process when it cannot open one).
#include "app/Buttons.h"
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/Project1.h"
#include "app/Settings.h"

namespace app {

int WindowMain(const TArgs& Args, const TNoOptions&) {
    std::string why;
    const TWindowModule* module = WindowModule(why);
    if (module == nullptr) return NoWindow(Args, why);
    if (!module->DisplayOpens(why)) {
        Args.Error(why);
        Write(stderr, "Run the screens' buttons from the command line instead:\n"
                      "  json-primer run " +
                          ButtonNameList() +
                          " [--memo1 FILE] [--edit1 TEXT]\n"
                          "  json-primer screenshot [--form 1|2] [--click BUTTON]... OUT.png\n");
        return kExitFailed;
    }
    const std::unique_ptr<ui::TPlatform> platform =
        module->NewPlatform(false, Settings().Value(TSetting::Language), {});
    return RunProject(*platform);
}

} // namespace app
