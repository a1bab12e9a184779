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

constexpr uintptr_t DELAY_TIMER = 1;
constexpr uintptr_t SHOW_TIMER = 2;

// Follows the pointer through the mouse messages the loop dispatches (an
// input hook), and runs a timer only while a tip is pending or shown: an idle
// program is not woken.
class ToolTipWindow : public Window {
public:
    // A mouse message went by: the pointer moved or a button changed.
    void PointerChanged();
    void Hide();
    void Stop();
    std::vector<HWND> owners;
    std::string shown;
    int hook = 0;

protected:
    void OnTimer(uintptr_t id) override;
    bool OnEraseBkgnd(Dc&) override { return true; }
    void OnPaint(Dc& dc) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEACTIVATE) return 3;  // MA_NOACTIVATE
        return Window::OnMessage(message, wParam, lParam);
    }

private:
    void Show(const std::string& text, POINT at);
    // The tool under the pointer now (0 while a button is down) and its owner.
    HWND CurrentTool(HWND* owner);
    HWND m_tool = 0;
    bool m_done = false;  // shown (or refused) for this stay on the tool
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
}

void ToolTipWindow::Hide() {
    if (shown.empty()) return;
    ShowWindow(GetSafeHwnd(), SW_HIDE);
    shown.clear();
    SetWindowText(GetSafeHwnd(), "");
}

HWND ToolTipWindow::CurrentTool(HWND* owner) {
    std::erase_if(owners, [](HWND h) { return !IsWindow(h); });
    *owner = 0;
    if (owners.empty() || input::ButtonState() != 0) return 0;
    HWND tool = ToolUnder(input::CursorPos(), owners, owner);
    return tool && IsWindowVisible(*owner) ? tool : 0;
}

void ToolTipWindow::PointerChanged() {
    HWND owner;
    HWND tool = CurrentTool(&owner);
    if (owners.empty()) {
        Stop();  // every owner went away without disabling its tips
        return;
    }
    if (tool == m_tool) return;
    Hide();
    KillTimer(GetSafeHwnd(), SHOW_TIMER);
    m_tool = tool;
    // A press ends this stay: the tip comes back only after leaving and
    // returning, or after the button is released.
    m_done = input::ButtonState() != 0;
    if (tool && !m_done)
        SetTimer(GetSafeHwnd(), DELAY_TIMER, TOOLTIP_DELAY_MS);
    else
        KillTimer(GetSafeHwnd(), DELAY_TIMER);
}

void ToolTipWindow::OnTimer(uintptr_t id) {
    KillTimer(GetSafeHwnd(), id);
    if (id == SHOW_TIMER) {
        Hide();
        return;
    }
    if (id != DELAY_TIMER) return;
    HWND owner;
    // The pointer may have left our windows without a message on the way.
    if (CurrentTool(&owner) != m_tool || !m_tool || m_done) {
        PointerChanged();
        return;
    }
    m_done = true;
    std::string text = AskText(GetSafeHwnd(), owner, m_tool);
    if (text.empty()) return;
    Show(text, input::CursorPos());
    SetTimer(GetSafeHwnd(), SHOW_TIMER, TOOLTIP_SHOW_MS);
}

void ToolTipWindow::Stop() {
    Hide();
    KillTimer(GetSafeHwnd(), DELAY_TIMER);
    KillTimer(GetSafeHwnd(), SHOW_TIMER);
    m_tool = 0;
    if (hook) RemoveInputHook(hook);
    hook = 0;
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
    if (owners.empty()) {
        g_tip->Stop();
    } else {
        if (!g_tip->hook) g_tip->hook = AddInputHook([](const MSG&) {
                if (g_tip && g_tip->GetSafeHwnd()) g_tip->PointerChanged();
            });
        g_tip->PointerChanged();
    }
    return true;
}

}  // namespace plat
