// A window that logs the messages it gets, with an optional handler that
// runs first (return true to skip the default procedure).
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/window/Window.h"

namespace plat::testing {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
};

class RecordingWindow : public Window {
public:
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> handler;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_log.push_back(Received{message, wParam, lParam, std::this_thread::get_id()});
        }
        LRESULT result = 0;
        if (handler && handler(message, wParam, lParam, &result)) return result;
        return DefWindowProc(message, wParam, lParam);
    }

    // Makes the window fill itself with one colour when erased.
    void FillOnErase(COLORREF color) {
        handler = [color](UINT m, WPARAM wp, LPARAM, LRESULT* r) {
            if (m != WM_ERASEBKGND) return false;
            DcFromWParam(wp)->FillSolidRect(RECT{-4000, -4000, 4000, 4000}, color);
            *r = 1;
            return true;
        };
    }

    std::vector<Received> Log() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_log;
    }
    // The messages of these kinds, in order.
    std::vector<Received> Only(std::initializer_list<UINT> kinds) const {
        std::vector<Received> out;
        for (const Received& r : Log())
            for (UINT k : kinds)
                if (r.message == k) out.push_back(r);
        return out;
    }
    int Count(UINT message) const {
        int n = 0;
        for (const Received& r : Log()) n += r.message == message;
        return n;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_log.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<Received> m_log;
};

}  // namespace plat::testing
