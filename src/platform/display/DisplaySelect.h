// Installing a display from above. A program's main calls UseProgramDisplay
// (the X server DISPLAY names); tests and demos may take the headless one
// instead (ZX_DISPLAY=headless, UseDisplay).
#pragma once

#include <memory>

#include "platform/ui/Display.h"

namespace plat {

// What a program's main calls before its first window: the X display named
// by DISPLAY. When it cannot be opened, one line goes to stderr and the
// result is false; the program then exits with status 1.
bool UseProgramDisplay();

enum class DisplayKind { Automatic, Headless, X11 };

// Makes `kind` the display of the process; call before the first window.
// `x11Name` is the X server (null: DISPLAY). False when X11 was asked for
// and the server cannot be reached (the display is then left unchosen).
bool UseDisplay(DisplayKind kind, const char* x11Name = nullptr);

std::unique_ptr<Display> CreateHeadlessDisplay(SIZE screen);
// Null when the server cannot be reached.
std::unique_ptr<Display> CreateX11Display(const char* name);

namespace detail {
// The tests' and demos' choice: X11 when DISPLAY is set (or ZX_DISPLAY=x11),
// headless otherwise (or ZX_DISPLAY=headless, or when X cannot be opened).
std::unique_ptr<Display> CreateDefaultDisplay();
}  // namespace detail

}  // namespace plat
