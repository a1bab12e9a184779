#include "platform/test/HeadlessDisplay.h"

#include "platform/test/DisplayChoice.h"

namespace plat {

void HeadlessDisplay::Present(const std::shared_ptr<Surface>& surface, const RECT* rects, int count) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The screen is composed from the surfaces when read; keep a log so tests
    // can see what would have reached a real screen.
    constexpr size_t MAX_LOG = 4096;
    for (int i = 0; i < count && m_presented.size() < MAX_LOG; ++i)
        m_presented.emplace_back(surface->top, rects[i]);
}

void HeadlessDisplay::TopLevelCursor(HWND, HCURSOR cursor) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_cursor = cursor;
}

std::vector<std::pair<HWND, RECT>> HeadlessDisplay::TakePresented() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::pair<HWND, RECT>> out;
    out.swap(m_presented);
    return out;
}

HCURSOR HeadlessDisplay::ShownCursor() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_cursor;
}

std::unique_ptr<Display> CreateHeadlessDisplay(SIZE screen) {
    return std::make_unique<HeadlessDisplay>(screen);
}

}  // namespace plat
