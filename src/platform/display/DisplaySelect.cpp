/*
 * Opens the X display that DISPLAY names and installs it, or reports failure.
 */
#include "platform/display/DisplaySelect.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

bool UseProgramDisplay() {
    const char* name = std::getenv("DISPLAY");
    // nullptr lets Xlib read DISPLAY itself; `name` is only for the message.
    auto d = CreateX11Display(nullptr);
    if (!d) {
        std::fprintf(stderr, "cannot open the X display \"%s\"\n", name ? name : "");
        return false;
    }
    SetDisplay(std::move(d));
    return true;
}

}  // namespace plat
