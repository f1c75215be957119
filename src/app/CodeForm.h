// The code pane: a window beside the screens that shows the example program (examples/) of the last
// button clicked, its syntax coloured and the lines that wrote what the button showed marked, with
// a button that copies the whole example. Each screen gets a "代码" toggle in the corner of its
// title, where no control of the screen's own layout is moved.
#pragma once

#include "app/Examples.h"
#include "ui/Controls.h"

#include <string_view>

namespace app {

class TCodeForm : public ui::TForm {
public:
    TCodeForm();

    ui::TLayout* Layout1;
    ui::TButton* CopyButton;
    ui::TTextLabel* FileLabel; // the example's file name
    ui::TCodeView* CodeView;

    // The example shown, or absent before the first click of a button that has one.
    const TExample* Example() const noexcept { return FExample; }
    // Shows the example of the button `run` names so; a button without one changes nothing.
    void ShowExampleOf(std::string_view Button);
    // Shows the window if hidden, hides it if shown.
    void Toggle();

    // Puts the whole example on the clipboard.
    void CopyButtonClick(ui::TControl* Sender);

private:
    const TExample* FExample = nullptr;
};

extern TCodeForm* CodeForm;

// Puts the toggle of the code pane into Screen's title corner (a button named CodeButton, placed
// by its own bounds, so the screen's aligned controls stay where they are). Called last in a
// screen's layout, before a back end makes the screen's widgets.
void AddCodeToggle(ui::TForm& Screen);
// Makes every button with an example show it in the code pane when clicked (before the button's
// own handler runs, so the code shows also when the click ends in an error).
void FollowClicks();

} // namespace app
