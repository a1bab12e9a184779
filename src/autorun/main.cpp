// autodeck: the disc menu, started in the disc's folder.
#include "autorun/MenuApp.h"
#include "platform/display/DisplaySelect.h"
#include "platform/os/Reboot.h"

int main(int, char** argv) {
    if (!plat::UseProgramDisplay()) return 1;
    plat::os::SetRebootHandler(plat::os::RebootThroughSystemd);
    CMenuApp app;
    if (!app.InitInstance()) return app.ExitCode();
    app.ForwardTerminationSignals();
    app.ConnectSessionManager(argv[0]);
    return app.Run();
}
