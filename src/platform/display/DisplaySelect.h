// Choosing the display: X11 when DISPLAY is set, headless otherwise, unless
// ZX_DISPLAY (headless|x11) or the program says which.
#pragma once

#include <memory>

#include "platform/ui/Display.h"

namespace plat {

enum class DisplayKind { Automatic, Headless, X11 };

// Makes `kind` the display of the process; call before the first window.
// `x11Name` is the X server (null: DISPLAY). False when X11 was asked for
// and the server cannot be reached (the display is then left unchosen).
bool UseDisplay(DisplayKind kind, const char* x11Name = nullptr);

std::unique_ptr<Display> CreateHeadlessDisplay(SIZE screen);
// Null when the server cannot be reached.
std::unique_ptr<Display> CreateX11Display(const char* name);

}  // namespace plat
