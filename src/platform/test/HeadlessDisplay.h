// The headless display: top-level windows live in a virtual screen that
// tests read back (plat::test helpers in Driver.h).
#pragma once

#include <mutex>
#include <vector>

#include "platform/window/Display.h"

namespace plat {

class HeadlessDisplay : public Display {
public:
    explicit HeadlessDisplay(SIZE screen) : m_screen(screen) {}
    const char* Name() const override { return "headless"; }
    SIZE ScreenSize() const override { return m_screen; }
    void Present(const std::shared_ptr<Surface>& surface, const RECT* rects, int count) override;
    void TopLevelCursor(HWND top, HCURSOR cursor) override;

    // What was presented since the last call (top-level, rectangle).
    std::vector<std::pair<HWND, RECT>> TakePresented();
    HCURSOR ShownCursor() const;

private:
    SIZE m_screen;
    mutable std::mutex m_lock;
    std::vector<std::pair<HWND, RECT>> m_presented;
    HCURSOR m_cursor = 0;
};

}  // namespace plat
