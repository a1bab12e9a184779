// The window tree: handles and their state, classes, parents, children and
// the top-level z-order, the geometry shared by the other parts, the
// queries on a window, and finding windows by point, class or title.
#include "platform/window/Window.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/window/MessageLoop.h"
#include "platform/window/WindowImpl.h"

namespace plat {

namespace detail {

namespace {

std::map<std::string, WNDCLASS>& Classes() {
    // Keyed by class name. emplace keeps the first registration of a name.
    static std::map<std::string, WNDCLASS> classes;
    return classes;
}

}  // namespace

std::recursive_mutex& TreeLock() {
    // Recursive because functions holding it call others that take it again; for example,
    // ForgetFocusAndCapture calls IsChild while holding the lock.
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

uint64_t& LayoutGeneration() {
    // Starts at 1, so a WindowState's refreshedLayout of 0 never matches the current generation,
    // and the first check always refreshes.
    static uint64_t generation = 1;
    return generation;
}

WindowState* Find(HWND hwnd) {
    // Handle 0 never maps to a window. A stale handle gives nullptr.
    if (!hwnd) return nullptr;
    auto& all = AllWindows();
    auto it = all.find(hwnd);
    return it == all.end() ? nullptr : it->second.get();
}

RECT ClientRectOf(const WindowState& ws) {
    RECT in = GetFrameInsets(ws.style, ws.exStyle);
    // The window size less the insets, clamped at 0. Example: 100x50 with insets 3, 21, 3, 3 gives
    // (0, 0, 94, 26).
    int w = std::max(0, ws.rect.Width() - in.left - in.right);
    int h = std::max(0, ws.rect.Height() - in.top - in.bottom);
    return RECT{0, 0, w, h};
}

WindowState* TopLevelOf(WindowState* ws) {
    while (ws && ws->IsChild()) ws = Find(ws->parent);
    return ws;
}

RECT WindowRectInSurface(const WindowState& ws) {
    // A top-level window starts at 0,0 in its own surface. A child is offset by its parent's
    // client origin, which adds up every ancestor's position and insets. Example: a parent at the
    // surface origin with insets 1 left and 19 top puts a child at rect (10,5) at (11,24).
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
    // The surface covers the top-level's window rectangle, so its screen origin is that
    // rectangle's top-left corner.
    const WindowState* top = TopLevelOf(const_cast<WindowState*>(&ws));
    return top ? POINT{top->rect.left, top->rect.top} : POINT{};
}

bool VisibleChain(const WindowState& ws) {
    const WindowState* w = &ws;
    while (w) {
        // A hidden or minimized window anywhere up the chain hides the whole chain. A stale parent
        // ends the walk with false.
        if (!(w->style & WS_VISIBLE) || w->minimized) return false;
        if (!w->IsChild()) return true;
        w = Find(w->parent);
    }
    return false;
}

bool EnabledChain(const WindowState& ws) {
    const WindowState* w = &ws;
    while (w) {
        // A disabled window anywhere up to the top-level counts as disabled. A stale parent ends
        // the walk with false.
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
    // The shape is in window coordinates, so it is moved to the window's place in the surface and
    // then clipped to its rectangle.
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
    // A window hidden anywhere up its chain gets an empty region.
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
        // A stale parent leaves nothing visible.
        if (!parent) return Region();
        visible.Combine(Region(ClientAreaInSurface(*parent)), RGN_AND);
        // Children are listed topmost first, so only the siblings before w cover it; the scan
        // stops at w.
        for (HWND sib : parent->children) {
            if (sib == w->hwnd) break;
            const WindowState* s = Find(sib);
            if (s && (s->style & WS_VISIBLE)) visible.Combine(CoveredArea(*s), RGN_DIFF);
        }
        w = parent;
    }
    // The top-level's window coordinates are its surface coordinates, so its shape needs no
    // offset.
    if (w->hasShape) visible.Combine(w->shape, RGN_AND);
    return visible;
}

LRESULT CallWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* object = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return 0;
        // The object pointer is read under the lock, and the window procedure is called after the
        // lock is released. A stale handle returns 0 without a call.
        object = ws->object;
    }
    return object->WindowProc(message, wParam, lParam);
}

bool GetTopLevelInfo(HWND top, TopLevelInfo* info) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(top);
    // Gives false, leaving info untouched, for a stale handle or a child. visible is false for a
    // minimized window even when WS_VISIBLE is set.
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
    // Returns a copy, so callers can walk it without holding the lock.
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
    // The info is copied under the lock, and the display is called after the lock is released.
    // Children and stale handles send nothing.
    if (GetTopLevelInfo(hwnd, &info)) CurrentDisplay().TopLevelChanged(info);
}

}  // namespace detail

using namespace detail;

namespace {

// Screen position of the client origin.
POINT ClientOnScreen(const WindowState& ws) {
    // The client origin in the surface, plus the surface's screen origin.
    POINT c = ClientOriginInSurface(ws);
    POINT o = ScreenOriginOfSurface(ws);
    return POINT{c.x + o.x, c.y + o.y};
}

}  // namespace

// --- classes ---------------------------------------------------------------

bool RegisterClass(const WNDCLASS& wc) {
    // Null or empty names are refused. Registering a name that already exists returns false and
    // keeps the old class.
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

// --- queries -------------------------------------------------------------------

bool IsWindow(HWND hwnd) {
    // Foreign handles count as windows without the display being asked.
    if (IsForeign(hwnd)) return true;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return Find(hwnd) != nullptr;
}

HWND GetParent(HWND hwnd) {
    // Gives a child's parent, or a top-level's owner (0 if it has none).
    return WithState(hwnd, HWND(0), [](WindowState& ws) { return ws.IsChild() ? ws.parent : ws.owner; });
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return 0;
    switch (cmd) {
    case GW_OWNER: return ws->owner;
    // GW_CHILD gives the topmost child. GW_HWNDNEXT gives the next window below, in the sibling
    // list for a child or in the top-level order otherwise, and 0 at the bottom. Other commands
    // give 0.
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
    // Only direct children are searched. When ids repeat, the topmost match wins.
    for (HWND ch : ws->children) {
        WindowState* c = Find(ch);
        if (c && int(c->id) == id) return ch;
    }
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    // A top-level window gives 0 whatever its id.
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
    // True when parent is any ancestor reached through parent links. hwnd itself and an owner
    // relation do not count.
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
    // The text goes through the window's own procedure as WM_SETTEXT, and a null text is sent as
    // an empty string.
    return SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : "")) != 0;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    // Leaves an empty string in the buffer for a stale handle. On the owning thread, the window
    // procedure answers WM_GETTEXT.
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
    // Truncates to size - 1 characters plus the terminator. Example: the text "hello" with size 4
    // gives "hel" and returns 3.
    size_t n = std::min(ws->text.size(), size_t(size) - 1);
    std::memcpy(buffer, ws->text.data(), n);
    buffer[n] = 0;
    return int(n);
}

std::string GetWindowText(HWND hwnd) {
    int len = GetWindowTextLength(hwnd);
    std::string s(size_t(len) + 1, '\0');
    int n = GetWindowText(hwnd, s.data(), len + 1);
    // Trims the string to the count actually copied, which can be shorter than the stored length
    // that sized the buffer.
    s.resize(size_t(std::max(0, n)));
    return s;
}

int GetWindowTextLength(HWND hwnd) {
    return WithState(hwnd, 0, [](WindowState& ws) { return int(ws.text.size()); });
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
    return rect && WithState(hwnd, false, [&](WindowState& ws) {
        // The surface rectangle is shifted by the surface's screen origin, so a child's rectangle
        // also comes out in screen coordinates.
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

HWND WindowFromPoint(POINT pt) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    // Walks the top-level windows from the top. The first one that is shown, not minimized,
    // contains pt and is not cut out by its shape takes the point.
    for (HWND h : TopZOrder()) {
        WindowState* ws = Find(h);
        if (!ws || !(ws->style & WS_VISIBLE) || ws->minimized || !ws->rect.Contains(pt)) continue;
        // The top-level's surface coordinates, which every child rectangle below uses.
        POINT local{pt.x - ws->rect.left, pt.y - ws->rect.top};
        if (ws->hasShape && !ws->shape.Contains(local)) continue;  // cut out: look below
        // Down through the children under the point.
        WindowState* cur = ws;
        for (;;) {
            POINT co = ClientOriginInSurface(*cur);
            RECT c = ClientRectOf(*cur);
            // A point in the frame rather than the client area stays with the current window.
            if (!RECT{co.x, co.y, co.x + c.right, co.y + c.bottom}.Contains(local)) break;
            WindowState* next = nullptr;
            // The children are topmost first, so the first visible one containing the point, and
            // not cut out by its shape, becomes the next level.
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
        // Returns the deepest window reached. The function returns 0 only when no top-level window
        // takes the point.
        return cur->hwnd;
    }
    return 0;
}

// --- finding windows and metrics ----------------------------------------------------

HWND FindWindow(const char* className, const char* title) {
    {
        // A null className or title matches anything, and windows being destroyed are skipped.
        // This program's top-level windows are searched topmost first. Only when none matches is
        // the display asked, and its nonzero id is tagged with FOREIGN_FLAG.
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

}  // namespace plat
