// The main screen's buttons by the names the command line gives them.
#pragma once

#include "app/Form1.h"

#include <string>
#include <string_view>

namespace app {

struct TButtonName {
    const char* Name; // "parse"
    ui::TButton* TForm1::*Button;
};

inline constexpr TButtonName kButtonNames[] = {
    {"parse", &TForm1::Button1},
    {"modify", &TForm1::Button2},
    {"assemble", &TForm1::Button3},
    {"path", &TForm1::Button7},
};

inline bool IsButtonName(std::string_view Name) {
    for (const TButtonName& b : kButtonNames)
        if (Name == b.Name) return true;
    return false;
}

// The button of Form named Name, or absent for a name not in the list.
inline ui::TButton* ButtonByName(TForm1& Form, std::string_view Name) {
    for (const TButtonName& b : kButtonNames)
        if (Name == b.Name) return Form.*(b.Button);
    return nullptr;
}

// "parse|modify|assemble|path", for usage lines.
inline std::string ButtonNameList() {
    std::string list;
    for (const TButtonName& b : kButtonNames) {
        if (!list.empty()) list += '|';
        list += b.Name;
    }
    return list;
}

} // namespace app
