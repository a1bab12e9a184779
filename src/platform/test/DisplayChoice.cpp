/*
 * Installs a display of the kind asked for, or in automatic mode picks X11 or headless from the
 * environment.
 */
#include "platform/test/DisplayChoice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
constexpr SIZE DEFAULT_HEADLESS_SCREEN{1280, 1024};
}

bool UseDisplay(DisplayKind kind, const char* x11Name) {
    switch (kind) {
    case DisplayKind::Headless:
        SetDisplay(CreateHeadlessDisplay(DEFAULT_HEADLESS_SCREEN));
        return true;
    case DisplayKind::X11: {
        auto d = CreateX11Display(x11Name);
        if (!d) return false;
        SetDisplay(std::move(d));
        return true;
    }
    case DisplayKind::Automatic:
        SetDisplay(detail::CreateDefaultDisplay());
        return true;
    }
    // Reached only for a value outside the enum's three kinds.
    return false;
}

namespace detail {

std::unique_ptr<Display> CreateDefaultDisplay() {
    const char* wanted = std::getenv("ZX_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    bool tryX11 = x && *x;
    // ZX_DISPLAY set to "headless" or "x11" overrides DISPLAY; any other value leaves the choice
    // to whether DISPLAY is non-empty. With ZX_DISPLAY=x11 and DISPLAY unset, X11 is tried, fails,
    // the message shows an empty name and a 1280×1024 headless display is used.
    if (wanted && std::strcmp(wanted, "headless") == 0) tryX11 = false;
    if (wanted && std::strcmp(wanted, "x11") == 0) tryX11 = true;
    if (tryX11) {
        if (auto d = CreateX11Display(nullptr)) return d;
        std::fprintf(stderr, "display: cannot open the X display \"%s\"; running headless\n", x ? x : "");
    }
    return CreateHeadlessDisplay(DEFAULT_HEADLESS_SCREEN);
}

}  // namespace detail

}  // namespace plat
