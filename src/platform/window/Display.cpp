#include "platform/window/Display.h"

#include <mutex>

namespace plat {

namespace {

// What the layer answers to before a display is installed: nothing is
// shown, and Window::CreateEx refuses to make windows on it.
class NoDisplay : public Display {
public:
    const char* Name() const override { return "none"; }
    SIZE ScreenSize() const override { return SIZE{}; }
    void Present(const std::shared_ptr<Surface>&, const RECT*, int) override {}
};

std::mutex g_displayLock;
std::unique_ptr<Display> g_display;

}  // namespace

Display& CurrentDisplay() {
    static NoDisplay none;
    std::lock_guard<std::mutex> lock(g_displayLock);
    return g_display ? *g_display : none;
}

bool HasDisplay() {
    std::lock_guard<std::mutex> lock(g_displayLock);
    return g_display != nullptr;
}

void SetDisplay(std::unique_ptr<Display> display) {
    std::lock_guard<std::mutex> lock(g_displayLock);
    g_display = std::move(display);
}

}  // namespace plat
