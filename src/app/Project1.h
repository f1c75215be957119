// Start-up: the application object, the two screens and the event loop, in the main block's order.
#pragma once

#include "ui/Application.h"

namespace app {

// Creates Form1 (the main screen), its web queries set from Settings(), then Form2 (hidden), its
// database named by Settings(), and the code pane (hidden), tied to the screens.
void CreateForms(ui::TApplication& Application);

// Initialises the application on Platform, creates the forms and runs the event loop until the
// main screen closes.
int RunProject(ui::TPlatform& Platform);

} // namespace app
