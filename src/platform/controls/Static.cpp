/*
 * Paints the STATIC control and answers its messages. SetIcon stores the icon, sizes an uncentred
 * icon static to ICON_SIZE and redraws; OnMessage routes STM_SETICON and WM_SETTEXT so each change
 * repaints at once. PaintControl asks the parent for colours, returns early for the filled, framed
 * and etched types, and otherwise fills the background, draws an optional sunken edge, then the
 * icon or the text.
 */
#include "platform/controls/Static.h"

#include "platform/window/MessageLoop.h"

namespace plat {

HICON Static::SetIcon(HICON icon) {
    HICON old = m_icon;
    m_icon = icon;
    HWND self = GetSafeHwnd();
    // Only an uncentred icon static takes the icon's size; a centred one keeps its rectangle, and
    // a null icon leaves the size alone.
    if (icon && self && (GetWindowStyle(self) & SS_TYPEMASK) == SS_ICON &&
        !(GetWindowStyle(self) & SS_CENTERIMAGE))
        SetWindowPos(self, 0, 0, 0, ICON_SIZE, ICON_SIZE, SWP_NOMOVE | SWP_NOZORDER);
    Redraw();
    return old;
}

void Static::OnLButtonUp(POINT, UINT) {
    if (GetWindowStyle(GetSafeHwnd()) & SS_NOTIFY) Notify(0);  // STN_CLICKED
}

LRESULT Static::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: {
        // Default stores the text first, so the redraw paints the new text.
        LRESULT r = Default();
        Redraw();
        return r;
    }
    case STM_SETICON: return LRESULT(SetIcon(HICON(wParam)));
    case STM_GETICON: return LRESULT(m_icon);
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return Control::OnMessage(message, wParam, lParam);
    }
}

void Static::PaintControl(Dc& dc) {
    HWND self = GetSafeHwnd();
    RECT rc;
    GetClientRect(self, &rc);
    const DWORD style = GetWindowStyle(self);
    const DWORD type = style & SS_TYPEMASK;
    const bool enabled = ShownEnabled();
    DcStateSaver saver(dc);
    // The parent is asked on every paint, although the rectangle, frame and etched types below use
    // system colours and ignore the brush.
    Brush bk = RequestColors(dc, WM_CTLCOLORSTATIC, GetSysColor(COLOR_WINDOWTEXT),
                             GetSysColor(COLOR_BTNFACE));
    switch (type) {
    case SS_BLACKRECT: dc.FillSolidRect(rc, GetSysColor(COLOR_3DDKSHADOW)); return;
    case SS_GRAYRECT: dc.FillSolidRect(rc, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: dc.FillSolidRect(rc, GetSysColor(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME: dc.FrameRect(rc, Brush(GetSysColor(COLOR_3DDKSHADOW))); return;
    case SS_GRAYFRAME: dc.FrameRect(rc, Brush(GetSysColor(COLOR_BTNSHADOW))); return;
    case SS_WHITEFRAME: dc.FrameRect(rc, Brush(GetSysColor(COLOR_BTNHIGHLIGHT))); return;
    case SS_ETCHEDHORZ: {
        RECT r{rc.left, rc.top, rc.right, rc.top + 2};
        dc.DrawEdge(&r, EDGE_ETCHED, BF_TOP);
        return;
    }
    case SS_ETCHEDVERT: {
        RECT r{rc.left, rc.top, rc.left + 2, rc.bottom};
        dc.DrawEdge(&r, EDGE_ETCHED, BF_LEFT);
        return;
    }
    case SS_ETCHEDFRAME: {
        RECT r = rc;
        dc.DrawEdge(&r, EDGE_ETCHED, BF_RECT);
        return;
    }
    default: break;
    }
    dc.FillRect(rc, bk);
    RECT area = rc;
    // BF_ADJUST shrinks `area` inside the edge, so the icon and text are placed within it.
    if (style & SS_SUNKEN) dc.DrawEdge(&area, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (type == SS_ICON) {
        if (m_icon) {
            int x = area.left, y = area.top;
            if (style & SS_CENTERIMAGE) {
                // Half the spare space on each axis; this goes negative when the area is smaller
                // than the icon.
                x += (area.Width() - ICON_SIZE) / 2;
                y += (area.Height() - ICON_SIZE) / 2;
            }
            DrawIcon(dc, x, y, m_icon);
        }
        return;
    }
    std::string text = GetWindowText(self);
    // Empty text leaves only the background.
    if (text.empty()) return;
    UINT fmt = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    if (type == SS_CENTER)
        fmt |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT)
        fmt |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
        fmt |= DT_LEFT | DT_SINGLELINE;
    else
        fmt |= DT_LEFT | DT_WORDBREAK;
    // DT_VCENTER works only on a single line, so wrapping is dropped.
    if (style & SS_CENTERIMAGE) fmt = (fmt & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    if (!enabled) {
        DrawDisabledText(dc, text, area, fmt);
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &area, fmt);
}

}  // namespace plat
