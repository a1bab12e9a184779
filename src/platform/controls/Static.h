// STATIC: text (left, centred, right; wrapped unless simple), an icon
// (STM_SETICON; the control takes the icon's size), rectangles, frames and
// etched lines. Text colour, background and font come from the parent's
// answer to WM_CTLCOLORSTATIC.
#pragma once

#include "platform/controls/Control.h"
#include "platform/controls/Icon.h"

namespace plat {

class Static : public Control {
public:
    HICON GetIcon() const { return m_icon; }
    HICON SetIcon(HICON icon);

protected:
    // SS_NOTIFY: STN_CLICKED to the parent.
    void OnLButtonUp(POINT pt, UINT flags) override;
    // WM_SETTEXT, STM_SETICON, STM_GETICON, WM_GETDLGCODE.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintControl(Dc& dc) override;
    const char* ClassName() const override { return "STATIC"; }

private:
    HICON m_icon = 0;
};

}  // namespace plat
