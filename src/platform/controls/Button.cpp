/*
 * Implements the BUTTON control's behaviour and painting over three pieces of state: the check
 * value, the pushed look and whether a press is in progress. A mouse press takes capture and sets
 * m_tracking, the pushed look follows the pointer, and a release inside the client area calls
 * Clicked; the space bar does the same through m_spaceDown. Clicked applies the auto check and
 * auto radio rules and then sends BN_CLICKED. PaintControl picks a painter by the button type,
 * taken from the window style at creation or from BM_SETSTYLE.
 */
#include "platform/controls/Button.h"

#include "platform/controls/Dialog.h"
#include "platform/window/MessageLoop.h"

namespace plat {

void Button::SetCheck(int check) {
    if (check == m_check) return;
    m_check = check;
    Redraw();
}

int Button::GetState() const {
    return m_check | (m_pushed ? BST_PUSHED : 0) | (HasFocus() ? BST_FOCUS : 0);
}

void Button::SetButtonType(DWORD type, bool redraw) {
    // Only the type bits are kept; other style bits passed with BM_SETSTYLE are dropped.
    m_type = type & BS_TYPEMASK;
    if (redraw) Redraw();
}

bool Button::IsPushKind() const {
    return m_type == BS_PUSHBUTTON || m_type == BS_DEFPUSHBUTTON || m_type == BS_OWNERDRAW;
}

void Button::SetPushed(bool pushed) {
    if (pushed == m_pushed) return;
    m_pushed = pushed;
    Redraw();
}

void Button::Clicked() {
    HWND self = GetSafeHwnd();
    // Any nonzero check, BST_INDETERMINATE included, toggles to unchecked.
    if (m_type == BS_AUTOCHECKBOX) SetCheck(m_check ? BST_UNCHECKED : BST_CHECKED);
    if (m_type == BS_AUTORADIOBUTTON) {
        // Unchecks the other auto radio buttons of the parent.
        for (HWND h = GetWindow(GetParent(self), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            if (h == self) continue;
            // Every sibling auto radio button of the parent is cleared, whatever its group;
            // windows that are not Buttons are skipped by the cast.
            if (auto* b = dynamic_cast<Button*>(Window::FromHandle(h)))
                if (b->ButtonType() == BS_AUTORADIOBUTTON) b->SetCheck(BST_UNCHECKED);
        }
        SetCheck(BST_CHECKED);
    }
    Notify(BN_CLICKED);
}

bool Button::OnCreate(const CREATESTRUCT&) {
    m_type = GetWindowStyle(GetSafeHwnd()) & BS_TYPEMASK;
    return true;
}

void Button::OnLButtonDown(POINT, UINT) {
    if (m_type == BS_GROUPBOX) return;
    HWND self = GetSafeHwnd();
    // Capture makes the release arrive here even outside the button, so OnLButtonUp can decide
    // whether it was a click.
    SetFocus(self);
    SetCapture(self);
    m_tracking = true;
    SetPushed(true);
}

void Button::OnMouseMove(POINT pt, UINT) {
    if (!m_tracking) return;
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    // While tracking, the pushed look follows the pointer in and out of the client area.
    SetPushed(rc.Contains(pt));
}

void Button::OnLButtonUp(POINT pt, UINT) {
    if (!m_tracking) return;
    HWND self = GetSafeHwnd();
    RECT rc;
    GetClientRect(self, &rc);
    // Taken before the state is reset, since a click needs the release to be inside the button.
    const bool inside = rc.Contains(pt);
    // Cleared before ReleaseCapture, so the OnCaptureChanged it triggers does nothing.
    m_tracking = false;
    SetPushed(false);
    if (GetCapture() == self) ReleaseCapture();
    if (inside) Clicked();
}

void Button::OnCaptureChanged(HWND) {
    // Capture taken by another window ends the press without a click.
    if (!m_tracking) return;
    m_tracking = false;
    SetPushed(false);
}

void Button::OnKeyDown(UINT vk, UINT) {
    if (vk == VK_SPACE && m_type != BS_GROUPBOX) {
        m_spaceDown = true;
        // Key repeats only call SetPushed again, which does nothing once pushed.
        SetPushed(true);
        return;
    }
    // Tab, Return and Escape go on to the dialog's navigation; other keys are ignored.
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) ForwardDialogKey(vk, KeyModifiers());
}

void Button::OnKeyUp(UINT vk, UINT) {
    if (vk != VK_SPACE || !m_spaceDown) return;
    m_spaceDown = false;
    // No click when the pushed look was cleared meanwhile, for example by BM_SETSTATE with 0.
    const bool was = m_pushed;
    SetPushed(false);
    if (was) Clicked();
}

void Button::OnSetFocus(HWND) {
    Redraw();
    // Push buttons ask their dialog to show them as the default while they hold the focus.
    if (m_type == BS_PUSHBUTTON || m_type == BS_DEFPUSHBUTTON)
        if (auto* d = dynamic_cast<Dialog*>(Window::FromHandle(GetParent(GetSafeHwnd()))))
            d->ShowDefaultButton(GetSafeHwnd());
}

void Button::OnKillFocus(HWND) {
    // Losing focus cancels a space press, so the key's release gives no click.
    m_spaceDown = false;
    m_pushed = false;
    Redraw();
    if (m_type == BS_PUSHBUTTON || m_type == BS_DEFPUSHBUTTON) {
        // The focus may go to another push button, which then takes the frame.
        if (auto* d = dynamic_cast<Dialog*>(Window::FromHandle(GetParent(GetSafeHwnd()))))
            d->ShowDefaultButton(0);
    }
}

LRESULT Button::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: {
        LRESULT r = Default();
        Redraw();
        return r;
    }
    case WM_GETDLGCODE:
        // Group boxes report as static; the push flags tell the dialog which buttons may take the
        // default frame.
        if (m_type == BS_GROUPBOX) return DLGC_STATIC;
        if (m_type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (m_type == BS_PUSHBUTTON || m_type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case BM_GETCHECK: return m_check;
    case BM_SETCHECK: SetCheck(int(wParam)); return 0;
    case BM_GETSTATE: return GetState();
    case BM_SETSTATE: SetPushed(wParam != 0); return 0;
    case BM_SETSTYLE: SetButtonType(DWORD(wParam), lParam != 0); return 0;
    case BM_CLICK:
        if (ShownEnabled()) Clicked();
        return 0;
    default: return Control::OnMessage(message, wParam, lParam);
    }
}

void Button::DrawItem(const DRAWITEMSTRUCT& dis) {
    HWND parent = GetParent(GetSafeHwnd());
    // A synchronous send: the pointer to the caller's struct is valid only during the call.
    if (parent) SendMessage(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

void Button::PaintControl(Dc& dc) {
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    DcStateSaver saver(dc);
    dc.SelectObject(GetFont());
    switch (m_type) {
    case BS_OWNERDRAW: {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = GetId();
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (m_pushed ? ODS_SELECTED : 0) | (ShownEnabled() ? 0 : ODS_DISABLED) |
                        (HasFocus() ? ODS_FOCUS : 0) | (m_check ? ODS_CHECKED : 0);
        dis.hwndItem = GetSafeHwnd();
        dis.hDC = &dc;
        dis.rcItem = rc;
        DrawItem(dis);
        break;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: PaintCheck(dc, rc, false); break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: PaintCheck(dc, rc, true); break;
    case BS_GROUPBOX: PaintGroup(dc, rc); break;
    // Push, default push and any other type paint as push buttons.
    default: PaintPush(dc, rc); break;
    }
}

void Button::PaintPush(Dc& dc, const RECT& rc) {
    const bool enabled = ShownEnabled();
    const bool focus = HasFocus();
    RECT r = rc;
    dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    // The default button gets an extra one-pixel dark frame, and the rest is drawn inside it.
    if (m_type == BS_DEFPUSHBUTTON) {
        dc.FrameRect(r, Brush(GetSysColor(COLOR_3DDKSHADOW)));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (m_pushed) {
        dc.FrameRect(r, Brush(GetSysColor(COLOR_BTNSHADOW)));
    } else {
        RECT e = r;
        dc.DrawEdge(&e, EDGE_RAISED, BF_RECT);
    }
    std::string text = GetWindowText(GetSafeHwnd());
    RECT tr{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    if (m_pushed) tr = RECT{tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1};
    const UINT fmt = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (enabled) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(text, &tr, fmt);
    } else {
        DrawDisabledText(dc, text, tr, fmt);
    }
    if (focus) dc.DrawFocusRect(RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
}

void Button::PaintCheck(Dc& dc, const RECT& rc, bool radio) {
    const bool enabled = ShownEnabled();
    // The parent may supply text and background colours through WM_CTLCOLORSTATIC; these are the
    // fallbacks.
    Brush bk = RequestColors(dc, WM_CTLCOLORSTATIC, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
    dc.FillRect(rc, bk);
    const int box = 13;
    const bool leftText = (GetWindowStyle(GetSafeHwnd()) & BS_LEFTTEXT) != 0;
    // BS_LEFTTEXT puts the 13-pixel box at the right edge; it is centred vertically, for example
    // at top + 3 for a 20-pixel height.
    int bx = leftText ? rc.right - box : rc.left;
    int by = rc.top + (rc.Height() - box) / 2;
    COLORREF inside = (enabled && !m_pushed) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
    COLORREF mark = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    if (!radio) {
        RECT b{bx, by, bx + box, by + box};
        dc.DrawEdge(&b, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        dc.FillSolidRect(b, inside);
        if (m_check) {
            // The classic tick: a 3-pixel-high stroke down and up.
            for (int i = 0; i < 3; ++i) {
                // Each row draws 3 pixels down from (bx+3, by+5+i) to (bx+5, by+7+i), then 5 up to
                // (bx+9, by+3+i), the two strokes sharing the bottom pixel.
                int x = bx + 3, y = by + 5 + i;
                for (int k = 0; k < 3; ++k) dc.SetPixel(x + k, y + k, mark);
                for (int k = 0; k < 5; ++k) dc.SetPixel(x + 2 + k, y + 2 - k, mark);
            }
        }
    } else {
        DcStateSaver s(dc);
        dc.SelectObject(Pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
        dc.SelectObject(Brush(inside));
        dc.Ellipse(bx, by, bx + box - 1, by + box - 1);
        if (m_check) {
            dc.SelectObject(Pen(PS_SOLID, 1, mark));
            dc.SelectObject(Brush(mark));
            dc.Ellipse(bx + 4, by + 4, bx + 8, by + 8);
        }
    }
    std::string text = GetWindowText(GetSafeHwnd());
    RECT tr = leftText ? RECT{rc.left, rc.top, bx - 4, rc.bottom}
                       : RECT{bx + box + 4, rc.top, rc.right, rc.bottom};
    const UINT fmt = DT_VCENTER | DT_SINGLELINE | (leftText ? DT_RIGHT : DT_LEFT);
    if (enabled) {
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(text, &tr, fmt);
    } else {
        DrawDisabledText(dc, text, tr, fmt);
    }
    if (HasFocus() && !text.empty()) {
        RECT calc = tr;
        // DT_CALCRECT only measures, so the focus frame hugs the text, centred as DT_VCENTER does
        // and moved to the right edge for left text.
        dc.DrawText(text, &calc, fmt | DT_CALCRECT);
        int h = calc.Height();
        RECT f{tr.left - 1, tr.top + (tr.Height() - h) / 2 - 1, tr.left + calc.Width() + 2,
               tr.top + (tr.Height() - h) / 2 + h + 1};
        if (leftText) f = RECT{tr.right - calc.Width() - 2, f.top, tr.right + 1, f.bottom};
        dc.DrawFocusRect(f);
    }
}

void Button::PaintGroup(Dc& dc, const RECT& rc) {
    Brush bk = RequestColors(dc, WM_CTLCOLORSTATIC, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
    dc.FillRect(rc, bk);
    std::string text = GetWindowText(GetSafeHwnd());
    // An empty caption is measured as 'X' so the frame still starts half a line down.
    SIZE ts = dc.GetTextExtent(text.empty() ? std::string_view("X") : std::string_view(text));
    RECT frame{rc.left, rc.top + ts.cy / 2, rc.right, rc.bottom};
    dc.DrawEdge(&frame, EDGE_ETCHED, BF_RECT);
    if (text.empty()) return;
    SIZE ext = dc.GetTextExtent(text);
    RECT tr{rc.left + 8, rc.top, rc.left + 8 + ext.cx + 4, rc.top + ts.cy};
    // Filling the caption's box with the background cuts the frame line behind the text, 8 pixels
    // from the left with 2 pixels of padding on each side.
    dc.FillRect(tr, bk);
    tr.left += 2;
    if (ShownEnabled()) {
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(text, &tr, DT_LEFT | DT_TOP | DT_SINGLELINE);
    } else {
        DrawDisabledText(dc, text, tr, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
}

}  // namespace plat
