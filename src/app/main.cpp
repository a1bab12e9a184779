// zephyrix: the capture application on the X display.
#include "app/CaptureApp.h"
#include "platform/display/DisplaySelect.h"

int main(int argc, char** argv) {
    if (!plat::UseProgramDisplay()) return 1;
    return RunCaptureApp(argc, argv);
}
