#include "platform/window/Window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/gfx/GfxDefs.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowImpl.h"

namespace plat {

namespace detail {

namespace {

std::atomic<HWND> g_nextHandle{0x10000};

std::map<std::string, WNDCLASS>& Classes() {
    static std::map<std::string, WNDCLASS> classes;
    return classes;
}

constexpr const char* DEFAULT_CLASS = "Window";

struct HotKeyEntry {
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT vk;
};
std::vector<HotKeyEntry>& HotKeys() {
    static std::vector<HotKeyEntry> keys;
    return keys;
}

HWND g_capture = 0;
HWND g_focus = 0;
HWND g_active = 0;

}  // namespace

std::recursive_mutex& TreeLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::unordered_map<HWND, std::unique_ptr<WindowState>>& AllWindows() {
    static std::unordered_map<HWND, std::unique_ptr<WindowState>> windows;
    return windows;
}

std::vector<HWND>& TopZOrder() {
    static std::vector<HWND> order;
    return order;
}

WindowState* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& all = AllWindows();
    auto it = all.find(hwnd);
    return it == all.end() ? nullptr : it->second.get();
}

RECT ClientRectOf(const WindowState& ws) {
    RECT in = GetFrameInsets(ws.style, ws.exStyle);
    int w = std::max(0, ws.rect.Width() - in.left - in.right);
    int h = std::max(0, ws.rect.Height() - in.top - in.bottom);
    return RECT{0, 0, w, h};
}

WindowState* TopLevelOf(WindowState* ws) {
    while (ws && ws->IsChild()) ws = Find(ws->parent);
    return ws;
}

RECT WindowRectInSurface(const WindowState& ws) {
    if (!ws.IsChild()) return RECT{0, 0, ws.rect.Width(), ws.rect.Height()};
    const WindowState* parent = Find(ws.parent);
    POINT o = parent ? ClientOriginInSurface(*parent) : POINT{};
    return RECT{o.x + ws.rect.left, o.y + ws.rect.top, o.x + ws.rect.right, o.y + ws.rect.bottom};
}

POINT ClientOriginInSurface(const WindowState& ws) {
    RECT r = WindowRectInSurface(ws);
    RECT in = GetFrameInsets(ws.style, ws.exStyle);
    return POINT{r.left + in.left, r.top + in.top};
}

POINT ScreenOriginOfSurface(const WindowState& ws) {
    const WindowState* top = TopLevelOf(const_cast<WindowState*>(&ws));
    return top ? POINT{top->rect.left, top->rect.top} : POINT{};
}

bool VisibleChain(const WindowState& ws) {
    const WindowState* w = &ws;
    while (w) {
        if (!(w->style & WS_VISIBLE) || w->minimized) return false;
        if (!w->IsChild()) return true;
        w = Find(w->parent);
    }
    return false;
}

bool EnabledChain(const WindowState& ws) {
    const WindowState* w = &ws;
    while (w) {
        if (w->style & WS_DISABLED) return false;
        if (!w->IsChild()) return true;
        w = Find(w->parent);
    }
    return false;
}

namespace {

// The pixels a window covers in its top-level's surface: its rectangle, or
// its shape when it has one.
Region CoveredArea(const WindowState& w) {
    RECT r = WindowRectInSurface(w);
    if (!w.hasShape) return Region(r);
    Region shape = w.shape;
    shape.Offset(r.left, r.top);
    shape.Combine(Region(r), RGN_AND);
    return shape;
}

RECT ClientAreaInSurface(const WindowState& w) {
    POINT o = ClientOriginInSurface(w);
    RECT c = ClientRectOf(w);
    return RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
}

}  // namespace

Region VisibleRegion(const WindowState& ws, bool client) {
    if (!VisibleChain(ws)) return Region();
    Region visible(client ? ClientAreaInSurface(ws) : WindowRectInSurface(ws));
    // Children cut out of their parent (we always clip children).
    for (HWND ch : ws.children) {
        const WindowState* c = Find(ch);
        if (c && (c->style & WS_VISIBLE)) visible.Combine(CoveredArea(*c), RGN_DIFF);
    }
    // Up the tree: each window's own shape, each ancestor's client area, and
    // siblings above.
    const WindowState* w = &ws;
    while (w->IsChild()) {
        if (w->hasShape) visible.Combine(CoveredArea(*w), RGN_AND);
        const WindowState* parent = Find(w->parent);
        if (!parent) return Region();
        visible.Combine(Region(ClientAreaInSurface(*parent)), RGN_AND);
        for (HWND sib : parent->children) {
            if (sib == w->hwnd) break;
            const WindowState* s = Find(sib);
            if (s && (s->style & WS_VISIBLE)) visible.Combine(CoveredArea(*s), RGN_DIFF);
        }
        w = parent;
    }
    if (w->hasShape) visible.Combine(w->shape, RGN_AND);
    return visible;
}

LRESULT CallWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* object = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return 0;
        object = ws->object;
    }
    return object->WindowProc(message, wParam, lParam);
}

bool GetTopLevelInfo(HWND top, TopLevelInfo* info) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(top);
    if (!ws || ws->IsChild()) return false;
    info->hwnd = ws->hwnd;
    info->owner = ws->owner;
    info->style = ws->style;
    info->exStyle = ws->exStyle;
    info->className = ws->className;
    info->title = ws->text;
    info->rect = ws->rect;
    info->visible = (ws->style & WS_VISIBLE) != 0 && !ws->minimized;
    info->minimized = ws->minimized;
    info->hasShape = ws->hasShape;
    info->shape = ws->shape;
    return true;
}

std::vector<HWND> TopLevelsInZOrder() {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return TopZOrder();
}

std::shared_ptr<Surface> SurfaceOf(HWND top) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(top);
    return ws ? ws->surface : nullptr;
}

// Tells the display about a top-level window, outside the tree lock.
void NotifyTopLevel(HWND hwnd) {
    TopLevelInfo info;
    if (GetTopLevelInfo(hwnd, &info)) CurrentDisplay().TopLevelChanged(info);
}

namespace {

// Puts `hwnd` and then the windows it owns on top of the top-level order.
void RaiseLocked(HWND hwnd) {
    auto& z = TopZOrder();
    std::erase(z, hwnd);
    z.insert(z.begin(), hwnd);
    std::vector<HWND> owned;
    for (HWND h : z) {
        WindowState* w = Find(h);
        if (w && w->owner == hwnd) owned.push_back(h);
    }
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) RaiseLocked(*it);
}

void Raise(HWND hwnd) {
    std::vector<HWND> moved;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws || ws->IsChild()) return;
        RaiseLocked(hwnd);
        // The window and the ones it owns (directly or not) moved; they now
        // stand at the top, owned ones above.
        auto& z = TopZOrder();
        for (HWND h : z) {
            for (WindowState* w = Find(h); w; w = Find(w->owner)) {
                if (w->hwnd == hwnd) {
                    moved.push_back(h);
                    break;
                }
            }
        }
    }
    // Bottom-up, so the owned windows end above their owner.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        TopLevelInfo info;
        if (GetTopLevelInfo(*it, &info) && info.visible) CurrentDisplay().TopLevelRaised(*it);
    }
}

void Activate(HWND top, bool tellDisplay = true) {
    HWND old;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        old = g_active;
        if (old == top) return;
        g_active = top;
        // Captions show whether their window is active.
        for (HWND h : {old, top}) {
            WindowState* w = Find(h);
            if (w && (w->style & WS_CAPTION) == WS_CAPTION) {
                w->ncPaint = true;
                NotifyPaintPending(w->queue);
            }
        }
        if (WindowState* ws = Find(top)) {
            if (WindowState* owner = Find(ws->owner)) owner->lastActivePopup = top;
        }
    }
    if (tellDisplay && top) CurrentDisplay().TopLevelActivated(top);
    if (old) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(top));
    if (top) SendMessage(top, WM_ACTIVATE, WA_ACTIVE, LPARAM(old));
}

void ResizeSurface(WindowState& ws) {
    if (!ws.surface) return;
    std::lock_guard<std::mutex> lock(ws.surface->lock);
    Bitmap& b = ws.surface->bitmap;
    if (b.Width() == ws.rect.Width() && b.Height() == ws.rect.Height()) return;
    // Keep what overlaps until the repaint, rather than show black.
    Bitmap fresh(std::max(0, ws.rect.Width()), std::max(0, ws.rect.Height()));
    int w = std::min(b.Width(), fresh.Width());
    int h = std::min(b.Height(), fresh.Height());
    for (int y = 0; y < h; ++y) std::memcpy(fresh.Row(y), b.Row(y), size_t(w) * 4);
    b = std::move(fresh);
}

void InvalidateAll(WindowState& ws) {
    ws.ncPaint = true;
    InvalidateLocked(ws, Region(ClientRectOf(ws)), true);
}

// Parent client area that `ws` covered, invalid again.
void ExposeInParent(WindowState& ws) {
    WindowState* parent = Find(ws.parent);
    if (parent) InvalidateLocked(*parent, Region(ws.rect), true);
}

void DestroyRecursive(HWND hwnd);

}  // namespace

void ForgetFocusAndCapture(HWND hwnd, bool includeChildren) {
    HWND releasedCapture = 0;
    HWND lostFocus = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        auto inside = [&](HWND h) {
            if (!h) return false;
            if (h == hwnd) return true;
            return includeChildren && IsChild(hwnd, h);
        };
        if (inside(g_capture)) {
            releasedCapture = g_capture;
            g_capture = 0;
        }
        if (inside(g_focus)) {
            lostFocus = g_focus;
            g_focus = 0;
        }
        if (g_active == hwnd) g_active = 0;
    }
    if (releasedCapture) {
        CurrentDisplay().CaptureChanged(0);
        SendMessage(releasedCapture, WM_CAPTURECHANGED, 0, 0);
    }
    if (lostFocus) SendMessage(lostFocus, WM_KILLFOCUS, 0, 0);
}

void ActivatedBySystem(HWND top) { Activate(top, false); }

HWND& CaptureSlot() { return g_capture; }
HWND& FocusSlot() { return g_focus; }
HWND& ActiveSlot() { return g_active; }

std::vector<std::pair<HWND, int>> HotKeyTargets(UINT modifiers, UINT vk) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    std::vector<std::pair<HWND, int>> out;
    for (const HotKeyEntry& e : HotKeys())
        if (e.modifiers == modifiers && e.vk == vk) out.emplace_back(e.hwnd, e.id);
    return out;
}

namespace {

void DestroyRecursive(HWND hwnd) {
    std::vector<HWND> children;
    std::vector<HWND> owned;
    Window* object = nullptr;
    bool topLevel = false;
    bool wasVisible = false;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws || ws->destroying) return;
        ws->destroying = true;
        children = ws->children;
        topLevel = !ws->IsChild();
        wasVisible = (ws->style & WS_VISIBLE) != 0;
        for (HWND h : TopZOrder()) {
            WindowState* o = Find(h);
            if (o && o->owner == hwnd) owned.push_back(h);
        }
        object = ws->object;
    }
    // Windows it owns go first, as on Windows.
    for (HWND h : owned) {
        Window* o = Window::FromHandle(h);
        if (o) o->DestroyWindow();
    }
    if (wasVisible) {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (ws && ws->IsChild()) ExposeInParent(*ws);
    }
    ForgetFocusAndCapture(hwnd, true);
    ForgetWindow(hwnd);
    object->WindowProc(WM_DESTROY, 0, 0);
    for (HWND ch : children) {
        Window* c = Window::FromHandle(ch);
        if (c) c->DestroyWindow();
    }
    object->WindowProc(WM_NCDESTROY, 0, 0);
    DropTimersOf(hwnd);
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        std::erase_if(HotKeys(), [&](const HotKeyEntry& e) { return e.hwnd == hwnd; });
    }
    if (topLevel) CurrentDisplay().TopLevelDestroyed(hwnd);
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (ws && ws->IsChild()) {
            if (WindowState* parent = Find(ws->parent)) std::erase(parent->children, hwnd);
        }
        std::erase(TopZOrder(), hwnd);
        for (auto& [h, w] : AllWindows()) {
            if (w->lastActivePopup == hwnd) w->lastActivePopup = 0;
        }
        AllWindows().erase(hwnd);
    }
}

}  // namespace

}  // namespace detail

using namespace detail;

namespace {

// Runs `fn` on the window's state under the tree lock; `otherwise` for a
// stale handle.
template <typename T, typename Fn>
T WithState(HWND hwnd, T otherwise, Fn&& fn) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    return ws ? fn(*ws) : otherwise;
}

// Screen position of the client origin.
POINT ClientOnScreen(const WindowState& ws) {
    POINT c = ClientOriginInSurface(ws);
    POINT o = ScreenOriginOfSurface(ws);
    return POINT{c.x + o.x, c.y + o.y};
}

}  // namespace

// --- classes ---------------------------------------------------------------

bool RegisterClass(const WNDCLASS& wc) {
    if (!wc.className || !*wc.className) return false;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return Classes().emplace(wc.className, wc).second;
}

bool UnregisterClass(const char* className) {
    if (!className) return false;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return Classes().erase(className) > 0;
}

bool GetClassInfo(const char* className, WNDCLASS* out) {
    if (!className) return false;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto it = Classes().find(className);
    if (it == Classes().end()) return false;
    *out = it->second;
    return true;
}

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
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    return ws ? ws->object : nullptr;
}

bool Window::PreCreateWindow(CREATESTRUCT&) { return true; }

bool Window::CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                      int y, int width, int height, HWND parent, UINT id) {
    if (m_hwnd) return false;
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
    ws.rect = RECT{cs.x, cs.y, cs.x + std::max(0, cs.cx), cs.y + std::max(0, cs.cy)};
    ws.restoreRect = ws.rect;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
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
        ws.hwnd = g_nextHandle.fetch_add(0x10);
        m_hwnd = ws.hwnd;
        if (child) {
            Find(ws.parent)->children.insert(Find(ws.parent)->children.begin(), ws.hwnd);
        } else {
            ws.surface = std::make_shared<Surface>();
            ws.surface->top = ws.hwnd;
            ws.surface->owner = ws.thread;
            ws.surface->bitmap.Create(ws.rect.Width(), ws.rect.Height());
            TopZOrder().insert(TopZOrder().begin(), ws.hwnd);
        }
        AllWindows().emplace(ws.hwnd, std::move(state));
    }
    if (!child) {
        TopLevelInfo info;
        GetTopLevelInfo(m_hwnd, &info);
        CurrentDisplay().TopLevelCreated(info);
    }
    if (!WindowProc(WM_NCCREATE, 0, LPARAM(&cs)) || WindowProc(WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow();
        return false;
    }
    if (!m_hwnd) return false;  // destroyed itself while being created
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        if (WindowState* w = Find(m_hwnd)) w->created = true;
    }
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
    DestroyRecursive(h);
    m_hwnd = 0;
    PostNcDestroy();
    return true;
}

namespace {

void DrawFrame(HWND hwnd) {
    DWORD style;
    DWORD exStyle;
    std::string title;
    bool active;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return;
        style = ws->style;
        exStyle = ws->exStyle;
        title = ws->text;
        active = ActiveSlot() == hwnd;
    }
    RECT in = GetFrameInsets(style, exStyle);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
    DcPtr dc = GetWindowDC(hwnd);
    if (!dc) return;
    RECT r;
    GetWindowRect(hwnd, &r);
    RECT box{0, 0, r.Width(), r.Height()};
    const bool caption = (style & WS_CAPTION) == WS_CAPTION && in.top >= CAPTION_HEIGHT;
    if (style & WS_DLGFRAME) {
        dc->DrawEdge(&box, EDGE_RAISED, BF_RECT | BF_ADJUST);
        Brush face(GetSysColor(COLOR_BTNFACE));
        RECT inner = box;
        // The third pixel of a dialog frame is plain face colour.
        dc->FrameRect(inner, face);
        box = RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    } else if (style & WS_BORDER) {
        dc->FrameRect(box, Brush(GetSysColor(COLOR_WINDOWFRAME)));
        box = RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    }
    if (caption) {
        RECT bar{box.left, box.top, box.right, box.top + CAPTION_HEIGHT};
        dc->FillSolidRect(bar, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        DcStateSaver saver(*dc);
        dc->SelectObject(Font("System", 14, FW_BOLD));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT text{bar.left + 4, bar.top, bar.right - 4, bar.bottom};
        dc->DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        box.top += CAPTION_HEIGHT;
    }
    if (exStyle & WS_EX_CLIENTEDGE) dc->DrawEdge(&box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
}

LRESULT HitTest(HWND hwnd, POINT screen) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return HTNOWHERE;
    POINT so = ScreenOriginOfSurface(*ws);
    RECT wr = WindowRectInSurface(*ws);
    POINT p{screen.x - so.x, screen.y - so.y};
    if (!wr.Contains(p)) return HTNOWHERE;
    POINT co = ClientOriginInSurface(*ws);
    RECT c = ClientRectOf(*ws);
    if (RECT{co.x, co.y, co.x + c.right, co.y + c.bottom}.Contains(p)) return HTCLIENT;
    RECT in = GetFrameInsets(ws->style, ws->exStyle);
    if ((ws->style & WS_CAPTION) == WS_CAPTION && in.top >= CAPTION_HEIGHT && p.y < co.y &&
        p.y >= co.y - CAPTION_HEIGHT - ((ws->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0))
        return HTCAPTION;
    return HTBORDER;
}

}  // namespace

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = m_hwnd;
    switch (message) {
    case WM_NCCREATE:
        return 1;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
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
            ws->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            top = !ws->IsChild();
            if (top && (ws->style & WS_CAPTION) == WS_CAPTION) ws->ncPaint = true;
        }
        if (top) {
            NotifyTopLevel(hwnd);
            NotifyPaintPending(CurrentQueue());
        }
        return 1;
    }
    case WM_GETTEXT: {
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
        int hit = int(int16_t(LOWORD(uintptr_t(lParam))));
        if (hit != HTCLIENT) {
            SetCursor(LoadCursor(IDC_ARROW));
            return 0;
        }
        if (cursor) SetCursor(cursor);
        return 0;
    }
    case WM_ACTIVATE:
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

// --- queries -------------------------------------------------------------------

bool IsWindow(HWND hwnd) {
    if (IsForeign(hwnd)) return true;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return Find(hwnd) != nullptr;
}

HWND GetParent(HWND hwnd) {
    return WithState(hwnd, HWND(0), [](WindowState& ws) { return ws.IsChild() ? ws.parent : ws.owner; });
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return 0;
    switch (cmd) {
    case GW_OWNER: return ws->owner;
    case GW_CHILD: return ws->children.empty() ? 0 : ws->children.front();
    case GW_HWNDNEXT: {
        const std::vector<HWND>* list = &TopZOrder();
        if (ws->IsChild()) list = &Find(ws->parent)->children;
        auto it = std::find(list->begin(), list->end(), hwnd);
        if (it == list->end() || ++it == list->end()) return 0;
        return *it;
    }
    default: return 0;
    }
}

HWND GetDlgItem(HWND parent, int id) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(parent);
    if (!ws) return 0;
    for (HWND ch : ws->children) {
        WindowState* c = Find(ch);
        if (c && int(c->id) == id) return ch;
    }
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    return WithState(hwnd, 0, [](WindowState& ws) { return ws.IsChild() ? int(ws.id) : 0; });
}

HWND GetTopLevel(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = TopLevelOf(Find(hwnd));
    return ws ? ws->hwnd : 0;
}

bool IsChild(HWND parent, HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    while (ws && ws->IsChild()) {
        if (ws->parent == parent) return true;
        ws = Find(ws->parent);
    }
    return false;
}

DWORD GetWindowStyle(HWND hwnd) {
    return WithState(hwnd, DWORD(0), [](WindowState& ws) { return ws.style; });
}

DWORD GetWindowExStyle(HWND hwnd) {
    return WithState(hwnd, DWORD(0), [](WindowState& ws) { return ws.exStyle; });
}

std::string GetClassName(HWND hwnd) {
    return WithState(hwnd, std::string(), [](WindowState& ws) { return ws.className; });
}

bool SetWindowText(HWND hwnd, const char* text) {
    if (!IsWindow(hwnd) || IsForeign(hwnd)) return false;
    return SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : "")) != 0;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    std::thread::id owner;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return 0;
        owner = ws->thread;
    }
    if (owner == std::this_thread::get_id())
        return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
    // Another thread's window: its stored text, without waiting for it.
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return 0;
    size_t n = std::min(ws->text.size(), size_t(size) - 1);
    std::memcpy(buffer, ws->text.data(), n);
    buffer[n] = 0;
    return int(n);
}

std::string GetWindowText(HWND hwnd) {
    int len = GetWindowTextLength(hwnd);
    std::string s(size_t(len) + 1, '\0');
    int n = GetWindowText(hwnd, s.data(), len + 1);
    s.resize(size_t(std::max(0, n)));
    return s;
}

int GetWindowTextLength(HWND hwnd) {
    return WithState(hwnd, 0, [](WindowState& ws) { return int(ws.text.size()); });
}

// --- geometry ----------------------------------------------------------------

RECT GetFrameInsets(DWORD style, DWORD exStyle) {
    RECT in;
    int frame = 0;
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (caption && CurrentDisplay().DrawsCaptions()) {
        caption = false;  // the window manager frames it
    } else if (style & WS_DLGFRAME) {
        frame = 3;
    } else if (style & WS_BORDER) {
        frame = 1;
    }
    in.left = in.top = in.right = in.bottom = frame;
    if (caption) in.top += CAPTION_HEIGHT;
    if (exStyle & WS_EX_CLIENTEDGE) {
        in.left += 2;
        in.top += 2;
        in.right += 2;
        in.bottom += 2;
    }
    return in;
}

bool AdjustWindowRectEx(RECT* rect, DWORD style, bool, DWORD exStyle) {
    if (!rect) return false;
    RECT in = GetFrameInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return true;
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
    return rect && WithState(hwnd, false, [&](WindowState& ws) {
        RECT r = WindowRectInSurface(ws);
        POINT o = ScreenOriginOfSurface(ws);
        *rect = RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
        return true;
    });
}

bool GetClientRect(HWND hwnd, RECT* rect) {
    return rect && WithState(hwnd, false, [&](WindowState& ws) {
        *rect = ClientRectOf(ws);
        return true;
    });
}

bool ClientToScreen(HWND hwnd, POINT* pt) {
    return pt && WithState(hwnd, false, [&](WindowState& ws) {
        POINT o = ClientOnScreen(ws);
        pt->x += o.x;
        pt->y += o.y;
        return true;
    });
}

bool ScreenToClient(HWND hwnd, POINT* pt) {
    return pt && WithState(hwnd, false, [&](WindowState& ws) {
        POINT o = ClientOnScreen(ws);
        pt->x -= o.x;
        pt->y -= o.y;
        return true;
    });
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
        if (!(flags & SWP_NOMOVE)) {
            r.right += x - r.left;
            r.bottom += y - r.top;
            r.left = x;
            r.top = y;
        }
        if (!(flags & SWP_NOSIZE)) {
            r.right = r.left + std::max(0, cx);
            r.bottom = r.top + std::max(0, cy);
        }
        moved = r.left != ws->rect.left || r.top != ws->rect.top;
        sized = r.Width() != ws->rect.Width() || r.Height() != ws->rect.Height();
        if (moved || sized) {
            const bool shown = (ws->style & WS_VISIBLE) != 0;
            if (!top && shown && !(flags & SWP_NOREDRAW)) ExposeInParent(*ws);
            ws->rect = r;
            if (top) {
                ResizeSurface(*ws);
                if (sized) InvalidateAll(*ws);
            } else if (shown && !(flags & SWP_NOREDRAW)) {
                InvalidateAll(*ws);
            }
        }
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
        client = ClientRectOf(*ws);
    }
    if (top && (moved || sized)) NotifyTopLevel(hwnd);
    if (top && !(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) Raise(hwnd);
    if (moved) {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(wr.left), WORD(wr.top)));
    }
    if (sized) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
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
            if (!wasVisible) return false;
            if (!top) ExposeInParent(*ws);
            ws->style &= ~WS_VISIBLE;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            if (!top) return wasVisible;
            ws->style |= WS_VISIBLE;
            ws->minimized = true;
            break;
        case SW_MAXIMIZE:
            if (!top) return wasVisible;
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
            if (top && ws->minimized && cmd == SW_SHOWNORMAL) ws->minimized = false;
            activate = top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
            break;
        }
        const bool nowVisible = (ws->style & WS_VISIBLE) != 0 && !ws->minimized;
        if (nowVisible && (!wasVisible || sizeChanged)) InvalidateAll(*ws);
        client = ClientRectOf(*ws);
    }
    const bool nowShown = (GetWindowStyle(hwnd) & WS_VISIBLE) != 0;
    const bool wasActive = GetActiveWindow() == hwnd;
    if (nowShown != wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, nowShown, 0);
    if (!nowShown) ForgetFocusAndCapture(hwnd, true);
    if (top) NotifyTopLevel(hwnd);
    if (sizeChanged)
        SendMessage(hwnd, WM_SIZE, sizeKind, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    if (activate) {
        Raise(hwnd);
        Activate(hwnd);
    }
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
    SendMessage(hwnd, WM_ENABLE, enable, 0);
    return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
    return WithState(hwnd, false, [](WindowState& ws) { return !(ws.style & WS_DISABLED); });
}

bool IsIconic(HWND hwnd) {
    if (IsForeign(hwnd)) return CurrentDisplay().ForeignIconic(ForeignId(hwnd));
    return WithState(hwnd, false, [](WindowState& ws) { return ws.minimized; });
}

bool IsZoomed(HWND hwnd) {
    return WithState(hwnd, false, [](WindowState& ws) { return ws.maximized; });
}

bool BringWindowToTop(HWND hwnd) {
    if (IsForeign(hwnd)) return CurrentDisplay().RaiseForeign(ForeignId(hwnd));
    HWND top = GetTopLevel(hwnd);
    if (!top) return false;
    Raise(top);
    return true;
}

bool SetForegroundWindow(HWND hwnd) {
    if (IsForeign(hwnd)) return CurrentDisplay().RaiseForeign(ForeignId(hwnd));
    HWND top = GetTopLevel(hwnd);
    if (!top) return false;
    Raise(top);
    Activate(top);
    return true;
}

HWND GetForegroundWindow() {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return ActiveSlot();
}

HWND GetActiveWindow() { return GetForegroundWindow(); }

HWND GetLastActivePopup(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return 0;
    WindowState* p = Find(ws->lastActivePopup);
    return p && (p->style & WS_VISIBLE) ? p->hwnd : hwnd;
}

void CenterWindow(HWND hwnd) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return;
    SIZE s = CurrentDisplay().ScreenSize();
    MoveWindow(hwnd, (s.cx - r.Width()) / 2, (s.cy - r.Height()) / 2, r.Width(), r.Height(), true);
}

// --- shapes ------------------------------------------------------------------

bool SetWindowRgn(HWND hwnd, const Region* region, bool redraw) {
    bool top;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return false;
        ws->hasShape = region != nullptr;
        ws->shape = region ? *region : Region();
        top = !ws->IsChild();
        if (redraw) InvalidateAll(*ws);
    }
    if (top) {
        TopLevelInfo info;
        if (GetTopLevelInfo(hwnd, &info)) CurrentDisplay().TopLevelShapeChanged(info);
    }
    return true;
}

bool GetWindowRgn(HWND hwnd, Region* out) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws || !ws->hasShape || !out) return false;
    *out = ws->shape;
    return true;
}

// --- capture and focus ----------------------------------------------------------

HWND SetCapture(HWND hwnd) {
    HWND old;
    HWND top;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return 0;
        old = CaptureSlot();
        CaptureSlot() = hwnd;
        top = TopLevelOf(ws)->hwnd;
    }
    if (old != hwnd) {
        CurrentDisplay().CaptureChanged(top);
        if (old) SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    }
    return old;
}

bool ReleaseCapture() {
    HWND old;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        old = CaptureSlot();
        CaptureSlot() = 0;
    }
    if (old) {
        CurrentDisplay().CaptureChanged(0);
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    return true;
}

HWND GetCapture() {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return CaptureSlot();
}

HWND SetFocus(HWND hwnd) {
    HWND old;
    HWND top = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        old = FocusSlot();
        if (hwnd) {
            WindowState* ws = Find(hwnd);
            if (!ws || !EnabledChain(*ws)) return 0;
            top = TopLevelOf(ws)->hwnd;
        }
        if (old == hwnd) return old;
        FocusSlot() = hwnd;
    }
    if (top && top != GetActiveWindow()) {
        // Activation without its WM_ACTIVATE focus handling taking over.
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        ActiveSlot() = top;
    }
    if (old) SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    if (hwnd) SendMessage(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

HWND GetFocus() {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return FocusSlot();
}

HWND WindowFromPoint(POINT pt) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    for (HWND h : TopZOrder()) {
        WindowState* ws = Find(h);
        if (!ws || !(ws->style & WS_VISIBLE) || ws->minimized || !ws->rect.Contains(pt)) continue;
        POINT local{pt.x - ws->rect.left, pt.y - ws->rect.top};
        if (ws->hasShape && !ws->shape.Contains(local)) continue;  // cut out: look below
        // Down through the children under the point.
        WindowState* cur = ws;
        for (;;) {
            POINT co = ClientOriginInSurface(*cur);
            RECT c = ClientRectOf(*cur);
            if (!RECT{co.x, co.y, co.x + c.right, co.y + c.bottom}.Contains(local)) break;
            WindowState* next = nullptr;
            for (HWND ch : cur->children) {
                WindowState* cs = Find(ch);
                if (!cs || !(cs->style & WS_VISIBLE)) continue;
                if (!WindowRectInSurface(*cs).Contains(local)) continue;
                if (cs->hasShape) {
                    RECT wr = WindowRectInSurface(*cs);
                    if (!cs->shape.Contains(POINT{local.x - wr.left, local.y - wr.top})) continue;
                }
                next = cs;
                break;
            }
            // A disabled child leaves the point to its parent.
            if (!next || (next->style & WS_DISABLED)) break;
            cur = next;
        }
        return cur->hwnd;
    }
    return 0;
}

// --- hot keys --------------------------------------------------------------

bool RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        if (!Find(hwnd)) return false;
        for (const HotKeyEntry& e : HotKeys()) {
            if (e.modifiers == modifiers && e.vk == vk && !(e.hwnd == hwnd && e.id == id)) return false;
        }
    }
    bool replacing = false;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        for (HotKeyEntry& e : HotKeys()) {
            if (e.hwnd == hwnd && e.id == id) replacing = true;
        }
    }
    if (replacing) UnregisterHotKey(hwnd, id);
    if (!CurrentDisplay().GrabHotKey(modifiers, vk)) return false;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    HotKeys().push_back(HotKeyEntry{hwnd, id, modifiers, vk});
    return true;
}

bool UnregisterHotKey(HWND hwnd, int id) {
    HotKeyEntry removed{};
    bool found = false;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        auto& keys = HotKeys();
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            if (it->hwnd == hwnd && it->id == id) {
                removed = *it;
                keys.erase(it);
                found = true;
                break;
            }
        }
    }
    if (found) CurrentDisplay().UngrabHotKey(removed.modifiers, removed.vk);
    return found;
}

// --- finding windows and metrics ----------------------------------------------------

HWND FindWindow(const char* className, const char* title) {
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        for (HWND h : TopZOrder()) {
            WindowState* ws = Find(h);
            if (!ws || ws->destroying) continue;
            if (className && ws->className != className) continue;
            if (title && ws->text != title) continue;
            return h;
        }
    }
    uint64_t foreign = CurrentDisplay().FindForeignWindow(className, title);
    return foreign ? (HWND(foreign) | FOREIGN_FLAG) : 0;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return CurrentDisplay().ScreenSize().cx;
    case SM_CYSCREEN: return CurrentDisplay().ScreenSize().cy;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CYCAPTION: return CAPTION_HEIGHT;
    default: return 0;
    }
}

}  // namespace plat
