// Start-up in the main block's order: initialise, create Form1, create Form2, run.
#include "app/Project1.h"

#include "app/CodeForm.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/ProgramFiles.h"
#include "app/Settings.h"

namespace app {

void CreateForms(ui::TApplication& Application) {
    Application.CreateForm(Form1);
    // Every way the screens are made (the window, run, screenshot) passes here, so the settings
    // file and --set reach the web queries alike.
    Form1->WebQuerySettings = WebQuerySettingsFrom(Settings());
    Application.CreateForm(Form2);
    Form2->DatabaseName = DatabaseFrom(Settings());
    // The code pane, hidden until a screen's toggle shows it; it follows every button's click.
    Application.CreateForm(CodeForm);
    FollowClicks();
}

int RunProject(ui::TPlatform& Platform) {
    ui::TApplication application(Platform);
    application.Initialize();
    CreateForms(application);
    application.Run();
    return 0;
}

} // namespace app
