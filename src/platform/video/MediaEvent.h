// A graph's event queue: devices queue events from any thread (their
// streaming thread included); each one is announced by posting the notify
// message to the notify window; the window's thread fetches them without
// waiting. Queuing takes only this queue's short lock and allocates nothing
// (a full queue drops the oldest event).
#pragma once

#include <array>
#include <condition_variable>
#include <mutex>

#include "platform/video/VideoDefs.h"
#include "platform/window/PostTarget.h"

namespace plat::video {

class MediaEvent {
public:
    static constexpr size_t CAPACITY = 64;

    // Each queued event posts `message` (wParam 0, lParam `instanceData`) to
    // `hwnd`; hwnd 0 stops the notices.
    HRESULT SetNotifyWindow(HWND hwnd, UINT message, LONG_PTR instanceData);
    // The oldest event: S_OK, or E_ABORT when none came within `timeoutMs`
    // (0: do not wait).
    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs);
    HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2);

    // Devices' side.
    void Queue(long code, LONG_PTR param1, LONG_PTR param2);

private:
    struct Event {
        long code = 0;
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
    };

    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::array<Event, CAPACITY> m_events;
    size_t m_head = 0;
    size_t m_count = 0;
    PostTarget m_notify;
    UINT m_message = 0;
    LONG_PTR m_instanceData = 0;
};

}  // namespace plat::video
