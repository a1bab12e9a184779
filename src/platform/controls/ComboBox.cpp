/*
 * Implements a combo box that draws its closed field itself and shows its items in a separate
 * pop-up list window that only paints. While the list is open, the combo box holds the mouse
 * capture and handles every press, drag, release and key. m_hot is the list row that is
 * highlighted while open, and m_sel is the committed selection. Close(true) copies m_hot into
 * m_sel and sends the notifications. m_listTop is the first visible row and is kept within 0 to
 * count minus VisibleRows. The list window is created the first time the list opens and is reused
 * after that.
 */
#include "platform/controls/ComboBox.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "platform/controls/ScrollBarPart.h"
#include "platform/window/MessageLoop.h"

namespace plat {

using detail::ScrollBarPart;
using detail::ScrollHit;
using detail::SCROLLBAR_WIDTH;

namespace {
constexpr int BUTTON_WIDTH = 16;

// Compares case-insensitively through unsigned char, so bytes above 127 are not passed to tolower
// as negative values. An empty prefix matches every string.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (prefix.size() > s.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
}  // namespace

// The drop-down list: a top-level pop-up that only paints; the combo box
// holds the mouse capture while it is open and does the input.
class ComboBox::DropList : public Window {
public:
    // Keeps a reference to the combo box that owns it, so the combo box must outlive it. The combo
    // box destroys it in OnDestroy or in its destructor.
    explicit DropList(ComboBox& owner) : m_owner(owner) {}

protected:
    bool OnEraseBkgnd(Dc&) override { return true; }
    void OnPaint(Dc& dc) override {
        RECT rc;
        GetClientRect(GetSafeHwnd(), &rc);
        m_owner.PaintList(dc, rc);
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEACTIVATE) return 3;  // MA_NOACTIVATE
        return Window::OnMessage(message, wParam, lParam);
    }

private:
    ComboBox& m_owner;
};

ComboBox::ComboBox() = default;
ComboBox::~ComboBox() {
    if (m_list) m_list->DestroyWindow();
}

HWND ComboBox::ListWindow() const { return m_list ? m_list->GetSafeHwnd() : 0; }

int ComboBox::ItemHeight() const { return GetFont().Metrics().tmHeight + 2; }

int ComboBox::VisibleRows() const {
    // The 2 pixels are the list's border. For example, m_listHeight 98 with ItemHeight 16 gives 96
    // / 16 = 6 rows. A very small height still gives one row.
    int rows = (m_listHeight - 2) / ItemHeight();
    return std::max(1, rows);
}

int ComboBox::AddString(std::string_view text) {
    int index = int(m_items.size());
    // With CBS_SORT, the loop moves past every item that compares less than or equal to the new
    // text, ignoring case. An equal item is therefore added after the existing ones. For example,
    // adding "b" to {"A", "b", "C"} gives index 2.
    if (GetSafeHwnd() && (GetWindowStyle(GetSafeHwnd()) & CBS_SORT)) {
        index = 0;
        while (index < int(m_items.size()) && strcasecmp(m_items[size_t(index)].text.c_str(),
                                                         std::string(text).c_str()) <= 0)
            ++index;
    }
    return InsertString(index, text);
}

int ComboBox::InsertString(int index, std::string_view text) {
    // Any index out of range, -1 included, appends.
    if (index < 0 || index > int(m_items.size())) index = int(m_items.size());
    m_items.insert(m_items.begin() + index, Item{std::string(text), 0});
    // Moves the selection along with its item when the insertion is at or above it. A selection of
    // -1 stays -1.
    if (m_sel >= index) ++m_sel;
    if (m_dropped && m_list) InvalidateRect(m_list->GetSafeHwnd(), nullptr, false);
    return index;
}

int ComboBox::DeleteString(int index) {
    if (index < 0 || index >= int(m_items.size())) return int(CB_ERR);
    m_items.erase(m_items.begin() + index);
    // Deleting the selected item leaves nothing selected. Deleting an item above it shifts the
    // selection up by one.
    if (m_sel == index)
        m_sel = -1;
    else if (m_sel > index)
        --m_sel;
    if (m_hot >= int(m_items.size())) m_hot = int(m_items.size()) - 1;
    // Brings the scroll position back in range for the shorter list. Once the list fits, it
    // becomes 0.
    m_listTop = std::clamp(m_listTop, 0, std::max(0, int(m_items.size()) - VisibleRows()));
    Redraw();
    return int(m_items.size());
}

void ComboBox::ResetContent() {
    m_items.clear();
    m_sel = m_hot = -1;
    m_listTop = 0;
    if (m_dropped) Close(false);
    Redraw();
}

int ComboBox::SetCurSel(int index) {
    if (index < 0 || index >= int(m_items.size())) {
        m_sel = -1;
        Redraw();
        return int(CB_ERR);
    }
    m_sel = index;
    Redraw();
    return index;
}

std::string ComboBox::GetLBText(int index) const {
    if (index < 0 || index >= int(m_items.size())) return {};
    return m_items[size_t(index)].text;
}

// Search starts after startAfter and wraps around, so each item is tested once. With 3 items,
// startAfter 1 checks 2, 0 and 1, and startAfter -1 checks 0, 1 and 2. An empty list returns
// CB_ERR before any modulo by zero.
int ComboBox::FindStringExact(int startAfter, std::string_view text) const {
    const int n = int(m_items.size());
    for (int k = 1; k <= n; ++k) {
        int i = (startAfter + k) % n;
        // C++ % keeps the sign of the dividend. For example, startAfter -5 with n 3 gives -1,
        // which becomes 2 here.
        if (i < 0) i += n;
        if (m_items[size_t(i)].text.size() == text.size() &&
            StartsWithNoCase(m_items[size_t(i)].text, text))
            return i;
    }
    return int(CB_ERR);
}

int ComboBox::FindString(int startAfter, std::string_view prefix) const {
    const int n = int(m_items.size());
    for (int k = 1; k <= n; ++k) {
        int i = (startAfter + k) % n;
        if (i < 0) i += n;
        if (StartsWithNoCase(m_items[size_t(i)].text, prefix)) return i;
    }
    return int(CB_ERR);
}

uintptr_t ComboBox::GetItemData(int index) const {
    if (index < 0 || index >= int(m_items.size())) return uintptr_t(CB_ERR);
    return m_items[size_t(index)].data;
}

bool ComboBox::SetItemData(int index, uintptr_t data) {
    if (index < 0 || index >= int(m_items.size())) return false;
    m_items[size_t(index)].data = data;
    return true;
}

RECT ComboBox::GetDroppedControlRect() const {
    RECT r;
    GetWindowRect(GetSafeHwnd(), &r);
    // Sizes the list for its item count, between one row and VisibleRows. The extra 2 pixels are
    // for the border.
    const int rows = std::clamp(int(m_items.size()), 1, VisibleRows());
    const int h = rows * ItemHeight() + 2;
    RECT list{r.left, r.bottom, r.right, r.bottom + h};
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // Puts the list above the box when it would run past the bottom of the screen and there is
    // room above.
    if (screenH > 0 && list.bottom > screenH && r.top - h >= 0) list = RECT{r.left, r.top - h, r.right, r.top};
    return list;
}

void ComboBox::ShowDropDown(bool show) {
    HWND self = GetSafeHwnd();
    if (show == m_dropped || !self) return;
    if (!show) {
        Close(false);
        return;
    }
    Notify(CBN_DROPDOWN);
    // The CBN_DROPDOWN handler can destroy the control, so the code checks that the window still
    // exists before building the list.
    if (!IsWindow(self)) return;
    RECT lr = GetDroppedControlRect();
    if (!m_list) {
        m_list = std::make_unique<DropList>(*this);
        m_list->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ComboLBox", "", WS_POPUP | WS_BORDER,
                         lr.left, lr.top, lr.Width(), lr.Height(), GetTopLevel(self), 0);
    } else {
        MoveWindow(m_list->GetSafeHwnd(), lr.left, lr.top, lr.Width(), lr.Height(), false);
    }
    m_dropped = true;
    m_hot = m_sel;
    // Resets the scroll position, then scrolls just far enough to show the selected row, which
    // becomes the first highlight.
    m_listTop = 0;
    EnsureHotVisible();
    InvalidateRect(m_list->GetSafeHwnd(), nullptr, false);
    ShowWindow(m_list->GetSafeHwnd(), SW_SHOWNOACTIVATE);
    BringWindowToTop(m_list->GetSafeHwnd());
    // The combo box takes the capture so that clicks on the list, and clicks outside it, arrive
    // here.
    SetCapture(self);
    Redraw();
}

void ComboBox::Close(bool accept) {
    if (!m_dropped || m_closing) return;
    // m_closing and clearing m_dropped first stop ReleaseCapture's WM_CAPTURECHANGED from running
    // Close a second time.
    m_closing = true;
    m_dropped = false;
    m_openingPress = m_pressedInList = m_thumbDrag = false;
    if (m_list) ShowWindow(m_list->GetSafeHwnd(), SW_HIDE);
    if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
    bool changed = false;
    if (accept && m_hot >= 0 && m_hot != m_sel) {
        m_sel = m_hot;
        changed = true;
    }
    Redraw();
    m_closing = false;
    // Notifications go out only after the state is settled and m_closing is cleared, so handlers
    // can query or reopen the control. CBN_SELCHANGE comes last and only when the accepted row
    // differs from the old selection.
    Notify(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Notify(CBN_CLOSEUP);
    if (changed) Notify(CBN_SELCHANGE);
}

void ComboBox::UserSelect(int index) {
    if (m_items.empty()) return;
    // Clamping lets callers pass m_sel - 1 or m_sel + 1 at either end. Choosing the current item
    // sends nothing.
    index = std::clamp(index, 0, int(m_items.size()) - 1);
    if (index == m_sel) return;
    m_sel = index;
    Redraw();
    Notify(CBN_SELCHANGE);
}

void ComboBox::SetHot(int index) {
    if (index == m_hot) return;
    m_hot = index;
    if (m_list) InvalidateRect(m_list->GetSafeHwnd(), nullptr, false);
}

void ComboBox::EnsureHotVisible() {
    const int rows = VisibleRows();
    if (m_hot < 0) return;
    if (m_hot < m_listTop) m_listTop = m_hot;
    if (m_hot >= m_listTop + rows) m_listTop = m_hot - rows + 1;
    // Clamps so that the last page is never partly empty. For example, 10 items with 6 rows cap
    // m_listTop at 4.
    m_listTop = std::clamp(m_listTop, 0, std::max(0, int(m_items.size()) - rows));
}

int ComboBox::ListRowAt(POINT p, bool* onList, POINT* listClient) const {
    *onList = false;
    if (!m_list) return -1;
    POINT s = p;
    // The point is in combo client coordinates, because the combo box holds the capture. It is
    // converted through screen coordinates into the list's client coordinates.
    ClientToScreen(GetSafeHwnd(), &s);
    RECT lr;
    GetWindowRect(m_list->GetSafeHwnd(), &lr);
    if (!lr.Contains(s)) return -1;
    *onList = true;
    ScreenToClient(m_list->GetSafeHwnd(), &s);
    if (listClient) *listClient = s;
    RECT rc;
    GetClientRect(m_list->GetSafeHwnd(), &rc);
    const bool bar = int(m_items.size()) > VisibleRows();
    // The scroll bar strip is only present when the items do not all fit. Points on it are not
    // rows.
    if (bar && s.x >= rc.right - SCROLLBAR_WIDTH) return -1;
    // For example, with m_listTop 3, ItemHeight 16 and y 40, the row is 3 + 2 = 5. Points below
    // the last item give -1.
    int row = m_listTop + s.y / ItemHeight();
    if (s.y < 0 || row >= int(m_items.size())) return -1;
    return row;
}

void ComboBox::ListKey(UINT vk) {
    const int n = int(m_items.size());
    if (n == 0) return;
    // Starts from the highlight, or else the selection. With neither, hot is -1, so Down or Up
    // lands on row 0.
    int hot = m_hot < 0 ? (m_sel < 0 ? -1 : m_sel) : m_hot;
    switch (vk) {
    case VK_UP: hot = std::max(0, hot - 1); break;
    case VK_DOWN: hot = std::min(n - 1, hot + 1); break;
    // Page keys move by one less than a page, so one row stays in view. With 6 rows, Page Down
    // from row 2 goes to row 7.
    case VK_PRIOR: hot = std::max(0, hot - (VisibleRows() - 1)); break;
    case VK_NEXT: hot = std::min(n - 1, std::max(0, hot) + VisibleRows() - 1); break;
    case VK_HOME: hot = 0; break;
    case VK_END: hot = n - 1; break;
    default: return;
    }
    m_hot = hot;
    EnsureHotVisible();
    if (m_list) InvalidateRect(m_list->GetSafeHwnd(), nullptr, false);
}

void ComboBox::ClosedKey(UINT vk, bool alt) {
    const int n = int(m_items.size());
    // F4 and Alt+Down open the list even when it is empty.
    if ((vk == VK_DOWN && alt) || vk == VK_F4) {
        ShowDropDown(true);
        return;
    }
    if (n == 0) return;
    switch (vk) {
    case VK_UP:
    // With no selection, Up or Left chooses the first item, and Down gives m_sel + 1 = 0.
    case VK_LEFT: UserSelect(m_sel < 0 ? 0 : m_sel - 1); break;
    case VK_DOWN:
    case VK_RIGHT: UserSelect(m_sel + 1); break;
    case VK_PRIOR: UserSelect(std::max(0, m_sel) - (VisibleRows() - 1)); break;
    case VK_NEXT: UserSelect(std::max(0, m_sel) + VisibleRows() - 1); break;
    case VK_HOME: UserSelect(0); break;
    case VK_END: UserSelect(n - 1); break;
    default: break;
    }
}

bool ComboBox::OnCreate(const CREATESTRUCT& cs) {
    HWND self = GetSafeHwnd();
    // The closed box is one text line plus 8 pixels. The rest of the creation height becomes the
    // list height, and the list always holds at least one row. For example, cy 120 with tmHeight
    // 14 gives a closed height of 22 and a list height of 98.
    const int closed = GetFont().Metrics().tmHeight + 8;
    m_listHeight = std::max(cs.cy - closed, ItemHeight() + 2);
    RECT r;
    // GetWindowRect is in screen coordinates, so the corner is converted to parent client
    // coordinates before the window is shrunk in place.
    GetWindowRect(self, &r);
    POINT tl{r.left, r.top};
    if (HWND parent = GetParent(self)) ScreenToClient(parent, &tl);
    MoveWindow(self, tl.x, tl.y, cs.cx, closed, false);
    return true;
}

void ComboBox::OnDestroy() {
    if (m_list) {
        m_list->DestroyWindow();
        m_list.reset();
    }
    m_dropped = false;
}

void ComboBox::OnLButtonDown(POINT p, UINT) {
    HWND self = GetSafeHwnd();
    if (!m_dropped) {
        if (GetFocus() != self) SetFocus(self);
        // Taking the focus runs focus handlers, and those can destroy the control.
        if (!IsWindow(self)) return;
        ShowDropDown(true);
        // Set after opening, so that a release over a row after dragging down from the box picks
        // that row.
        m_openingPress = true;
        return;
    }
    bool onList;
    POINT lp;
    int row = ListRowAt(p, &onList, &lp);
    // A press anywhere off the list, including on the closed box itself, cancels.
    if (!onList) {
        Close(false);
        return;
    }
    m_openingPress = false;
    if (row >= 0) {
        m_pressedInList = true;
        SetHot(row);
        return;
    }
    RECT rc;
    GetClientRect(m_list->GetSafeHwnd(), &rc);
    ScrollBarPart bar{RECT{rc.right - SCROLLBAR_WIDTH, rc.top, rc.right, rc.bottom},
                      int(m_items.size()), VisibleRows(), m_listTop};
    ScrollHit hit = bar.Hit(lp);
    if (hit == ScrollHit::Thumb) {
        m_thumbDrag = true;
        // Stores where the thumb was grabbed, so dragging keeps the thumb at the same offset under
        // the pointer.
        m_thumbGrab = lp.y - bar.Thumb().top;
    } else if (hit != ScrollHit::None) {
        m_listTop = bar.Apply(hit);
        InvalidateRect(m_list->GetSafeHwnd(), nullptr, false);
    }
}

void ComboBox::OnMouseMove(POINT p, UINT) {
    if (!m_dropped) return;
    bool onList;
    POINT lp;
    int row = ListRowAt(p, &onList, &lp);
    if (m_thumbDrag && m_list) {
        RECT rc;
        GetClientRect(m_list->GetSafeHwnd(), &rc);
        // ListRowAt fills lp only when the point is over the list. Off the list, the point is
        // converted here, so the thumb keeps following the pointer outside the list.
        if (!onList) {
            lp = p;
            ClientToScreen(GetSafeHwnd(), &lp);
            ScreenToClient(m_list->GetSafeHwnd(), &lp);
        }
        ScrollBarPart bar{RECT{rc.right - SCROLLBAR_WIDTH, rc.top, rc.right, rc.bottom},
                          int(m_items.size()), VisibleRows(), m_listTop};
        m_listTop = bar.TopForThumbY(lp.y - m_thumbGrab);
        InvalidateRect(m_list->GetSafeHwnd(), nullptr, false);
        return;
    }
    if (row >= 0) SetHot(row);
}

void ComboBox::OnLButtonUp(POINT p, UINT) {
    if (!m_dropped) return;
    if (m_thumbDrag) {
        m_thumbDrag = false;
        return;
    }
    bool onList;
    int row = ListRowAt(p, &onList, nullptr);
    // A release over a row accepts it only if the press started in the list or was the press that
    // opened it. Other releases, such as a click on the box, leave the list open.
    if (row >= 0 && (m_pressedInList || m_openingPress)) {
        SetHot(row);
        Close(true);
        return;
    }
    m_openingPress = false;
    m_pressedInList = false;
}

void ComboBox::OnCaptureChanged(HWND) {
    // Another window taking the capture cancels the list. The capture released by Close itself is
    // skipped through m_closing.
    if (m_dropped && !m_closing) Close(false);
}

void ComboBox::OnSetFocus(HWND) {
    Redraw();
    Notify(CBN_SETFOCUS);
}

void ComboBox::OnKillFocus(HWND) {
    if (m_dropped) Close(false);
    Redraw();
    Notify(CBN_KILLFOCUS);
}

void ComboBox::Key(UINT vk, bool alt) {
    if (m_dropped) {
        if (vk == VK_RETURN || vk == VK_F4 || (alt && vk == VK_UP)) {
            Close(true);
        } else if (vk == VK_ESCAPE) {
            Close(false);
        } else if (vk == VK_TAB) {
            // Tab accepts the highlighted row, then passes the key on so focus moves to the next
            // control.
            Close(true);
            ForwardDialogKey(vk, KeyModifiers());
        } else {
            ListKey(vk);
        }
        return;
    }
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
        ForwardDialogKey(vk, KeyModifiers());
        return;
    }
    ClosedKey(vk, alt);
}

void ComboBox::OnChar(UINT code, UINT) {
    const char ch = char(code);
    // Control characters and space do not search.
    if (static_cast<unsigned char>(ch) <= 32) return;
    int from = m_dropped ? m_hot : m_sel;
    // The search starts after the current row and matches on the first letter, so typing the same
    // letter again cycles. For example, with "Apple", "Avocado", "Banana" and row 0 current, 'a'
    // goes to 1 and then wraps back to 0.
    int found = FindString(from, std::string_view(&ch, 1));
    if (found < 0) return;
    if (m_dropped) {
        m_hot = found;
        EnsureHotVisible();
        if (m_list) InvalidateRect(m_list->GetSafeHwnd(), nullptr, false);
    } else {
        UserSelect(found);
    }
}

LRESULT ComboBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case CB_ADDSTRING: return AddString(lParam ? reinterpret_cast<const char*>(lParam) : "");
    case CB_INSERTSTRING:
        // wParam goes through intptr_t so that -1 stays negative and appends.
        return InsertString(int(intptr_t(wParam)), lParam ? reinterpret_cast<const char*>(lParam) : "");
    case CB_DELETESTRING: return DeleteString(int(wParam));
    case CB_RESETCONTENT: ResetContent(); return 0;
    case CB_GETCOUNT: return GetCount();
    case CB_GETCURSEL: return m_sel;
    case CB_SETCURSEL: return SetCurSel(int(intptr_t(wParam)));
    case CB_GETLBTEXTLEN:
        if (int(wParam) < 0 || int(wParam) >= GetCount()) return CB_ERR;
        return LRESULT(m_items[wParam].text.size());
    case CB_GETLBTEXT: {
        if (int(wParam) < 0 || int(wParam) >= GetCount() || !lParam) return CB_ERR;
        const std::string& t = m_items[wParam].text;
        // Copies the terminating NUL too, so the caller's buffer must hold CB_GETLBTEXTLEN + 1
        // bytes.
        std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
        return LRESULT(t.size());
    }
    case CB_FINDSTRING:
        return FindString(int(intptr_t(wParam)), lParam ? reinterpret_cast<const char*>(lParam) : "");
    case CB_FINDSTRINGEXACT:
        return FindStringExact(int(intptr_t(wParam)), lParam ? reinterpret_cast<const char*>(lParam) : "");
    case CB_SELECTSTRING: {
        int i = FindString(int(intptr_t(wParam)), lParam ? reinterpret_cast<const char*>(lParam) : "");
        // Selects by prefix through SetCurSel, so no CBN_SELCHANGE is sent.
        if (i >= 0) SetCurSel(i);
        return i;
    }
    case CB_GETITEMDATA: return LRESULT(GetItemData(int(wParam)));
    // Returns 0 on success and CB_ERR for an index out of range.
    case CB_SETITEMDATA: return SetItemData(int(wParam), uintptr_t(lParam)) ? 0 : CB_ERR;
    case CB_SHOWDROPDOWN: ShowDropDown(wParam != 0); return 1;
    case CB_GETDROPPEDSTATE: return m_dropped ? 1 : 0;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = GetDroppedControlRect();
        return 1;
    default: return Control::OnMessage(message, wParam, lParam);
    }
}

void ComboBox::PaintControl(Dc& dc) {
    HWND self = GetSafeHwnd();
    RECT rc;
    GetClientRect(self, &rc);
    const bool enabled = ShownEnabled();
    DcStateSaver saver(dc);
    dc.SelectObject(GetFont());
    RECT r = rc;
    dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    dc.FillSolidRect(r, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    RECT button{r.right - BUTTON_WIDTH, r.top, r.right, r.bottom};
    dc.FillSolidRect(button, GetSysColor(COLOR_BTNFACE));
    RECT be = button;
    // While open, the button looks pressed: a flat frame with the arrow moved one pixel down and
    // to the right.
    if (m_dropped)
        dc.FrameRect(be, Brush(GetSysColor(COLOR_BTNSHADOW)));
    else
        dc.DrawEdge(&be, EDGE_RAISED, BF_RECT);
    RECT ab = button;
    if (m_dropped) ab = RECT{ab.left + 1, ab.top + 1, ab.right + 1, ab.bottom + 1};
    ScrollBarPart::Arrow(dc, ab, false, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT field{r.left + 1, r.top + 1, button.left - 1, r.bottom - 1};
    // The field is highlighted only when it has focus, the list is closed and the control is
    // enabled.
    const bool focus = HasFocus() && !m_dropped;
    if (focus && enabled) dc.FillSolidRect(field, GetSysColor(COLOR_HIGHLIGHT));
    if (m_sel >= 0) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(!enabled ? COLOR_GRAYTEXT
                                             : focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT tr{field.left + 2, field.top, field.right - 1, field.bottom};
        dc.DrawText(m_items[size_t(m_sel)].text, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (focus && enabled) dc.DrawFocusRect(field);
}

void ComboBox::PaintList(Dc& dc, const RECT& rc) {
    DcStateSaver saver(dc);
    dc.SelectObject(GetFont());
    dc.FillSolidRect(rc, GetSysColor(COLOR_WINDOW));
    const int rows = VisibleRows();
    const bool bar = int(m_items.size()) > rows;
    // The text narrows by the scroll bar width when there are more items than rows, which matches
    // the strip that ListRowAt excludes.
    const int right = bar ? rc.right - SCROLLBAR_WIDTH : rc.right;
    const int ih = ItemHeight();
    dc.SetBkMode(TRANSPARENT);
    for (int i = m_listTop; i < int(m_items.size()) && i < m_listTop + rows; ++i) {
        RECT row{rc.left, rc.top + (i - m_listTop) * ih, right, rc.top + (i - m_listTop + 1) * ih};
        const bool hot = i == m_hot;
        if (hot) dc.FillSolidRect(row, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT tr{row.left + 3, row.top, row.right - 2, row.bottom};
        dc.DrawText(m_items[size_t(i)].text, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (bar) {
        ScrollBarPart sb{RECT{rc.right - SCROLLBAR_WIDTH, rc.top, rc.right, rc.bottom},
                         int(m_items.size()), rows, m_listTop};
        sb.Paint(dc, true);
    }
}

}  // namespace plat
