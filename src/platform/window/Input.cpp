// The input path: mouse and keys in screen terms, turned into the messages a
// window gets (hit test, cursor, client or non-client mouse messages, keys to
// the focus, hot keys), with capture, disabled windows and the caption drag.
#include <mutex>
#include <set>

#include "platform/window/MessageLoop.h"
#include "platform/window/WindowImpl.h"

namespace plat {

namespace detail {

namespace {

std::mutex g_inputLock;
POINT g_cursorPos;
UINT g_buttons = 0;
HWND g_cursorTop = 0;  // top-level the pointer is over
HCURSOR g_cursor = 0;
std::set<UINT> g_keysDown;
UINT g_modifiers = 0;

struct Drag {
    HWND top = 0;
    POINT start;
    POINT origin;
} g_drag;

}  // namespace

std::vector<std::pair<HWND, int>> HotKeyTargets(UINT modifiers, UINT vk);

void BeginMoveDrag(HWND top) {
    RECT r;
    if (!GetWindowRect(top, &r)) return;
    {
        std::lock_guard<std::mutex> lock(g_inputLock);
        // The button already came up: nothing to drag (as Windows checks the
        // button's state when its move loop starts).
        if (!(g_buttons & MK_LBUTTON)) return;
        g_drag.top = top;
        g_drag.start = g_cursorPos;
        g_drag.origin = POINT{r.left, r.top};
    }
    SetCapture(top);
}

void ForgetWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_inputLock);
    if (g_drag.top == hwnd) g_drag.top = 0;
    if (g_cursorTop == hwnd) g_cursorTop = 0;
}

void CursorTopChanged(HWND top) {
    std::lock_guard<std::mutex> lock(g_inputLock);
    g_cursorTop = top;
}

namespace {

LPARAM ClientPoint(HWND hwnd, POINT screen) {
    ScreenToClient(hwnd, &screen);
    return MAKELPARAM(WORD(int16_t(screen.x)), WORD(int16_t(screen.y)));
}

LPARAM ScreenPoint(POINT screen) { return MAKELPARAM(WORD(int16_t(screen.x)), WORD(int16_t(screen.y))); }

// The window that gets the mouse at `pt`: the capture, else what is under
// the point (within `top` when the native system named it).
HWND MouseTarget(POINT pt, HWND top, bool* captured) {
    HWND capture = GetCapture();
    *captured = capture != 0;
    if (capture) return capture;
    HWND h = WindowFromPoint(pt);
    if (top && h && GetTopLevel(h) != top) {
        // The native system knows better what is under the pointer (another
        // program's window may cover ours); trust it over our z-order.
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(top);
        if (!ws || !ws->rect.Contains(pt)) return 0;
        return top;
    }
    return h;
}

bool AcceptsInput(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    return ws && EnabledChain(*ws) && VisibleChain(*ws);
}

void UpdateCursorTop(HWND target) {
    HWND top = GetTopLevel(target);
    HCURSOR cursor;
    bool changed;
    {
        std::lock_guard<std::mutex> lock(g_inputLock);
        changed = g_cursorTop != top;
        g_cursorTop = top;
        cursor = g_cursor;
    }
    if (changed && top) CurrentDisplay().TopLevelCursor(top, cursor);
}

// Mouse input waits in the queue as it came (screen point, buttons, the
// top-level the native system named) and is routed when the loop takes it,
// so that the capture and the windows under the point are those of that
// moment: a window that takes or lets go of the capture, or appears or moves
// under the pointer, between a press and a release gets what follows.
constexpr UINT RAW_MOUSE = 0x10000;  // beyond every window message
constexpr UINT RAW_MOVE = 0;
constexpr UINT RAW_BUTTON = 1;       // + button * 2 + (down ? 1 : 0)
constexpr UINT RAW_KINDS = RAW_BUTTON + 6;

void QueueRawMouse(UINT kind, POINT pt, UINT buttons, HWND top) {
    // The thread of the window that would get it now takes it, as the loop
    // that routes it must own a window it may go to.
    bool captured;
    HWND now = MouseTarget(pt, top, &captured);
    std::shared_ptr<ThreadQueue> q = now ? QueueOfWindow(now) : nullptr;
    if (!q) q = CurrentQueue();
    const LPARAM packed = LPARAM(uint64_t(uint32_t(ScreenPoint(pt))) | uint64_t(buttons) << 32);
    PostToQueue(*q, MSG{0, RAW_MOUSE + kind, WPARAM(top), packed, GetTickCount()});
}

}  // namespace

bool IsRawInput(UINT message) { return message >= RAW_MOUSE && message < RAW_MOUSE + RAW_KINDS; }

bool RouteRawInput(MSG* msg) {
    const UINT kind = msg->message - RAW_MOUSE;
    const POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    const UINT buttons = UINT(uint64_t(msg->lParam) >> 32);
    bool captured;
    HWND target = MouseTarget(pt, HWND(msg->wParam), &captured);
    if (!target) return false;
    if (kind == RAW_MOVE) UpdateCursorTop(target);
    if (!AcceptsInput(target)) return false;  // a disabled window gets nothing
    const UINT button = (kind - RAW_BUTTON) / 2;
    const bool down = ((kind - RAW_BUTTON) & 1) != 0;
    if (kind != RAW_MOVE && down) {
        HWND t = GetTopLevel(target);
        if (t != GetActiveWindow()) SetForegroundWindow(t);
        if (!IsWindow(target)) return false;
    }
    LRESULT hit = captured ? HTCLIENT : SendMessage(target, WM_NCHITTEST, 0, ScreenPoint(pt));
    // Client and non-client messages of the left, right and middle buttons.
    static constexpr UINT CLIENT[3][2] = {{WM_LBUTTONUP, WM_LBUTTONDOWN},
                                          {WM_RBUTTONUP, WM_RBUTTONDOWN},
                                          {WM_MBUTTONUP, WM_MBUTTONDOWN}};
    static constexpr UINT NONCLIENT[3][2] = {{WM_NCLBUTTONUP, WM_NCLBUTTONDOWN},
                                             {WM_NCRBUTTONUP, WM_NCRBUTTONDOWN},
                                             {WM_NCMBUTTONUP, WM_NCMBUTTONDOWN}};
    msg->hwnd = target;
    if (kind == RAW_MOVE) {
        SendMessage(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(WORD(int16_t(hit)), WORD(WM_MOUSEMOVE)));
        msg->message = hit == HTCLIENT ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else {
        msg->message = hit == HTCLIENT ? CLIENT[button][down] : NONCLIENT[button][down];
    }
    msg->wParam = hit == HTCLIENT ? WPARAM(buttons) : WPARAM(hit);
    msg->lParam = hit == HTCLIENT ? ClientPoint(target, pt) : ScreenPoint(pt);
    return true;
}

void SynthesizeMouseMove() {
    POINT pt;
    UINT buttons;
    {
        std::lock_guard<std::mutex> lock(g_inputLock);
        pt = g_cursorPos;
        buttons = g_buttons;
    }
    QueueRawMouse(RAW_MOVE, pt, buttons, 0);
}

}  // namespace detail

using namespace detail;

HCURSOR LoadCursor(int id) {
    switch (id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_HAND: return HCURSOR(id);
    default: return 0;
    }
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old;
    HWND top;
    {
        std::lock_guard<std::mutex> lock(g_inputLock);
        old = g_cursor;
        g_cursor = cursor;
        top = g_cursorTop;
    }
    if (top && old != cursor) CurrentDisplay().TopLevelCursor(top, cursor);
    return old;
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> lock(g_inputLock);
    return g_cursor;
}

bool GetCursorPos(POINT* pt) {
    if (!pt) return false;
    std::lock_guard<std::mutex> lock(g_inputLock);
    *pt = g_cursorPos;
    return true;
}

short GetKeyState(int vk) {
    std::lock_guard<std::mutex> lock(g_inputLock);
    bool down = g_keysDown.count(UINT(vk)) > 0;
    switch (vk) {
    case VK_LBUTTON: down = (g_buttons & MK_LBUTTON) != 0; break;
    case VK_RBUTTON: down = (g_buttons & MK_RBUTTON) != 0; break;
    case VK_MBUTTON: down = (g_buttons & MK_MBUTTON) != 0; break;
    case VK_SHIFT: down = down || (g_modifiers & MOD_SHIFT); break;
    case VK_CONTROL: down = down || (g_modifiers & MOD_CONTROL); break;
    case VK_MENU: down = down || (g_modifiers & MOD_ALT); break;
    default: break;
    }
    return down ? short(0x8000) : short(0);
}

short GetAsyncKeyState(int vk) { return GetKeyState(vk); }

namespace input {

POINT CursorPos() {
    std::lock_guard<std::mutex> lock(g_inputLock);
    return g_cursorPos;
}

UINT ButtonState() {
    std::lock_guard<std::mutex> lock(g_inputLock);
    return g_buttons;
}

void MouseMove(POINT pt, HWND top) {
    Drag drag;
    UINT buttons;
    {
        std::lock_guard<std::mutex> lock(g_inputLock);
        g_cursorPos = pt;
        drag = g_drag;
        buttons = g_buttons;
    }
    if (drag.top) {
        RECT r;
        if (GetWindowRect(drag.top, &r)) {
            SetWindowPos(drag.top, 0, drag.origin.x + pt.x - drag.start.x,
                         drag.origin.y + pt.y - drag.start.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        return;
    }
    QueueRawMouse(RAW_MOVE, pt, buttons, top);
}

void MouseButton(POINT pt, Button button, bool down, HWND top) {
    const UINT flag = button == LEFT ? MK_LBUTTON : button == RIGHT ? MK_RBUTTON : MK_MBUTTON;
    UINT buttons;
    HWND dragging;
    {
        std::lock_guard<std::mutex> lock(g_inputLock);
        g_cursorPos = pt;
        if (down)
            g_buttons |= flag;
        else
            g_buttons &= ~flag;
        buttons = g_buttons;
        dragging = g_drag.top;
        if (dragging && button == LEFT && !down) g_drag.top = 0;
    }
    if (dragging) {
        if (button == LEFT && !down) ReleaseCapture();
        return;  // the move loop takes the mouse while it runs
    }
    QueueRawMouse(RAW_BUTTON + UINT(button) * 2 + (down ? 1 : 0), pt, buttons, top);
}

bool HotKey(UINT modifiers, UINT vk) {
    auto targets = HotKeyTargets(modifiers, vk);
    for (auto& [hwnd, id] : targets) PostMessage(hwnd, WM_HOTKEY, WPARAM(id), MAKELPARAM(WORD(modifiers), WORD(vk)));
    return !targets.empty();
}

void Key(UINT vk, bool down, UINT modifiers) {
    {
        std::lock_guard<std::mutex> lock(g_inputLock);
        if (down)
            g_keysDown.insert(vk);
        else
            g_keysDown.erase(vk);
        g_modifiers = modifiers;
    }
    // A registered hot key takes the key whoever has the focus.
    if (down && HotKey(modifiers, vk)) return;
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    if (!target || !AcceptsInput(target)) return;
    const bool alt = (modifiers & MOD_ALT) != 0;
    LPARAM lp = down ? 1 : LPARAM(0xC0000001u);
    PostMessage(target, down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP), vk, lp);
    if (!down || alt) return;
    int ch = -1;
    if (modifiers & MOD_CONTROL) {
        // Ctrl+letter gives the control character, as accelerators expect.
        if (vk >= 'A' && vk <= 'Z') PostMessage(target, WM_CHAR, WPARAM(vk - 'A' + 1), lp);
        return;
    }
    if (vk >= 'A' && vk <= 'Z')
        ch = (modifiers & MOD_SHIFT) ? int(vk) : int(vk - 'A' + 'a');
    else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
        ch = int(vk);
    else if (vk == VK_RETURN)
        ch = '\r';
    else if (vk == VK_BACK)
        ch = 8;
    else if (vk == VK_ESCAPE)
        ch = 27;
    else if (vk == VK_TAB)
        ch = '\t';
    if (ch >= 0) PostMessage(target, WM_CHAR, WPARAM(ch), lp);
}

void TopLevelMovedBySystem(HWND top, POINT pos) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(top);
    if (!ws || ws->IsChild()) return;
    int w = ws->rect.Width();
    int h = ws->rect.Height();
    ws->rect = RECT{pos.x, pos.y, pos.x + w, pos.y + h};
}

void CloseRequested(HWND top) { PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0); }

void Activated(HWND top) {
    // A disabled window (the owner of a modal box) does not become active.
    if (IsWindow(top) && IsWindowEnabled(top) && GetActiveWindow() != top) ActivatedBySystem(top);
}

void ForeignMessage(HWND top, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessage(top, message, wParam, lParam);
}

}  // namespace input

}  // namespace plat
