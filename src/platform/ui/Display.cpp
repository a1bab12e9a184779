/*
 * Keeps the process's single display behind a lock. CurrentDisplay makes the default display on
 * first use, and SetDisplay replaces it, destroying the old one.
 */
#include "platform/ui/Display.h"

#include <mutex>

namespace plat {

namespace {
std::mutex g_displayLock;
std::unique_ptr<Display> g_display;
}  // namespace

Display& CurrentDisplay() {
    std::lock_guard<std::mutex> lock(g_displayLock);
    if (!g_display) g_display = detail::CreateDefaultDisplay();
    return *g_display;
}

void SetDisplay(std::unique_ptr<Display> display) {
    std::lock_guard<std::mutex> lock(g_displayLock);
    g_display = std::move(display);
}

}  // namespace plat
