// The application object and the calls that reach the current platform.
#include "ui/Application.h"

#include "rtl/Exceptions.h"
#include "rtl/Utf8.h"

#include <cstdio>

namespace ui {

namespace {
// The application a message box or an error report belongs to; one UI thread, as in the window.
TApplication* gApplication = nullptr;
} // namespace

// FPrevious is initialised from gApplication before the body overwrites it, so applications can
// nest. They must be destroyed in reverse order of creation, or gApplication would be set back to
// one that is already gone.
TApplication::TApplication(TPlatform& Platform) : FPlatform(Platform), FPrevious(gApplication) {
    gApplication = this;
}

TApplication::~TApplication() {
    while (!FForms.empty()) {
        // The form's destructor runs here while this application is still current, so a TTimer
        // stopped in it still reaches the platform. The reference is set to null only afterwards.
        FForms.pop_back();
        FClearReferences.back()();
        FClearReferences.pop_back();
    }
    gApplication = FPrevious;
}

void TApplication::Adopt(std::unique_ptr<TForm> Form, std::function<void()> ClearReference) {
    if (FMainForm == nullptr) FMainForm = Form.get();
    // FForms and FClearReferences grow together: the same index in both belongs to the same form,
    // and the destructor relies on that when it pops them in step.
    FForms.push_back(std::move(Form));
    FClearReferences.push_back(std::move(ClearReference));
}

void TApplication::Run() {
    if (FMainForm != nullptr) FPlatform.Run(*FMainForm);
}

void TApplication::HandleException() {
    try {
        // Rethrows the exception being handled to find its type. Outside a catch block there is
        // none, and a bare throw would end the program.
        throw;
    } catch (const std::exception& e) {
        FPlatform.HandleException(ExceptionMessage(e));
    } catch (...) {
        FPlatform.HandleException(u"Unknown exception");
    }
}

TApplication* Application() noexcept { return gApplication; }

void ShowMessage(const String& Msg) {
    if (gApplication != nullptr) {
        gApplication->Platform().ShowMessage(Msg);
    } else {
        const std::string text = rtl::Utf8Encode(Msg) + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
}

void SetClipboardText(const String& Text) {
    if (gApplication != nullptr) gApplication->Platform().SetClipboardText(Text);
}

// The platform is kept from construction, so EndBusy goes to the one that got BeginBusy even if
// the current application changes in between.
TBusyCursor::TBusyCursor() : FPlatform(gApplication != nullptr ? &gApplication->Platform() : nullptr) {
    if (FPlatform != nullptr) FPlatform->BeginBusy();
}

void RunBusy(const std::function<void()>& Work) {
    if (gApplication != nullptr)
        gApplication->Platform().RunBusy(Work);
    else
        Work();
}

TBusyCursor::~TBusyCursor() {
    if (FPlatform != nullptr) FPlatform->EndBusy();
}

String ExceptionMessage(const std::exception& E) {
    if (const auto* own = dynamic_cast<const rtl::Exception*>(&E)) return own->Message();
    return rtl::Utf8Decode(std::string_view(E.what()));
}

} // namespace ui
