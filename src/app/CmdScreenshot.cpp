// `screenshot`: a screen rendered offscreen into a PNG file, after a click if asked.
#include "app/Buttons.h"
#include "app/CliSupport.h"
#include "app/Commands.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/Project1.h"
#include "ui/qt/QtPlatform.h"

namespace app {

namespace {

int Usage(const char* problem) {
    std::fprintf(
        stderr,
        "json-primer screenshot: %s\nusage: json-primer screenshot [--form 1|2] [--click %s] OUT.png\n",
        problem, ButtonNameList().c_str());
    return kExitUsage;
}

} // namespace

int ScreenshotMain(const std::vector<std::string>& args) {
    std::string form = "1";
    const std::string* click = nullptr;
    const std::string* out = nullptr;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--form" && i + 1 < args.size()) {
            form = args[++i];
            if (form != "1" && form != "2") return Usage("--form takes 1 or 2");
        } else if (a == "--click" && i + 1 < args.size()) {
            click = &args[++i];
        } else if (out == nullptr && !a.empty() && a[0] != '-') {
            out = &a;
        } else {
            return Usage(("unexpected argument '" + a + "'").c_str());
        }
    }
    if (out == nullptr) return Usage("where to? (OUT.png)");
    if (click != nullptr && !IsButtonName(*click)) return Usage(("unknown button '" + *click + "'").c_str());

    int argc = 1;
    char name[] = "json-primer";
    char* argv[] = {name, nullptr};
    ui::qt::TQtPlatform platform(argc, argv);
    platform.SetOffscreen(true);
    // Nobody is there to close a message box: they are written out as `run` writes them.
    bool failed = false;
    platform.SetMessageSink([&failed](bool isError, const rtl::String& text) {
        failed = failed || isError;
        std::fputs(isError ? "[error]\n" : "[message]\n", stdout);
        WriteUtf8(stdout, text);
        std::fputc('\n', stdout);
    });
    ui::TApplication application(platform);
    application.Initialize();
    CreateForms(application);

    if (click != nullptr) ButtonByName(*Form1, *click)->Click();
    ui::TForm& shown = form == "2" ? static_cast<ui::TForm&>(*Form2) : *Form1;
    if (!platform.SaveFormImage(shown, *out)) {
        std::fprintf(stderr, "json-primer screenshot: cannot write %s\n", out->c_str());
        return kExitFailed;
    }
    return failed ? kExitFailed : kExitOk;
}

} // namespace app
