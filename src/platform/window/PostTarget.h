// A window's message queue found once, for a thread that posts to it at a
// steady rate (a camera's streaming thread). Post takes only that queue's own
// short lock, never the window-tree lock, and allocates nothing while the
// queue has room (it grows only when its thread falls far behind). Safe from
// any thread; a message for a window destroyed in the meantime is dropped
// when its thread takes it, as PostMessage's is.
#pragma once

#include <memory>

#include "platform/Types.h"

namespace plat {

namespace detail {
struct ThreadQueue;
}

class PostTarget {
public:
    PostTarget() = default;
    // Finds the window's queue now; an empty target when the window is gone
    // (or belongs to another program).
    explicit PostTarget(HWND hwnd);

    // False for an empty target or once the window's thread has ended.
    bool Post(UINT message, WPARAM wParam, LPARAM lParam) const;

    HWND Hwnd() const { return m_hwnd; }
    explicit operator bool() const { return m_queue != nullptr; }

private:
    HWND m_hwnd = 0;
    std::shared_ptr<detail::ThreadQueue> m_queue;
};

}  // namespace plat
