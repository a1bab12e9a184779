// The displays tests and demos may choose: the headless one, X11 by name,
// or what the environment says. Programs take theirs with
// UseProgramDisplay (platform/display/DisplaySelect.h).
#pragma once

#include <memory>

#include "platform/display/DisplaySelect.h"

namespace plat {

enum class DisplayKind { Automatic, Headless, X11 };

// Makes `kind` the display of the process; call before the first window.
// `x11Name` is the X server (null: DISPLAY). False when X11 was asked for
// and the server cannot be reached (the display is then left as it was).
bool UseDisplay(DisplayKind kind, const char* x11Name = nullptr);

std::unique_ptr<Display> CreateHeadlessDisplay(SIZE screen);

namespace detail {
// X11 when DISPLAY is set (or ZX_DISPLAY=x11), headless otherwise (or
// ZX_DISPLAY=headless, or when the X server cannot be opened).
std::unique_ptr<Display> CreateDefaultDisplay();
}  // namespace detail

}  // namespace plat
