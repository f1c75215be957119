// The code pane and the hooks that tie it to the screens.
#include "app/CodeForm.h"

#include "app/Buttons.h"
#include "app/ScreenTexts.h"
#include "rtl/Utf8.h"
#include "ui/Application.h"

namespace app {

using ui::TAlignLayout;

// The click hooks below test this pointer when the click comes, not when they are installed, so
// the pane may be made after them; while it is null the toggle does nothing and other buttons just
// run their own handlers.
TCodeForm* CodeForm = nullptr;

TCodeForm::TCodeForm() {
    SetName(u"CodeForm");
    SetCaption(texts::CodeFormCaption);
    SetClientSize(640, 620);

    // Made first because the copy button and the label are placed inside it. The sizes add up to
    // the client area: 36 + 584 = 620 high, 80 + 560 = 640 wide.
    Layout1 = ui::NewControl<ui::TLayout>(this, u"Layout1", TAlignLayout::Top, 0, 0, 640, 36);
    CopyButton = ui::NewControl<ui::TButton>(Layout1, u"CopyButton", TAlignLayout::Right, 0, 0, 80, 36);
    CopyButton->SetText(texts::CopyCaption);
    CopyButton->SetHint(texts::CopyHint);
    CopyButton->SetEnabled(false);
    CopyButton->SetOnClick([this](ui::TControl* Sender) { CopyButtonClick(Sender); });
    FileLabel = ui::NewControl<ui::TTextLabel>(Layout1, u"FileLabel", TAlignLayout::Client, 0, 0, 560, 36);
    FileLabel->SetTextAlign(ui::TTextAlign::Leading);
    FileLabel->SetMargins(ui::TMargins{8, 0, 0, 0});
    FileLabel->SetText(texts::CodeFormEmpty);

    CodeView = ui::NewControl<ui::TCodeView>(this, u"CodeView", TAlignLayout::Client, 0, 0, 640, 584);
}

void TCodeForm::ShowExampleOf(std::string_view Button) {
    const TExample* example = ExampleOfButton(Button);
    if (example == nullptr) return;
    // Keeping the bare pointer is fine: it points into the static example table, which lasts as
    // long as the program.
    FExample = example;
    FileLabel->SetText(u"examples/" + rtl::Utf8Decode(example->File));
    CodeView->SetCode(rtl::Utf8Decode(*example->Source), OutputLines(*example));
    CopyButton->SetEnabled(true);
}

void TCodeForm::Toggle() {
    if (Visible())
        Hide();
    else
        Show();
}

void TCodeForm::CopyButtonClick(ui::TControl* /*Sender*/) {
    if (FExample != nullptr) ui::SetClipboardText(rtl::Utf8Decode(*FExample->Source));
}

void AddCodeToggle(ui::TForm& Screen) {
    constexpr int32_t width = 44, height = 24, right = 4, top = 13;
    // The position is worked out once from the width at this moment (640 gives 640 - 44 - 4 =
    // 592), so the screen needs its client size before the call.
    auto* toggle = ui::NewControl<ui::TButton>(&Screen, u"CodeButton", TAlignLayout::None,
                                               Screen.ClientWidth() - width - right, top, width, height);
    toggle->SetText(texts::CodeToggleCaption);
    toggle->SetHint(texts::CodeToggleHint);
    toggle->SetOnClick([](ui::TControl*) {
        if (CodeForm != nullptr) CodeForm->Toggle();
    });
}

void FollowClicks() {
    for (const TButtonEntry& entry : Buttons()) {
        ui::TButton* button = entry.GetButton();
        // The handler is taken out before it is replaced and then lives in the new closure. Call
        // this once, after the buttons have their handlers: a handler set later drops the hook,
        // and a second call wraps it again.
        ui::TButton::TNotifyEvent own = button->OnClick();
        button->SetOnClick([name = entry.Name, own = std::move(own)](ui::TControl* Sender) {
            if (CodeForm != nullptr) CodeForm->ShowExampleOf(name);
            if (own) own(Sender);
        });
    }
}

} // namespace app
