// main: the command line. The window is a module it loads only when a window command runs.
#include "app/Commands.h"

int main(int argc, char** argv) { return app::RunCommandLine(app::Commands(), argc, argv); }
