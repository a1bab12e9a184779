// Restarting the computer (ExitWindowsEx with EWX_REBOOT). What really
// happens is a handler the program installs; by default nothing does, so
// that no library call and no test can restart the machine.
#pragma once

#include <functional>

namespace plat::os {

// True when the system took the request.
using RebootHandler = std::function<bool()>;

// Tells the test seam, then runs the handler; false without one.
bool RequestReboot();
// Null restores the default, which does nothing.
void SetRebootHandler(RebootHandler handler);

// The real request: `systemctl reboot`, waited for. False when it was
// refused (no permission, no systemd) or could not be started.
bool RebootThroughSystemd();

}  // namespace plat::os
