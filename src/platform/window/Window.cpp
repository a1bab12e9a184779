// Window life: creating and destroying windows (owned ones and children
// first), the default window procedure, showing, moving and sizing,
// enabling, and window regions.
#include "platform/window/Window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/window/MessageLoop.h"
#include "platform/window/WindowImpl.h"

namespace plat {

namespace detail {

namespace {

// Each CreateEx takes the current value and advances it by 0x10, so the first window gets 0x10000
// and the next 0x10010. It is atomic because windows may be created on several threads at once.
std::atomic<HWND> g_nextHandle{0x10000};

// Only top-level windows have a surface; children draw into their top-level's. The surface lock
// keeps a DC drawing from another thread from seeing the bitmap while it is swapped.
void ResizeSurface(WindowState& ws) {
    if (!ws.surface) return;
    std::lock_guard<std::mutex> lock(ws.surface->lock);
    Bitmap& b = ws.surface->bitmap;
    if (b.Width() == ws.rect.Width() && b.Height() == ws.rect.Height()) return;
    // Keep what overlaps until the repaint, rather than show black.
    Bitmap fresh(std::max(0, ws.rect.Width()), std::max(0, ws.rect.Height()));
    // Copies the overlapping top-left block, 4 bytes per pixel: going from 200x100 to 150x120
    // copies 150 pixels of each of 100 rows.
    int w = std::min(b.Width(), fresh.Width());
    int h = std::min(b.Height(), fresh.Height());
    for (int y = 0; y < h; ++y) std::memcpy(fresh.Row(y), b.Row(y), size_t(w) * 4);
    b = std::move(fresh);
}

// The caller holds the tree lock. This marks the frame for repainting as well as the whole client
// area, with erase requested.
void InvalidateAll(WindowState& ws) {
    ws.ncPaint = true;
    InvalidateLocked(ws, Region(ClientRectOf(ws)), true);
}

// Parent client area that `ws` covered, invalid again.
void ExposeInParent(WindowState& ws) {
    // A child's rect is in its parent's client coordinates, so it can be invalidated in the parent
    // as it stands. Callers run this before the rect changes or the window is hidden, so the old
    // area gets repainted.
    WindowState* parent = Find(ws.parent);
    if (parent) InvalidateLocked(*parent, Region(ws.rect), true);
}

void DestroyRecursive(HWND hwnd) {
    std::vector<HWND> children;
    std::vector<HWND> owned;
    Window* object = nullptr;
    bool topLevel = false;
    bool wasVisible = false;
    {
        // The flag makes a nested call for the same window return at once, for example a handler
        // destroying it again. Children and owned windows are copied because those lists change
        // while they are destroyed.
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws || ws->destroying) return;
        ws->destroying = true;
        children = ws->children;
        topLevel = !ws->IsChild();
        wasVisible = (ws->style & WS_VISIBLE) != 0;
        // Owned windows are top-level, so the scan covers only the top-level z-order list.
        for (HWND h : TopZOrder()) {
            WindowState* o = Find(h);
            if (o && o->owner == hwnd) owned.push_back(h);
        }
        object = ws->object;
    }
    // Windows it owns go first, as on Windows.
    for (HWND h : owned) {
        // FromHandle yields null for a window already destroyed along the way.
        Window* o = Window::FromHandle(h);
        if (o) o->DestroyWindow();
    }
    // The child's area is exposed in its parent while its state still exists.
    if (wasVisible) {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (ws && ws->IsChild()) ExposeInParent(*ws);
    }
    // Focus and capture leave the window before WM_DESTROY runs.
    ForgetFocusAndCapture(hwnd, true);
    ForgetWindow(hwnd);
    object->WindowProc(WM_DESTROY, 0, 0);
    // Children are destroyed after the parent's WM_DESTROY and before its WM_NCDESTROY, so each
    // child has finished completely before the parent's last message.
    for (HWND ch : children) {
        Window* c = Window::FromHandle(ch);
        if (c) c->DestroyWindow();
    }
    object->WindowProc(WM_NCDESTROY, 0, 0);
    DropTimersOf(hwnd);
    DropHotKeysOf(hwnd);
    if (topLevel) CurrentDisplay().TopLevelDestroyed(hwnd);
    {
        // Unlinking runs last, under the lock. Erasing the map entry frees the WindowState, so no
        // WindowState pointer taken earlier may be used after this block.
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (ws && ws->IsChild()) {
            if (WindowState* parent = Find(ws->parent)) std::erase(parent->children, hwnd);
        }
        // For a child this erase finds nothing; for a top-level it drops its z-order entry.
        std::erase(TopZOrder(), hwnd);
        for (auto& [h, w] : AllWindows()) {
            // Clears every reference to this handle as a last active popup, so none names a freed
            // window.
            if (w->lastActivePopup == hwnd) w->lastActivePopup = 0;
        }
        AllWindows().erase(hwnd);
        LayoutChanged();
    }
}

}  // namespace

}  // namespace detail

using namespace detail;

// --- Window ----------------------------------------------------------------

Window::Window() = default;

Window::~Window() {
    if (m_hwnd) {
        // Too late for a virtual WindowProc: the derived part is gone, so the
        // last messages reach only the default handling of this base. The
        // handle must go whatever thread this is, or it would outlive us.
        DestroyRecursive(m_hwnd);
        m_hwnd = 0;
    }
}

Window* Window::FromHandle(HWND hwnd) {
    // The lock guards the map against windows being added or removed on other threads.
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    return ws ? ws->object : nullptr;
}

bool Window::PreCreateWindow(CREATESTRUCT&) { return true; }

bool Window::CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                      int y, int width, int height, HWND parent, UINT id) {
    if (m_hwnd) return false;
    // The once_flag prints the hint only on the first failed attempt in the process; every later
    // attempt fails silently.
    if (!HasDisplay()) {
        static std::once_flag told;
        std::call_once(told, [] {
            std::fprintf(stderr, "plat: no display is installed; a program's main chooses one "
                                 "(UseProgramDisplay) before creating windows\n");
        });
        return false;
    }
    CREATESTRUCT cs;
    cs.exStyle = exStyle;
    // A null or empty class name becomes the default class. The check below compares string
    // contents, so PreCreateWindow may also pick the default by name.
    cs.className = className && *className ? className : DEFAULT_CLASS;
    cs.name = text ? text : "";
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.parent = parent;
    cs.id = id;
    if (!PreCreateWindow(cs)) return false;

    WNDCLASS cls;
    // The default class uses the arrow cursor and the button-face colour, stored as index + 1 as
    // WNDCLASS expects.
    if (cs.className == DEFAULT_CLASS) {
        cls.className = DEFAULT_CLASS;
        cls.cursor = LoadCursor(IDC_ARROW);
        cls.background = COLOR_BTNFACE + 1;
    } else if (!GetClassInfo(cs.className.c_str(), &cls)) {
        return false;
    }
    const bool child = (cs.style & WS_CHILD) != 0;
    const bool visible = (cs.style & WS_VISIBLE) != 0;
    auto state = std::make_unique<WindowState>();
    WindowState& ws = *state;
    ws.object = this;
    ws.queue = CurrentQueue();
    ws.thread = std::this_thread::get_id();
    ws.className = cs.className;
    ws.cls = cls;
    ws.cls.className = nullptr;  // the name lives in ws.className
    ws.text = cs.name;
    ws.style = cs.style & ~WS_VISIBLE;  // shown after WM_CREATE
    ws.exStyle = cs.exStyle;
    ws.id = cs.id;
    // Negative sizes become 0: x=10, cx=-5 gives left=right=10.
    ws.rect = RECT{cs.x, cs.y, cs.x + std::max(0, cs.cx), cs.y + std::max(0, cs.cy)};
    ws.restoreRect = ws.rect;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        // A child needs a live parent. For a pop-up the parent is optional, and the owner is the
        // top-level of the named window: naming a button inside dialog D makes D the owner.
        // Returning here frees the state, and no handle has been taken yet.
        if (child) {
            WindowState* p = Find(cs.parent);
            if (!p) return false;
            ws.parent = cs.parent;
        } else {
            if (cs.parent && !Find(cs.parent)) return false;
            // A pop-up is owned by the top-level window of the one it names.
            WindowState* o = TopLevelOf(Find(cs.parent));
            ws.owner = o ? o->hwnd : 0;
        }
        // The handle is drawn only after every check has passed, so failed creations use none.
        ws.hwnd = g_nextHandle.fetch_add(0x10);
        m_hwnd = ws.hwnd;
        if (child) {
            // The front of the children list is the top of the z-order, as in SetWindowPos with
            // HWND_TOP, so a new child starts above its siblings.
            Find(ws.parent)->children.insert(Find(ws.parent)->children.begin(), ws.hwnd);
        } else {
            // Each top-level gets its own surface, sized to its rect and tagged with the creating
            // thread, and starts at the front of the top-level z-order.
            ws.surface = std::make_shared<Surface>();
            ws.surface->top = ws.hwnd;
            ws.surface->owner = ws.thread;
            ws.surface->bitmap.Create(ws.rect.Width(), ws.rect.Height());
            TopZOrder().insert(TopZOrder().begin(), ws.hwnd);
        }
        AllWindows().emplace(ws.hwnd, std::move(state));
        LayoutChanged();
    }
    // The display is told about a new top-level outside the lock and before any message reaches
    // the window.
    if (!child) {
        TopLevelInfo info;
        GetTopLevelInfo(m_hwnd, &info);
        CurrentDisplay().TopLevelCreated(info);
    }
    // Returning 0 from WM_NCCREATE or -1 from WM_CREATE destroys the half-made window. m_hwnd is
    // already set, so DestroyWindow can find it.
    if (!WindowProc(WM_NCCREATE, 0, LPARAM(&cs)) || WindowProc(WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow();
        return false;
    }
    // A creation handler may have called DestroyWindow, which resets m_hwnd to 0.
    if (!m_hwnd) return false;  // destroyed itself while being created
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        // The created flag is set only once both creation messages have succeeded.
        if (WindowState* w = Find(m_hwnd)) w->created = true;
    }
    // WS_VISIBLE was removed from the stored style, so showing happens only here, after WM_CREATE.
    if (visible) ShowWindow(m_hwnd, SW_SHOW);
    return true;
}

bool Window::DestroyWindow() {
    if (!m_hwnd) return false;
    HWND h = m_hwnd;
    {
        // As on Windows, only the window's own thread may destroy it: its
        // procedure must not run on another thread.
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(h);
        if (ws && ws->thread != std::this_thread::get_id()) return false;
    }
    // If the state is already gone, DestroyRecursive returns at once, and the handle is still
    // cleared and PostNcDestroy still called.
    DestroyRecursive(h);
    m_hwnd = 0;
    // PostNcDestroy is the last step; nothing after it touches the object.
    PostNcDestroy();
    return true;
}

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = m_hwnd;
    switch (message) {
    case WM_NCCREATE:
        // Nonzero lets creation go on; CreateEx treats 0 as a refusal.
        return 1;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of an SC_ command are masked off before it is compared.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SETTEXT: {
        bool top;
        {
            std::lock_guard<std::recursive_mutex> lock(TreeLock());
            WindowState* ws = Find(hwnd);
            if (!ws) return 0;
            // A null text clears the title. Only a top-level window with a full caption needs its
            // frame repainted.
            ws->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            top = !ws->IsChild();
            if (top && (ws->style & WS_CAPTION) == WS_CAPTION) ws->ncPaint = true;
        }
        // The display and the paint machinery are told outside the tree lock.
        if (top) {
            NotifyTopLevel(hwnd);
            NotifyPaintPending(CurrentQueue());
        }
        return 1;
    }
    case WM_GETTEXT: {
        // wParam is the buffer size, terminator included. For the text "hello" with wParam 4, n=3:
        // "hel" and a 0 are written and 3 is returned.
        if (!lParam || wParam == 0) return 0;
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return 0;
        size_t n = std::min(ws->text.size(), size_t(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), ws->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        return ws ? LRESULT(ws->text.size()) : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Pairing BeginPaint and EndPaint validates the update region even though nothing is
        // drawn.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT:
        DrawFrame(hwnd);
        return 0;
    case WM_ERASEBKGND: {
        int background;
        {
            std::lock_guard<std::recursive_mutex> lock(TreeLock());
            WindowState* ws = Find(hwnd);
            // The stored value is a colour index + 1; 0 means the class leaves erasing to the
            // window, so 0 is returned (not erased). For COLOR_BTNFACE + 1 the client area is
            // filled with GetSysColor(COLOR_BTNFACE).
            background = ws ? ws->cls.background : 0;
        }
        Dc* dc = DcFromWParam(wParam);
        if (!background || !dc) return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        dc->FillRect(rc, Brush(GetSysColor(background - 1)));
        return 1;
    }
    case WM_NCHITTEST:
        return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
        // A press on the caption starts dragging the window's top-level.
        if (wParam == HTCAPTION) BeginMoveDrag(GetTopLevel(hwnd));
        return 0;
    case WM_SETCURSOR: {
        HWND parent = 0;
        HCURSOR cursor = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(TreeLock());
            WindowState* ws = Find(hwnd);
            if (!ws) return 0;
            if (ws->IsChild()) parent = ws->parent;
            cursor = ws->cls.cursor;
        }
        // The parent may decide first, as on Windows.
        if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return 1;
        // The hit-test code is in the low word, sign-extended so that negative codes stay
        // negative.
        int hit = int(int16_t(LOWORD(uintptr_t(lParam))));
        // Outside the client area the cursor is always the arrow. Inside, the class cursor
        // applies, and a class cursor of 0 leaves the cursor as it is.
        if (hit != HTCLIENT) {
            SetCursor(LoadCursor(IDC_ARROW));
            return 0;
        }
        if (cursor) SetCursor(cursor);
        return 0;
    }
    case WM_ACTIVATE:
        // On activation the window takes the focus, unless it is minimized or the focus is already
        // on it or on one of its children.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
            HWND focus = GetFocus();
            if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
        }
        return 0;
    case WM_QUERYENDSESSION:
        return 1;
    default:
        return 0;
    }
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    bool top = false;
    bool moved = false;
    bool sized = false;
    RECT client;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return false;
        top = !ws->IsChild();
        RECT r = ws->rect;
        // A move keeps the size: (10,10,110,60) moved to (50,20) gives right 150 and bottom 70.
        if (!(flags & SWP_NOMOVE)) {
            r.right += x - r.left;
            r.bottom += y - r.top;
            r.left = x;
            r.top = y;
        }
        if (!(flags & SWP_NOSIZE)) {
            // The new size is measured from the possibly moved left and top.
            r.right = r.left + std::max(0, cx);
            r.bottom = r.top + std::max(0, cy);
        }
        moved = r.left != ws->rect.left || r.top != ws->rect.top;
        sized = r.Width() != ws->rect.Width() || r.Height() != ws->rect.Height();
        if (moved || sized) {
            const bool shown = (ws->style & WS_VISIBLE) != 0;
            // The old area is exposed in the parent before the rect changes.
            if (!top && shown && !(flags & SWP_NOREDRAW)) ExposeInParent(*ws);
            ws->rect = r;
            // A top-level's surface always follows its rect. Since a move alone keeps what is
            // drawn, only a size change invalidates it. A child is invalidated only while shown
            // and redraw is allowed.
            if (top) {
                ResizeSurface(*ws);
                if (sized) InvalidateAll(*ws);
            } else if (shown && !(flags & SWP_NOREDRAW)) {
                InvalidateAll(*ws);
            }
        }
        // Children change z-order only for HWND_TOP or HWND_BOTTOM; any other insertAfter leaves
        // their order unchanged. The front of the children list is the top.
        if (!top && !(flags & SWP_NOZORDER)) {
            WindowState* parent = Find(ws->parent);
            if (parent && (insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM)) {
                std::erase(parent->children, hwnd);
                if (insertAfter == HWND_TOP)
                    parent->children.insert(parent->children.begin(), hwnd);
                else
                    parent->children.push_back(hwnd);
                InvalidateAll(*ws);
            }
        }
        LayoutChanged();
        client = ClientRectOf(*ws);
    }
    if (top && (moved || sized)) NotifyTopLevel(hwnd);
    // For top-level windows only HWND_TOP has an effect, through Raise.
    if (top && !(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) Raise(hwnd);
    if (moved) {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        // WM_MOVE carries the left and top of the window rect. WORD keeps 16 bits, so -5 is sent
        // as 0xFFFB, which GET_X_LPARAM reads back as -5.
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(wr.left), WORD(wr.top)));
    }
    // WM_SIZE carries the client size taken under the lock.
    if (sized) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    // Show and hide requests run after the move and size messages.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
    // Z-order stays unchanged. With repaint false, SWP_NOREDRAW skips exposing the parent and
    // invalidating a child, yet a resized top-level is still invalidated.
    return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

bool ShowWindow(HWND hwnd, int cmd) {
    if (IsForeign(hwnd)) return CurrentDisplay().ShowForeign(ForeignId(hwnd), cmd);
    bool wasVisible = false;
    bool top = false;
    bool activate = false;
    bool sizeChanged = false;
    UINT sizeKind = SIZE_RESTORED;
    RECT client;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return false;
        wasVisible = (ws->style & WS_VISIBLE) != 0;
        top = !ws->IsChild();
        switch (cmd) {
        case SW_HIDE:
            // Hiding a hidden window returns false and sends nothing.
            if (!wasVisible) return false;
            if (!top) ExposeInParent(*ws);
            ws->style &= ~WS_VISIBLE;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            // Only top-level windows minimize or maximize; for a child the call changes nothing
            // and returns its current visibility.
            if (!top) return wasVisible;
            // A minimized window keeps WS_VISIBLE; the check below treats minimized as not visible
            // for painting.
            ws->style |= WS_VISIBLE;
            ws->minimized = true;
            break;
        case SW_MAXIMIZE:
            if (!top) return wasVisible;
            // restoreRect is saved only on the first maximize, so maximizing twice keeps the size
            // to restore. The rect becomes the screen grown by the frame, so the client area fills
            // the screen.
            if (!ws->maximized) {
                ws->restoreRect = ws->rect;
                SIZE screen = CurrentDisplay().ScreenSize();
                RECT r{0, 0, screen.cx, screen.cy};
                AdjustWindowRectEx(&r, ws->style, false, ws->exStyle);  // frame off screen
                ws->rect = r;
                ws->maximized = true;
                ResizeSurface(*ws);
                sizeChanged = true;
                sizeKind = SIZE_MAXIMIZED;
            }
            ws->minimized = false;
            ws->style |= WS_VISIBLE;
            activate = true;
            break;
        case SW_RESTORE:
            // Restoring a minimized window keeps any maximized state and only repaints; restoring
            // a maximized one returns it to restoreRect.
            if (ws->minimized) {
                ws->minimized = false;
                sizeChanged = false;
                // What was drawn while it was minimized never landed.
                InvalidateAll(*ws);
            } else if (ws->maximized) {
                ws->rect = ws->restoreRect;
                ws->maximized = false;
                ResizeSurface(*ws);
                sizeChanged = true;
            }
            ws->style |= WS_VISIBLE;
            activate = top;
            break;
        default:
            ws->style |= WS_VISIBLE;
            // Only SW_SHOWNORMAL clears minimized here; SW_SHOW leaves a minimized window
            // minimized.
            if (top && ws->minimized && cmd == SW_SHOWNORMAL) ws->minimized = false;
            activate = top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
            break;
        }
        const bool nowVisible = (ws->style & WS_VISIBLE) != 0 && !ws->minimized;
        // A window that becomes visible or changes size is repainted whole.
        if (nowVisible && (!wasVisible || sizeChanged)) InvalidateAll(*ws);
        LayoutChanged();
        client = ClientRectOf(*ws);
    }
    const bool nowShown = (GetWindowStyle(hwnd) & WS_VISIBLE) != 0;
    // The activation is read now, before Activate below can change it.
    const bool wasActive = GetActiveWindow() == hwnd;
    // WM_SHOWWINDOW is sent only when visibility actually changed.
    if (nowShown != wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, nowShown, 0);
    if (!nowShown) ForgetFocusAndCapture(hwnd, true);
    if (top) NotifyTopLevel(hwnd);
    if (sizeChanged)
        SendMessage(hwnd, WM_SIZE, sizeKind, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    if (activate) {
        Raise(hwnd);
        Activate(hwnd);
    }
    // When a top-level is minimized or hidden while active, activation passes to its owner if the
    // owner is visible and enabled, and otherwise to 0.
    if (top && (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || !nowShown)) {
        ForgetFocusAndCapture(hwnd, true);
        // The owner takes over as the active window, as on Windows.
        HWND next = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(TreeLock());
            WindowState* ws = Find(hwnd);
            WindowState* owner = ws ? Find(ws->owner) : nullptr;
            if (owner && VisibleChain(*owner) && !(owner->style & WS_DISABLED)) next = owner->hwnd;
        }
        if (wasActive) Activate(next);
    }
    return wasVisible;
}

bool IsWindowVisible(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return false;
    // The walk climbs through parents only; owners do not count, and it stops at the top-level.
    for (WindowState* w = ws; w; w = w->IsChild() ? Find(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

bool EnableWindow(HWND hwnd, bool enable) {
    bool wasDisabled;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return false;
        wasDisabled = (ws->style & WS_DISABLED) != 0;
        // No change means no WM_ENABLE. The return value is the previous disabled state, so true
        // means the window had been disabled.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable)
            ws->style &= ~WS_DISABLED;
        else
            ws->style |= WS_DISABLED;
    }
    if (!enable) {
        // A disabled window keeps neither the focus nor the mouse.
        ForgetFocusAndCapture(hwnd, true);
    }
    // WM_ENABLE is sent after the style has changed, so the handler sees the new state.
    SendMessage(hwnd, WM_ENABLE, enable, 0);
    return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
    // An unknown handle gives false, as in IsIconic and IsZoomed.
    return WithState(hwnd, false, [](WindowState& ws) { return !(ws.style & WS_DISABLED); });
}

bool IsIconic(HWND hwnd) {
    if (IsForeign(hwnd)) return CurrentDisplay().ForeignIconic(ForeignId(hwnd));
    return WithState(hwnd, false, [](WindowState& ws) { return ws.minimized; });
}

bool IsZoomed(HWND hwnd) {
    return WithState(hwnd, false, [](WindowState& ws) { return ws.maximized; });
}

void CenterWindow(HWND hwnd) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return;
    SIZE s = CurrentDisplay().ScreenSize();
    // Screen 1920x1080 and window 800x600 give (560, 240); odd leftovers are dropped by integer
    // division.
    MoveWindow(hwnd, (s.cx - r.Width()) / 2, (s.cy - r.Height()) / 2, r.Width(), r.Height(), true);
}

// --- shapes ------------------------------------------------------------------

bool SetWindowRgn(HWND hwnd, const Region* region, bool redraw) {
    bool top;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return false;
        // The region is copied, so the caller may free it. Null clears the shape, and any existing
        // window returns true.
        ws->hasShape = region != nullptr;
        ws->shape = region ? *region : Region();
        LayoutChanged();
        top = !ws->IsChild();
        if (redraw) InvalidateAll(*ws);
    }
    // Only top-level shape changes go to the display, outside the tree lock.
    if (top) {
        TopLevelInfo info;
        if (GetTopLevelInfo(hwnd, &info)) CurrentDisplay().TopLevelShapeChanged(info);
    }
    return true;
}

bool GetWindowRgn(HWND hwnd, Region* out) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    // Without a shape, or with a null out, it returns false and leaves *out untouched.
    if (!ws || !ws->hasShape || !out) return false;
    *out = ws->shape;
    return true;
}

}  // namespace plat
