// `run`: a screen without a window. One click, then what it showed and left behind.
#include "app/Buttons.h"
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/Examples.h"
#include "app/MemoDiagnosis.h"
#include "app/ParseDiagnostic.h"
#include "app/Project1.h"
#include "rtl/Utf8.h"
#include "ui/Headless.h"

namespace app {

int RunMain(const TArgs& Args, const TRunCommandOptions& Options) {
    const TButtonEntry* entry = FindButton(Args.Operands()[0]);
    if (entry == nullptr)
        return Args.UsageError("unknown button '" + Args.Operands()[0] + "' (" + ButtonNameList() + ")");
    const std::optional<std::string>& memo1File = Options.Memo1;
    const std::optional<std::string>& edit1Text = Options.Edit1;

    // Everything that can fail for the user's input fails before anything is printed.
    rtl::String memo1Text;
    if (memo1File) {
        int status = kExitOk;
        const auto bytes = ReadOperand(Args, *memo1File, status);
        if (!bytes) return status;
        memo1Text = rtl::Utf8Decode(*bytes);
        Args.SetSubject({});
    }

    bool failed = false;
    // Each message box and error report is written the moment it happens, as in the window.
    ui::THeadlessPlatform platform([&failed](const ui::TEvent& e) {
        failed = failed || e.Kind == ui::TEventKind::Error;
        WriteEvent(e);
    });
    ui::TApplication application(platform);
    application.Initialize();
    CreateForms(application);

    const TScreenEntry& screen = *entry->Screen;
    ui::TEdit* edit1 = screen.GetEdit1();
    if (edit1Text && edit1 == nullptr)
        return Args.UsageError("--edit1: " + std::string(screen.Title) + " has no Edit1");
    ui::TButton* button = entry->GetButton();
    if (!button->Enabled()) {
        Args.Error(std::string(entry->Name) + " is not available: " + rtl::Utf8Encode(button->Hint()));
        return kExitFailed;
    }
    if (memo1File) screen.GetMemo1()->SetText(memo1Text);
    if (edit1 != nullptr && edit1Text) edit1->SetText(rtl::Utf8Decode(*edit1Text));

    ClearMemoFault();
    button->Click();
    // A button that found no JSON in the file's text says where, as the other commands do.
    if (memo1File && LastMemoFault().Memo == screen.GetMemo1())
        WriteParseError(*memo1File, rtl::Utf8Bytes(screen.GetMemo1()->Text()), LastMemoFault().Error);
    if (Options.ShowCode)
        if (const TExample* example = ExampleOfButton(entry->Name)) {
            // The file ends with a line feed, which the section adds.
            std::string_view source(*example->Source);
            if (source.ends_with('\n')) source.remove_suffix(1);
            WriteSection("[Code]", rtl::Utf8Decode(source));
        }
    screen.WriteAfterClick();
    return failed ? kExitFailed : kExitOk;
}

} // namespace app
