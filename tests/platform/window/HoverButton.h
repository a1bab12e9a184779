// A button with the skinned buttons' habit: it holds the mouse capture while
// the pointer is over it, so that it sees the pointer leave, and releases it
// on the first move outside. A press and a release both on it make a click.
#pragma once

#include "platform/window/RecordingWindow.h"

namespace plat::testing {

class HoverButton : public RecordingWindow {
public:
    int clicks = 0;
    bool hover = false;

    HoverButton() {
        handler = [this](UINT m, WPARAM, LPARAM lp, LRESULT*) {
            const HWND self = GetSafeHwnd();
            RECT rc;
            GetClientRect(self, &rc);
            const bool inside = rc.Contains(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            switch (m) {
            case WM_MOUSEMOVE:
                if (m_pressed) break;
                hover = inside;
                if (inside && GetCapture() != self) SetCapture(self);
                if (!inside && GetCapture() == self) ReleaseCapture();
                break;
            case WM_LBUTTONDOWN:
                m_pressed = true;
                SetCapture(self);
                break;
            case WM_LBUTTONUP:
                if (m_pressed && inside) ++clicks;
                m_pressed = false;
                if (GetCapture() == self) ReleaseCapture();
                break;
            default: break;
            }
            return false;
        };
    }

private:
    bool m_pressed = false;
};

}  // namespace plat::testing
