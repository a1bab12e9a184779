/*
 * Keeps events in a fixed ring under one mutex. Queue writes at head+count, overwrites the oldest
 * event when the ring is full, wakes any waiters and posts the notice after unlocking. GetEvent
 * takes events from the head and waits only when timeoutMs is positive.
 */
#include "platform/video/MediaEvent.h"

#include <chrono>

namespace plat::video {

HRESULT MediaEvent::SetNotifyWindow(HWND hwnd, UINT message, LONG_PTR instanceData) {
    PostTarget target(hwnd);
    if (hwnd && !target) return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    m_notify = target;
    m_message = message;
    m_instanceData = instanceData;
    return S_OK;
}

HRESULT MediaEvent::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs) {
    if (!code || !param1 || !param2) return E_POINTER;
    std::unique_lock lock(m_lock);
    if (timeoutMs > 0)
        m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_count > 0; });
    if (m_count == 0) return E_ABORT;
    const Event& e = m_events[m_head];
    *code = e.code;
    *param1 = e.param1;
    *param2 = e.param2;
    // The head wraps around, so with CAPACITY 64 a head of 63 becomes 0.
    m_head = (m_head + 1) % CAPACITY;
    --m_count;
    return S_OK;
}

HRESULT MediaEvent::FreeEventParams(long, LONG_PTR, LONG_PTR) { return S_OK; }

void MediaEvent::Queue(long code, LONG_PTR param1, LONG_PTR param2) {
    PostTarget notify;
    UINT message;
    LONG_PTR instanceData;
    {
        std::lock_guard lock(m_lock);
        if (m_count == CAPACITY) {
            m_head = (m_head + 1) % CAPACITY;
            --m_count;
        }
        m_events[(m_head + m_count) % CAPACITY] = Event{code, param1, param2};
        ++m_count;
        notify = m_notify;
        message = m_message;
        instanceData = m_instanceData;
    }
    m_arrived.notify_all();
    // The notice is posted outside the lock using the copied target, so the window's thread can
    // call GetEvent straight away.
    notify.Post(message, 0, instanceData);
}

}  // namespace plat::video
