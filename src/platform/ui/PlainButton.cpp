/*
 * Draws and runs a push button entirely in its window procedure: WM_ERASEBKGND paints it, and the
 * mouse messages keep two flags, m_pressed (the press began here and capture is held) and m_inside
 * (the pointer is over the client area). The face is sunken only while both flags hold. A release
 * with both set posts BN_CLICKED to the parent, and losing capture in any other way ends the press
 * without a click.
 */
#include "platform/ui/PlainButton.h"

#include "platform/ui/MessageLoop.h"

namespace plat {

LRESULT PlainButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND h = GetSafeHwnd();
    switch (message) {
    case WM_ERASEBKGND: {
        Dc* dc = DcFromWParam(wParam);
        const bool enabled = IsWindowEnabled(h);
        const bool down = m_pressed && m_inside;
        RECT r;
        GetClientRect(h, &r);
        // The custom face colour is used only while the button is enabled; a disabled button, or
        // one built with CLR_INVALID, gets the system button face.
        dc->FillSolidRect(r, enabled && m_face != CLR_INVALID ? m_face : GetSysColor(COLOR_BTNFACE));
        RECT edge = r;
        dc->DrawEdge(&edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        DcStateSaver saver(*dc);
        dc->SelectObject(Font(GetIconTitleLogFont()));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        // While sunken, the label moves one pixel right and down so it looks pushed in with the
        // edge.
        if (down) r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        dc->DrawText(GetWindowText(h), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // Returning 1 reports the background as erased, and all of the drawing happens here.
        return 1;
    }
    case WM_LBUTTONDOWN:
        m_pressed = m_inside = true;
        // With capture held, moves and the release keep arriving after the pointer leaves the
        // button, so dragging off and back is tracked.
        SetCapture(h);
        InvalidateRect(h, nullptr, true);
        return 0;
    case WM_MOUSEMOVE:
        if (m_pressed) {
            RECT r;
            GetClientRect(h, &r);
            // Only a change of side repaints, not every move.
            bool inside = r.Contains(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (inside != m_inside) {
                m_inside = inside;
                InvalidateRect(h, nullptr, true);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        const bool click = m_pressed && m_inside;
        m_pressed = false;
        // m_pressed is cleared first so the WM_CAPTURECHANGED branch does nothing for this
        // release.
        ReleaseCapture();
        InvalidateRect(h, nullptr, true);
        // Posted, so the parent handles the click after this procedure returns: control id in the
        // low word, BN_CLICKED in the high word, the button's handle in lParam.
        if (click) PostMessage(GetParent(h), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(h)), BN_CLICKED), LPARAM(h));
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture taken away in mid-press cancels the press: no click is posted.
        if (m_pressed) {
            m_pressed = false;
            InvalidateRect(h, nullptr, true);
        }
        return 0;
    case WM_ENABLE:
        InvalidateRect(h, nullptr, true);
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

}  // namespace plat
