// main: the command line. The window and the web stack are modules it loads only when a command
// needs them.
#include "app/Commands.h"
#include "web/WebBackend.h"

int main(int argc, char** argv) {
    web::SetWebModuleLoader(app::WebModule);
    return app::RunCommandLine(app::Commands(), argc, argv);
}
