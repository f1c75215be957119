// `run`: the main screen without a window. One click, then what it showed and left behind.
#include "app/Buttons.h"
#include "app/CliSupport.h"
#include "app/Commands.h"
#include "app/Form1.h"
#include "app/Project1.h"
#include "rtl/Utf8.h"
#include "ui/Headless.h"

namespace app {

namespace {

int Usage(const char* problem) {
    std::fprintf(stderr, "json-primer run: %s\nusage: json-primer run %s [--memo1 FILE] [--edit1 TEXT]\n",
                 problem, ButtonNameList().c_str());
    return kExitUsage;
}

// A section of the output: its header line, the text exactly as held, a line feed.
void WriteSection(const char* header, const rtl::String& text) {
    std::fputs(header, stdout);
    std::fputc('\n', stdout);
    WriteUtf8(stdout, text);
    std::fputc('\n', stdout);
}

} // namespace

int RunMain(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("which button?");
    const std::string& buttonName = args[0];
    if (!IsButtonName(buttonName)) return Usage(("unknown button '" + buttonName + "'").c_str());
    const std::string* memo1File = nullptr;
    const std::string* edit1Text = nullptr;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--memo1" || a == "--edit1") && i + 1 < args.size()) {
            (a == "--memo1" ? memo1File : edit1Text) = &args[++i];
        } else {
            return Usage(("unexpected argument '" + a + "'").c_str());
        }
    }

    rtl::String memo1Text;
    if (memo1File != nullptr) {
        std::string error;
        const auto bytes = ReadInputFile(*memo1File, error);
        if (!bytes) {
            std::fprintf(stderr, "json-primer run: cannot read %s: %s\n", memo1File->c_str(), error.c_str());
            return kExitUsage;
        }
        memo1Text = rtl::Utf8Decode(*bytes);
    }

    bool failed = false;
    // Each message box and error report is written the moment it happens, as in the window.
    ui::THeadlessPlatform platform([&failed](const ui::THeadlessPlatform::TEvent& e) {
        const bool isError = e.Kind == ui::THeadlessPlatform::TEventKind::Error;
        failed = failed || isError;
        WriteSection(isError ? "[error]" : "[message]", e.Text);
        std::fflush(stdout);
    });
    ui::TApplication application(platform);
    application.Initialize();
    CreateForms(application);

    if (memo1File != nullptr) Form1->Memo1->SetText(memo1Text);
    if (edit1Text != nullptr) Form1->Edit1->SetText(rtl::Utf8Decode(*edit1Text));

    ButtonByName(*Form1, buttonName)->Click();

    WriteSection("[Memo1]", Form1->Memo1->Text());
    WriteSection("[Memo2]", Form1->Memo2->Text());
    std::fflush(stdout);
    return failed ? kExitFailed : kExitOk;
}

} // namespace app
