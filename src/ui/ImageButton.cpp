/*
 * Implements a skin-picture button as a small state machine. Mouse handlers update m_pressed,
 * m_pressedInside, m_hover and m_captured, and the setters update m_checked and m_active. Each
 * change invalidates the window, so OnEraseBkgnd draws the picture ChooseSlot picks from these
 * flags and the style. The capture is taken on a press or when the pointer enters, and dropped on
 * release, on leaving, or when OnCaptureChanged reports it lost, which also cancels a press. Only
 * a release inside after a press posts the click to the parent.
 */
#include "ui/ImageButton.h"

#include "platform/window/MessageLoop.h"
#include "ui/SkinControl.h"

using namespace plat;

bool CImageButton::Create(int x, int y, HWND parent, UINT id, const char* normal, const char* disabled,
                          const char* select, const char* hover, UINT style) {
    // Every listed picture must load; the inactive slots stay unloaded here.
    if (!LoadSkinPictures({{normal, &m_pictures[NORMAL]},
                           {disabled, &m_pictures[DISABLED]},
                           {select, &m_pictures[SELECT]},
                           {hover, &m_pictures[HOVER]}}))
        return false;
    m_style = style;
    // The normal picture's size becomes the window's size.
    return CreateButtonWindow(x, y, parent, id, IMAGE_BUTTON_TEXT, m_pictures[NORMAL]);
}

bool CImageButton::CreateCheckBox(int x, int y, HWND parent, UINT id) {
    // The checked disabled picture goes into the hover slot, which ChooseSlot uses for a disabled,
    // checked toggle without IBS_HOVER.
    return Create(x, y, parent, id, "Interface\\CheckBoxUncheck.png", "Interface\\CheckBoxUncheckDisable.png",
                  "Interface\\CheckBoxChecked.png", "Interface\\CheckBoxCheckedDisable.png", IBS_TOGGLE);
}

bool CImageButton::CreateTag(int x, int y, HWND parent, UINT id, const char* active, const char* inactive,
                             const char* disabled, const char* select, const char* hover, const char* inactiveHover,
                             UINT style) {
    if (!LoadSkinPictures({{active, &m_pictures[NORMAL]},
                           {inactive, &m_pictures[INACTIVE]},
                           {disabled, &m_pictures[DISABLED]},
                           {select, &m_pictures[SELECT]},
                           {hover, &m_pictures[HOVER]},
                           {inactiveHover, &m_pictures[INACTIVE_HOVER]}}))
        return false;
    m_style = style;
    return CreateButtonWindow(x, y, parent, id, TAG_BUTTON_TEXT, m_pictures[NORMAL]);
}

bool CImageButton::CreateButtonWindow(int x, int y, HWND parent, UINT id, const char* text, const CDibImage& sizing) {
    return CreateEx(0, nullptr, text, WS_CHILD | WS_VISIBLE, x, y, sizing.GetWidth(), sizing.GetHeight(), parent,
                    id);
}

void CImageButton::SetCheck(bool checked) {
    m_checked = checked;
    InvalidateControl(GetSafeHwnd());
}

void CImageButton::SetActive(bool active) {
    m_active = active;
    InvalidateControl(GetSafeHwnd());
}

void CImageButton::SetEnabled(bool enabled) {
    HWND self = GetSafeHwnd();
    // An unchanged state returns early, with no repaint.
    if (IsWindowEnabled(self) == enabled) return;
    EnableWindow(self, enabled);
    InvalidateControl(self);
}

CImageButton::Slot CImageButton::ChooseSlot() const {
    const bool toggle = (m_style & IBS_TOGGLE) != 0;
    // For a disabled check box, checked shows the HOVER slot (checked disabled picture) and
    // unchecked shows DISABLED.
    if (!IsShownEnabled(GetSafeHwnd()))
        return m_checked && toggle && !(m_style & IBS_HOVER) ? HOVER : DISABLED;
    if (m_pressed) {
        // A toggle previews the state a release inside would lead to.
        if (!toggle) return m_pressedInside ? SELECT : NORMAL;
        // Unchecked and pressed inside differ, so SELECT (the checked look) shows; checked and
        // pressed inside match, so NORMAL shows; dragging outside shows the current state.
        return m_pressedInside != m_checked ? SELECT : NORMAL;
    }
    // Hover wins over the tag state; an inactive tag has its own hover picture.
    if ((m_style & IBS_HOVER) && m_hover) return (m_style & IBS_TAG) && !m_active ? INACTIVE_HOVER : HOVER;
    if (m_style & IBS_TAG) return m_active ? NORMAL : INACTIVE;
    if (toggle && m_checked) return SELECT;
    return NORMAL;
}

bool CImageButton::OnEraseBkgnd(Dc& dc) {
    // The whole button is drawn in the erase step; true marks the background as done.
    m_pictures[ChooseSlot()].Draw(&dc, 0, 0);
    return true;
}

bool CImageButton::Inside(POINT pt) const {
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    // The client rectangle starts at 0,0, so pt is in client coordinates.
    return rc.Contains(pt);
}

void CImageButton::OnLButtonDown(POINT, UINT) {
    m_pressed = true;
    m_pressedInside = true;
    // Toggles repaint on the press as well, so the preview shows at once.
    InvalidateControl(GetSafeHwnd());
    // The capture may already be held from hovering.
    if (!m_captured) {
        SetCapture(GetSafeHwnd());
        m_captured = true;
    }
    Default();
}

void CImageButton::OnMouseMove(POINT pt, UINT) {
    HWND self = GetSafeHwnd();
    const bool inside = Inside(pt);
    // While pressed, only crossing the edge repaints; hover is left as it is.
    if (m_pressed) {
        if (inside != m_pressedInside) {
            m_pressedInside = inside;
            InvalidateControl(self);
        }
    } else if (inside) {
        // Holding the capture is how the button sees the pointer leave.
        if (!m_captured) {
            SetCapture(self);
            m_captured = true;
        }
        if (!m_hover) {
            m_hover = true;
            InvalidateControl(self);
        }
    } else {
        if (m_captured) {
            ReleaseCapture();
            m_captured = false;
        }
        if (m_hover) {
            m_hover = false;
            InvalidateControl(self);
        }
    }
    Default();
}

void CImageButton::OnLButtonUp(POINT pt, UINT) {
    Default();
    HWND self = GetSafeHwnd();
    // Kept before the reset below so the click test can use it.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    m_pressedInside = false;
    if (m_captured) {
        ReleaseCapture();
        m_captured = false;
    }
    // Repaints at once, before the click is posted.
    RedrawNow(self);
    // Only a press that began on the button makes a click.
    if (wasPressed && Inside(pt))
        PostMessage(GetParent(self), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(self)), WORD(BN_CLICKED)),
                    LPARAM(self));
}

void CImageButton::OnCaptureChanged(HWND) {
    // Does nothing unless the button records holding the capture.
    if (!m_captured) return;
    m_captured = false;
    // Whatever took the capture away cancels a press in progress.
    const bool changed = m_hover || m_pressed;
    m_hover = false;
    m_pressed = false;
    m_pressedInside = false;
    if (changed) InvalidateControl(GetSafeHwnd());
}

void CImageButton::OnEnable(bool) {
    Default();
    // Repaints at once so the enabled or disabled picture shows.
    RedrawNow(GetSafeHwnd());
}
