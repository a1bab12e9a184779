#include "platform/controls/ToolTip.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Control.h"
#include "platform/window/Display.h"
#include "platform/window/MessageLoop.h"

namespace plat {

namespace {

constexpr UINT POLL_MS = 100;
constexpr uintptr_t POLL_TIMER = 1;

class ToolTipWindow : public Window {
public:
    void Poll();
    void Hide();
    std::vector<HWND> owners;
    std::string shown;

protected:
    void OnTimer(uintptr_t id) override {
        if (id == POLL_TIMER) Poll();
    }
    bool OnEraseBkgnd(Dc&) override { return true; }
    void OnPaint(Dc& dc) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEACTIVATE) return 3;  // MA_NOACTIVATE
        return Window::OnMessage(message, wParam, lParam);
    }

private:
    void Show(const std::string& text, POINT at);
    HWND m_tool = 0;
    DWORD m_since = 0;
    bool m_done = false;  // shown (or refused) for this stay on the tool
    DWORD m_shownAt = 0;
};

// Kept for the life of the process: destroying a window from a static
// destructor would reach the window tables after they are gone.
ToolTipWindow* g_tip = nullptr;

Font TipFont() { return Font(GetIconTitleLogFont()); }

// The child of an enabled owner under the pointer, and that owner.
HWND ToolUnder(POINT pt, const std::vector<HWND>& owners, HWND* ownerOut) {
    for (HWND h = WindowFromPoint(pt); h; h = (GetWindowStyle(h) & WS_CHILD) ? GetParent(h) : 0) {
        HWND parent = (GetWindowStyle(h) & WS_CHILD) ? GetParent(h) : 0;
        if (parent && std::find(owners.begin(), owners.end(), parent) != owners.end()) {
            *ownerOut = parent;
            return h;
        }
    }
    return 0;
}

std::string AskText(HWND tipHwnd, HWND owner, HWND tool) {
    NMTTDISPINFO info;
    info.hdr.hwndFrom = tipHwnd;
    info.hdr.idFrom = uintptr_t(GetDlgCtrlID(tool));
    info.hdr.code = TTN_NEEDTEXT;
    info.hwndTool = tool;
    for (HWND h = owner; h; h = GetParent(h)) {
        info.lpszText = nullptr;
        info.szText[0] = 0;
        LRESULT r = SendMessage(h, WM_NOTIFY, WPARAM(info.hdr.idFrom), reinterpret_cast<LPARAM>(&info));
        if (info.lpszText) return info.lpszText;
        if (info.szText[0]) return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
        if (r) return {};
    }
    return {};
}

void ToolTipWindow::OnPaint(Dc& dc) {
    RECT rc;
    GetClientRect(GetSafeHwnd(), &rc);
    dc.FillSolidRect(rc, GetSysColor(COLOR_INFOBK));
    dc.SelectObject(TipFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    RECT tr{rc.left + 3, rc.top + 1, rc.right - 3, rc.bottom - 1};
    dc.DrawText(shown, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void ToolTipWindow::Show(const std::string& text, POINT at) {
    shown = text;
    SetWindowText(GetSafeHwnd(), shown.c_str());
    SIZE ext = TipFont().TextExtent(text);
    int w = ext.cx + 8;
    int h = ext.cy + 4;
    int x = at.x;
    int y = at.y + 20;
    SIZE screen = CurrentDisplay().ScreenSize();
    if (x + w > screen.cx) x = std::max(0, screen.cx - w);
    if (y + h > screen.cy) y = std::max(0, at.y - h - 2);
    SetWindowPos(GetSafeHwnd(), HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE);
    InvalidateRect(GetSafeHwnd(), nullptr, false);
    ShowWindow(GetSafeHwnd(), SW_SHOWNOACTIVATE);
    // Above the window it explains, without taking the activation.
    BringWindowToTop(GetSafeHwnd());
    m_shownAt = GetTickCount();
}

void ToolTipWindow::Hide() {
    if (shown.empty()) return;
    ShowWindow(GetSafeHwnd(), SW_HIDE);
    shown.clear();
    SetWindowText(GetSafeHwnd(), "");
}

void ToolTipWindow::Poll() {
    std::erase_if(owners, [](HWND h) { return !IsWindow(h); });
    if (owners.empty()) {
        Hide();
        KillTimer(GetSafeHwnd(), POLL_TIMER);
        return;
    }
    const POINT pt = input::CursorPos();
    HWND owner = 0;
    HWND tool = (input::ButtonState() == 0) ? ToolUnder(pt, owners, &owner) : 0;
    const DWORD now = GetTickCount();
    if (tool != m_tool || !tool || !IsWindowVisible(owner)) {
        Hide();
        m_tool = tool;
        m_since = now;
        m_done = input::ButtonState() != 0;
        return;
    }
    if (!shown.empty() && now - m_shownAt >= TOOLTIP_SHOW_MS) {
        Hide();
        return;
    }
    if (m_done || now - m_since < TOOLTIP_DELAY_MS) return;
    m_done = true;
    std::string text = AskText(GetSafeHwnd(), owner, tool);
    if (!text.empty()) Show(text, pt);
}

}  // namespace

bool EnableToolTips(HWND owner, bool enable) {
    if (!IsWindow(owner)) return false;
    RegisterControlClasses();
    if (!g_tip || !g_tip->GetSafeHwnd()) {
        if (!enable) return true;
        if (!g_tip) g_tip = new ToolTipWindow;
        if (!g_tip->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "tooltips_class32", "",
                             WS_POPUP | WS_BORDER, 0, 0, 10, 10, 0, 0))
            return false;
    }
    auto& owners = g_tip->owners;
    auto it = std::find(owners.begin(), owners.end(), owner);
    if (enable && it == owners.end()) owners.push_back(owner);
    if (!enable && it != owners.end()) owners.erase(it);
    if (!owners.empty()) SetTimer(g_tip->GetSafeHwnd(), POLL_TIMER, POLL_MS);
    return true;
}

}  // namespace plat
