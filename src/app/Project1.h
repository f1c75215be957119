// Start-up: the application object, the two screens and the event loop, in the main block's order.
#pragma once

#include "rtl/Strings.h"
#include "ui/Application.h"

namespace app {

// Creates Form1 (the main screen), its web queries set from Settings(), then Form2 (hidden), its
// database named by Settings(), the code pane (hidden), tied to the screens, and the explorer
// (hidden).
void CreateForms(ui::TApplication& Application);

// Initialises the application on Platform, creates the forms and runs the event loop until the
// main screen closes.
int RunProject(ui::TPlatform& Platform);
// The same with the explorer as the main screen, opening File when given.
int RunExplorer(ui::TPlatform& Platform, const rtl::String* File);

} // namespace app
