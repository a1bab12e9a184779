/*
 * Resolves a window's queue once at construction, skipping null or foreign handles, then posts
 * time-stamped messages straight into that queue.
 */
#include "platform/window/PostTarget.h"

#include "platform/window/WindowImpl.h"

namespace plat {

PostTarget::PostTarget(HWND hwnd) {
    if (!hwnd || detail::IsForeign(hwnd)) return;
    m_queue = detail::QueueOfWindow(hwnd);
    if (m_queue) m_hwnd = hwnd;
}

bool PostTarget::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    return m_queue && detail::PostToQueue(*m_queue, MSG{m_hwnd, message, wParam, lParam, GetTickCount()});
}

}  // namespace plat
