// The window: json-primer without a command opens the main screen (`explore` the explorer), once the
// window module is sure the display opens (the toolkit aborts the process when it cannot open one).
#include "app/Buttons.h"
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/Project1.h"
#include "app/Settings.h"
#include "rtl/Utf8.h"

#include <memory>
#include <string>

namespace app {

namespace {

// The window module's platform on the display; nil once it has said why there is none.
std::unique_ptr<ui::TPlatform> WindowPlatform(const TArgs& Args) {
    std::string why;
    const TWindowModule* module = WindowModule(why);
    if (module == nullptr) {
        NoWindow(Args, why);
        return nullptr;
    }
    if (!module->DisplayOpens(why)) {
        Args.Error(why);
        Write(stderr, "Run the screens' buttons from the command line instead:\n"
                      "  json-primer run " +
                          ButtonNameList() +
                          " [--memo1 FILE] [--edit1 TEXT]\n"
                          "  json-primer screenshot [--form 1|2|explore] [--click BUTTON]... OUT.png\n");
        return nullptr;
    }
    return module->NewPlatform(false, Settings().Value(TSetting::Language), {});
}

} // namespace

int WindowMain(const TArgs& Args, const TNoOptions&) {
    const std::unique_ptr<ui::TPlatform> platform = WindowPlatform(Args);
    if (platform == nullptr) return kExitFailed;
    return RunProject(*platform);
}

int ExploreMain(const TArgs& Args, const TExploreOptions&) {
    const std::unique_ptr<ui::TPlatform> platform = WindowPlatform(Args);
    if (platform == nullptr) return kExitFailed;
    if (Args.Operands().empty()) return RunExplorer(*platform, nullptr);
    const rtl::String file = rtl::Utf8Decode(Args.Operands()[0]);
    return RunExplorer(*platform, &file);
}

} // namespace app
