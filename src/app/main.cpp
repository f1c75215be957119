// main: the command line, with the window's module when the program is built with one.
#include "app/Commands.h"

int main(int argc, char** argv) {
#ifdef JP_WITH_GUI
    app::SetWindowModule(&app::QtWindowModule());
#endif
    return app::RunCommandLine(app::Commands(), argc, argv);
}
