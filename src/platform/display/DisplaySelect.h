// Installing a display from above: a program's main calls UseProgramDisplay
// (the X server DISPLAY names) before its first window. Tests and demos may
// take the headless display instead (platform/test/DisplayChoice.h).
#pragma once

#include <memory>

#include "platform/window/Display.h"

namespace plat {

// When the X display cannot be opened, one line goes to stderr and the
// result is false; the program then exits with status 1.
bool UseProgramDisplay();

// Null when the server cannot be reached.
std::unique_ptr<Display> CreateX11Display(const char* name);

// Whether the display is X11 and presents through MIT-SHM (false once it
// fell back to XPutImage).
bool PresentsWithSharedMemory(Display& display);

}  // namespace plat
