/*
 * Implements a single-line edit control that keeps its text in m_text and the selection as an
 * anchor and a caret index, with the selection lying between them in either order. Keyboard, mouse
 * and EM_* messages all turn edits into a call to Replace, which applies the case styles, the text
 * limit and the fit check. Replace then calls TextChanged, which stores the text as the window
 * text, scrolls, sends EN_UPDATE, redraws and sends EN_CHANGE. Positions become pixels through
 * PrefixWidth in the control's font; TextOrigin and m_scroll place index 0 for HitTest and
 * painting.
 */
#include "platform/controls/Edit.h"

#include <algorithm>
#include <cctype>

#include "platform/controls/Icon.h"
#include "platform/controls/MessageBox.h"
#include "platform/window/MessageLoop.h"

namespace plat {

namespace {
// Pixels kept free inside the client area on the left and right of the text.
constexpr int MARGIN = 2;
}

// The anchor may lie after the caret, so both ends are put in order: anchor 5 and caret 2 give 2
// and 5. Either pointer may be null.
void Edit::GetSel(int* start, int* end) const {
    if (start) *start = std::min(m_anchor, m_caret);
    if (end) *end = std::max(m_anchor, m_caret);
}

// An end that is negative or past the text becomes the text length, and start is clamped to [0,
// n]. End is not ordered against start, so SetSel(7, 3) leaves the caret at 3 and GetSel still
// reports 3 to 7.
void Edit::SetSel(int start, int end) {
    const int n = int(m_text.size());
    if (start == -1) {
        m_anchor = m_caret;
    } else {
        if (end < 0 || end > n) end = n;
        start = std::clamp(start, 0, n);
        m_anchor = start;
        m_caret = end;
    }
    ScrollToCaret();
    Redraw();
}

void Edit::ReplaceSel(std::string_view text) { Replace(text, false); }

// A limit of zero or less sets the largest limit this control uses.
void Edit::SetLimitText(int limit) { m_limit = limit <= 0 ? 0x7FFFFFFE : limit; }

void Edit::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    Redraw();
}

// m_readOnly is re-read only when ES_READONLY is among the changed bits, so a value set by
// SetReadOnly survives other style changes. Alignment and password changes move pixel positions,
// which is why it scrolls again.
void Edit::ModifyStyle(DWORD remove, DWORD add) {
    m_style = (m_style & ~remove) | add;
    if ((remove | add) & ES_READONLY) m_readOnly = (m_style & ES_READONLY) != 0;
    ScrollToCaret();
    Redraw();
}

// Uses the full client height and narrows the width by MARGIN on each side.
RECT Edit::TextRect() const {
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    return RECT{rc.left + MARGIN, rc.top, rc.right - MARGIN, rc.bottom};
}

// In password mode there is one star per byte, so every width, hit test and highlight is measured
// on the stars.
std::string Edit::Shown() const {
    if (m_style & ES_PASSWORD) return std::string(m_text.size(), '*');
    return m_text;
}

// Gives the pixel width of the first chars characters as drawn; zero or negative gives 0. Caret x,
// selection edges and hit tests are all built on it.
int Edit::PrefixWidth(int chars) const {
    if (chars <= 0) return 0;
    return GetFont().TextExtent(std::string_view(Shown()).substr(0, size_t(chars))).cx;
}

// Centred or right alignment applies only while the whole text fits. For example, with room 100
// and width 40 under ES_CENTER, x is left + 30. Text that overflows is always left-aligned and
// shifted by m_scroll.
int Edit::TextOrigin() const {
    RECT tr = TextRect();
    int width = PrefixWidth(int(m_text.size()));
    int room = tr.Width();
    if (width < room) {
        if (m_style & ES_CENTER) return tr.left + (room - width) / 2;
        if (m_style & ES_RIGHT) return tr.right - width - 1;
    }
    return tr.left - m_scroll;
}

// Tests every boundary from 0 to the length and keeps the nearest one. Because the comparison is
// strict, a tie goes to the lower index.
int Edit::HitTest(int x) const {
    const int origin = TextOrigin();
    int best = 0;
    int bestDist = 1 << 30;
    for (int i = 0; i <= int(m_text.size()); ++i) {
        int d = std::abs(origin + PrefixWidth(i) - x);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// Text that fits resets scrolling. Example: room 100, width 300, caret at 150 px, scroll 0; 150 >
// 99, so scroll becomes min(75, 201) = 75. Moving the caret back to 20 px gives 20 - 75 < 0, so
// scroll becomes max(0, 20 - 25) = 0.
void Edit::ScrollToCaret() {
    RECT tr = TextRect();
    const int room = tr.Width();
    const int width = PrefixWidth(int(m_text.size()));
    if (width < room) {
        m_scroll = 0;
        return;
    }
    const int cx = PrefixWidth(m_caret);
    // Jump by a quarter of the box so typing does not scroll at every key.
    if (cx - m_scroll > room - 1) m_scroll = std::min(cx - room * 3 / 4, width - room + 1);
    if (cx - m_scroll < 0) m_scroll = std::max(0, cx - room / 4);
    // Keeps the scroll between 0 and the overflow plus one pixel, leaving room for the caret after
    // the last character.
    m_scroll = std::clamp(m_scroll, 0, std::max(0, width - room + 1));
}

// The case styles change only the inserted text. When the result would pass m_limit, the insert is
// cut to the room left. Example: limit 10, 8 characters, empty selection, insert "abcd": kept is
// 8, room is 2, and "ab" goes in.
bool Edit::Replace(std::string_view insert, bool user) {
    int s, e;
    GetSel(&s, &e);
    std::string ins(insert);
    if (m_style & ES_UPPERCASE)
        for (char& c : ins) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (m_style & ES_LOWERCASE)
        for (char& c : ins) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Length that remains once the selection is removed.
    const size_t kept = m_text.size() - size_t(e - s);
    if (kept + ins.size() > size_t(m_limit)) {
        size_t room = size_t(m_limit) > kept ? size_t(m_limit) - kept : 0;
        ins.resize(room);
        // Programmatic inserts are trimmed silently unless nothing of them fits.
        if (user || ins.empty()) {
            MessageBeep(MB_OK);
            Notify(EN_MAXTEXT);
            // With a selection, the deletion still goes ahead even though nothing can be inserted.
            if (ins.empty() && s == e) return false;
        }
    }
    std::string next = m_text.substr(0, size_t(s)) + ins + m_text.substr(size_t(e));
    // Only user edits are measured; EM_REPLACESEL and ReplaceSel can make the text longer than the
    // box.
    if (user && !(m_style & ES_AUTOHSCROLL)) {
        // Without horizontal scrolling the text must fit the box.
        std::string shown = (m_style & ES_PASSWORD) ? std::string(next.size(), '*') : next;
        if (GetFont().TextExtent(shown).cx > TextRect().Width() - 1) {
            MessageBeep(MB_OK);
            Notify(EN_MAXTEXT);
            return false;
        }
    }
    // Skips the change notifications when nothing was inserted and nothing was selected.
    if (next == m_text && ins.empty() && s == e) return false;
    m_text = std::move(next);
    // The caret lands just after the inserted text and the selection collapses.
    m_caret = m_anchor = s + int(ins.size());
    m_modified = true;
    TextChanged();
    return true;
}

// Passing the text to the default procedure keeps the stored window text equal to m_text.
// Scrolling comes first, so positions are current when the parent is told.
void Edit::TextChanged() {
    DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_text.c_str()));
    ScrollToCaret();
    // The parent may change the text again from either notification.
    Notify(EN_UPDATE);
    Redraw();
    Notify(EN_CHANGE);
}

// Read-only and ES_NUMBER are checked per typed character only. Text from ReplaceSel or
// EM_REPLACESEL bypasses both checks.
void Edit::TypeChar(char ch) {
    if (m_readOnly) {
        MessageBeep(MB_OK);
        return;
    }
    if ((m_style & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(ch))) {
        MessageBeep(MB_OK);
        return;
    }
    Replace(std::string_view(&ch, 1), true);
}

// Clamps the position into the text. With extend the anchor stays put, so the selection grows or
// shrinks.
void Edit::MoveCaret(int pos, bool extend) {
    m_caret = std::clamp(pos, 0, int(m_text.size()));
    if (!extend) m_anchor = m_caret;
    ScrollToCaret();
    Redraw();
}

// A word is a run of non-space characters. In "ab cd" at position 2, position 2 is a space but 1
// is not, so the range steps back and grows to 0..2, selecting "ab". A position with a space on
// both sides selects an empty range.
void Edit::SelectWordAt(int pos) {
    auto word = [&](int i) { return i >= 0 && i < int(m_text.size()) && m_text[size_t(i)] != ' '; };
    int s = pos, e = pos;
    if (!word(pos) && word(pos - 1)) --s, --e;
    while (word(s - 1)) --s;
    while (word(e)) ++e;
    m_anchor = s;
    m_caret = e;
    ScrollToCaret();
    Redraw();
}

// Left or Right without Shift first collapses a selection to its near edge. Otherwise the caret
// moves one step, and Shift extends the selection.
void Edit::KeyDown(UINT vk) {
    const bool shift = (KeyModifiers() & MOD_SHIFT) != 0;
    int s, e;
    GetSel(&s, &e);
    switch (vk) {
    case VK_LEFT:
        if (!shift && s != e)
            MoveCaret(s, false);
        else
            MoveCaret(m_caret - 1, shift);
        break;
    case VK_RIGHT:
        if (!shift && s != e)
            MoveCaret(e, false);
        else
            MoveCaret(m_caret + 1, shift);
        break;
    case VK_HOME: MoveCaret(0, shift); break;
    case VK_END: MoveCaret(int(m_text.size()), shift); break;
    case VK_DELETE:
        if (m_readOnly) break;
        // Delete with no selection first selects the next character, so Replace removes it; at the
        // end of the text nothing happens.
        if (s == e) {
            if (e >= int(m_text.size())) break;
            m_anchor = s;
            m_caret = e + 1;
        }
        Replace("", true);
        break;
    default: break;
    }
}

// Style, read-only state and initial text are taken from the created window.
bool Edit::OnCreate(const CREATESTRUCT&) {
    HWND self = GetSafeHwnd();
    m_style = GetWindowStyle(self);
    m_readOnly = (m_style & ES_READONLY) != 0;
    m_text = GetWindowText(self);
    return true;
}

// Carriage return, tab and escape are dropped here because OnKeyDown forwards those keys to the
// dialog.
void Edit::OnChar(UINT code, UINT) {
    const char ch = char(code);
    if (ch == '\r' || ch == '\t' || ch == 27) return;
    // Backspace with no selection selects the previous character and replaces it with nothing; at
    // position 0 nothing happens.
    if (ch == 8) {
        if (m_readOnly) return;
        int s, e;
        GetSel(&s, &e);
        if (s == e) {
            if (s == 0) return;
            m_anchor = s - 1;
            m_caret = s;
        }
        Replace("", true);
        return;
    }
    // Other control characters are never inserted.
    if (static_cast<unsigned char>(ch) < 32) return;
    TypeChar(ch);
}

void Edit::OnKeyDown(UINT vk, UINT) {
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
        ForwardDialogKey(vk, KeyModifiers());
        return;
    }
    KeyDown(vk);
}

// A press takes focus, places or extends the caret, and captures the mouse so dragging outside the
// box still selects.
void Edit::OnLButtonDown(POINT pt, UINT flags) {
    HWND self = GetSafeHwnd();
    if (GetFocus() != self) SetFocus(self);
    const bool shift = (flags & MK_SHIFT) != 0;
    const int pos = HitTest(pt.x);
    // The input path sends presses only; a second one soon at the same
    // place is the double click that selects a word.
    const DWORD now = GetTickCount();
    // Unsigned subtraction keeps the interval right when the tick count wraps. Clearing
    // m_lastDownPos stops a third quick press from counting as another double click.
    if (!shift && pos == m_lastDownPos && now - m_lastDown <= 500) {
        m_lastDownPos = -1;
        SelectWordAt(pos);
        return;
    }
    m_lastDown = now;
    m_lastDownPos = pos;
    MoveCaret(pos, shift);
    m_selecting = true;
    SetCapture(self);
}

void Edit::OnLButtonDblClk(POINT pt, UINT) { SelectWordAt(HitTest(pt.x)); }

void Edit::OnMouseMove(POINT pt, UINT) {
    if (m_selecting) MoveCaret(HitTest(pt.x), true);
}

// Releases capture only when this control still holds it.
void Edit::OnLButtonUp(POINT, UINT) {
    if (!m_selecting) return;
    m_selecting = false;
    if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
}

// Redraw so the caret and a selection without ES_NOHIDESEL appear or vanish.
void Edit::OnSetFocus(HWND) {
    Redraw();
    Notify(EN_SETFOCUS);
}

void Edit::OnKillFocus(HWND) {
    Redraw();
    Notify(EN_KILLFOCUS);
}

LRESULT Edit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        // A null text clears the control. Caret, scroll and the modified flag reset before the
        // change notifications.
        m_text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        m_caret = m_anchor = 0;
        m_scroll = 0;
        m_modified = false;
        TextChanged();
        return 1;
    // Arrow keys stay with the control instead of moving dialog focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_HASSETSEL;
    case EM_GETSEL: {
        int s, e;
        GetSel(&s, &e);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(s);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(e);
        // The return value keeps only 16 bits of each position; the DWORD pointers receive the
        // full values.
        return LRESULT(MAKELONG(WORD(s), WORD(e)));
    }
    case EM_SETSEL: SetSel(int(intptr_t(wParam)), int(lParam)); return 0;
    case EM_REPLACESEL:
        // Programmatic replace: no beep, no fit check, and no ES_NUMBER filter.
        Replace(lParam ? reinterpret_cast<const char*>(lParam) : "", false);
        return 0;
    case EM_LIMITTEXT: SetLimitText(int(wParam)); return 0;
    case EM_GETLIMITTEXT: return m_limit;
    case EM_SETREADONLY: SetReadOnly(wParam != 0); return 1;
    case EM_GETMODIFY: return m_modified ? 1 : 0;
    case EM_SETMODIFY: m_modified = wParam != 0; return 0;
    default: return Control::OnMessage(message, wParam, lParam);
    }
}

// Read-only or disabled edits ask for static colours on a button-face background. The whole text
// is drawn once, then the selection range is filled with the highlight colour and its text drawn
// again on top.
void Edit::PaintControl(Dc& dc) {
    HWND self = GetSafeHwnd();
    RECT rc;
    GetClientRect(self, &rc);
    const bool enabled = ShownEnabled();
    const bool focus = HasFocus();
    DcStateSaver saver(dc);
    Brush bk = (m_readOnly || !enabled)
                   ? RequestColors(dc, WM_CTLCOLORSTATIC,
                                   GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT),
                                   GetSysColor(COLOR_BTNFACE))
                   : RequestColors(dc, WM_CTLCOLOREDIT, GetSysColor(COLOR_WINDOWTEXT),
                                   GetSysColor(COLOR_WINDOW));
    if (!enabled) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    // The caret and clicks are measured in the edit's own font.
    dc.SelectObject(GetFont());
    dc.FillRect(rc, bk);
    RECT tr = TextRect();
    dc.IntersectClipRect(tr.left, tr.top, tr.right, tr.bottom);
    const std::string shown = Shown();
    // Line height is measured on a letter with a descender, and the line is centred vertically in
    // the text area.
    const int lineHeight = dc.GetTextExtent("Xg").cy;
    const int y = tr.top + std::max(0, (tr.Height() - lineHeight) / 2);
    const int x0 = TextOrigin();
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x0, y, shown);
    int s, e;
    GetSel(&s, &e);
    // An unfocused edit hides its selection unless ES_NOHIDESEL is set.
    if (s != e && (focus || (m_style & ES_NOHIDESEL))) {
        int xs = x0 + PrefixWidth(s);
        int xe = x0 + PrefixWidth(e);
        dc.FillSolidRect(RECT{xs, y, xe, y + lineHeight}, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.TextOut(xs, y, std::string_view(shown).substr(size_t(s), size_t(e - s)));
    }
    if (focus && enabled) {
        int cx = x0 + PrefixWidth(m_caret);
        // Keeps a caret past the visible right edge drawn one pixel inside the box.
        if (cx >= tr.right) cx = tr.right - 1;
        dc.FillSolidRect(RECT{cx, y, cx + 1, y + lineHeight}, GetSysColor(COLOR_WINDOWTEXT));
    }
}

}  // namespace plat
