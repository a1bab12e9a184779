// Invalidation, WM_PAINT/WM_ERASEBKGND generation, window DCs and the
// presentation of what they changed.
#include <algorithm>

#include "platform/window/MessageLoop.h"
#include "platform/window/WindowImpl.h"

namespace plat {

namespace detail {

namespace {

// The test includes every edge, so a rectangle covers itself and AddCoalesced drops an exact
// duplicate.
bool Covers(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A rectangle already covered is not added; rectangles the new one covers
// go. Many small ones fold into their bounding box.
void AddCoalesced(std::vector<RECT>& list, const RECT& r) {
    for (const RECT& e : list)
        if (Covers(e, r)) return;
    // Dropping the rectangles the new one covers keeps the rule that no listed rectangle lies
    // inside another.
    std::erase_if(list, [&](const RECT& e) { return Covers(r, e); });
    list.push_back(r);
    constexpr size_t MAX_RECTS = 32;
    // The 33rd distinct rectangle collapses the list to one box: {0,0,1,1} and {100,100,101,101}
    // fold to {0,0,101,101}. Presenting may then copy area that did not change, but the list stays
    // short.
    if (list.size() > MAX_RECTS) {
        RECT box = list.front();
        for (const RECT& e : list) box = UnionRect(box, e);
        list.assign(1, box);
    }
}

// visible arrives in surface coordinates and is moved by the origin into the DC's own. The change
// hook holds only a weak reference, so damage reported after the surface is gone is ignored.
DcPtr MakeDc(const std::shared_ptr<Surface>& surface, POINT origin, Region visible) {
    visible.Offset(-origin.x, -origin.y);
    auto* dc = new Dc(&surface->bitmap, origin, visible);
    dc->SetSurfaceLock(&surface->lock);
    std::weak_ptr<Surface> weak = surface;
    dc->SetChangeHook([weak](const RECT& r) {
        if (auto s = weak.lock()) SurfaceDamaged(s, r);
    });
    return DcPtr(dc, DcRelease{surface});
}

// Returns an empty DcPtr when the window is unknown or its top-level window has no surface. origin
// is the client corner or the whole-window corner within that surface.
DcPtr DcFor(HWND hwnd, bool client, const Region* limit) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return DcPtr(nullptr, DcRelease{});
    WindowState* top = TopLevelOf(ws);
    if (!top || !top->surface) return DcPtr(nullptr, DcRelease{});
    POINT origin;
    if (client) {
        origin = ClientOriginInSurface(*ws);
    } else {
        RECT r = WindowRectInSurface(*ws);
        origin = POINT{r.left, r.top};
    }
    Region visible = VisibleRegion(*ws, client);
    // limit is relative to the DC's origin, so it is moved into surface coordinates before
    // clipping: with origin (10,20), {0,0,5,5} becomes {10,20,15,25}.
    if (limit) {
        Region l = *limit;
        l.Offset(origin.x, origin.y);
        visible.Combine(l, RGN_AND);
    }
    return MakeDc(top->surface, origin, std::move(visible));
}

// Counts child links up to the first window that is not a child or whose parent is gone, so a
// top-level window is 0 and its child is 1.
int Depth(const WindowState& ws) {
    int d = 0;
    for (const WindowState* w = &ws; w && w->IsChild(); w = Find(w->parent)) ++d;
    return d;
}

}  // namespace

// The caller holds TreeLock. clientRegion is in ws's client coordinates and is clipped to its
// client rectangle. Each real change bumps invalidations, which DispatchPaint compares to tell a
// fresh invalidation from the one being painted.
void InvalidateLocked(WindowState& ws, const Region& clientRegion, bool erase) {
    Region r = clientRegion;
    r.Combine(Region(ClientRectOf(ws)), RGN_AND);
    if (!r.IsEmpty()) {
        ws.update.Combine(r, RGN_OR);
        if (erase) ws.updateErase = true;
        ++ws.invalidations;
    }
    // Children over the area repaint too, as for a parent without
    // WS_CLIPCHILDREN on Windows.
    for (HWND ch : ws.children) {
        WindowState* c = Find(ch);
        if (!c) continue;
        RECT in = GetFrameInsets(c->style, c->exStyle);
        Region cr = clientRegion;
        // This moves the region into the child's client coordinates: a child at rect.left 30 with
        // a left inset of 2 shifts by -32. The region passed down is unclipped; each child clips
        // it to itself.
        cr.Offset(-(c->rect.left + in.left), -(c->rect.top + in.top));
        if (cr.Intersects(ClientRectOf(*c))) InvalidateLocked(*c, cr, erase);
        // In client coordinates the frame band runs from minus the inset to the window size minus
        // the inset. Only a child that has a frame gets ncPaint.
        if (cr.Intersects(RECT{-in.left, -in.top, c->rect.Width() - in.left, c->rect.Height() - in.top}) &&
            (in.left || in.top || in.right || in.bottom))
            c->ncPaint = true;
    }
    // Wakes the owning queue so that its loop makes WM_PAINT.
    if (!ws.update.IsEmpty() || ws.ncPaint) NotifyPaintPending(ws.queue);
}

void SurfaceDamaged(const std::shared_ptr<Surface>& s, const RECT& rect) {
    if (std::this_thread::get_id() != s->owner) {
        // Another thread draws while the window's thread may be blocked: show
        // it now rather than wait for a loop that is not running.
        CurrentDisplay().Present(s, &rect, 1);
        CurrentDisplay().Flush();
        return;
    }
    // Only the damage that finds the list empty schedules a flush. Whatever flushes must therefore
    // leave dirty empty again, or later damage on this thread is never shown.
    bool first;
    {
        std::lock_guard<std::mutex> lock(s->dirtyLock);
        first = s->dirty.empty();
        AddCoalesced(s->dirty, rect);
    }
    if (first) ScheduleFlush(CurrentQueue(), s);  // exactly one flush per batch
}

// Among this thread's created, not-dying, visible windows with something to paint, picks the
// shallowest, and the lowest handle on ties. A parent therefore paints before its children, in the
// same order each time.
HWND NextPaintWindow() {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto me = std::this_thread::get_id();
    WindowState* best = nullptr;
    int bestDepth = 0;
    for (auto& [h, w] : AllWindows()) {
        if (w->thread != me || !w->created || w->destroying) continue;
        if (w->update.IsEmpty() && !w->ncPaint) continue;
        if (!VisibleChain(*w)) continue;
        int d = Depth(*w);
        if (!best || d < bestDepth || (d == bestDepth && h < best->hwnd)) {
            best = w.get();
            bestDepth = d;
        }
    }
    return best ? best->hwnd : 0;
}

// The tree lock is released around each window-procedure call, so the window may be gone
// afterwards; hwnd is looked up again after each call.
void DispatchPaint(HWND hwnd) {
    bool nc = false;
    unsigned before = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return;
        nc = ws->ncPaint;
        ws->ncPaint = false;
        // This is taken before WM_NCPAINT, so an invalidation made by either handler keeps the
        // region for another WM_PAINT. For example, before is 4, a handler invalidates and the
        // count becomes 5, so the region is kept.
        before = ws->invalidations;
    }
    if (nc) CallWindowProc(hwnd, WM_NCPAINT, 1, 0);
    bool needPaint;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        // Checked after WM_NCPAINT, because that handler may have validated the client area.
        needPaint = ws && !ws->update.IsEmpty();
    }
    if (needPaint) CallWindowProc(hwnd, WM_PAINT, 0, 0);
    // A procedure that neither painted nor validated would get WM_PAINT
    // forever; what it left invalid is taken as painted unless it
    // invalidated again while painting.
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (ws && ws->invalidations == before) {
        ws->update.SetEmpty();
        ws->updateErase = false;
    }
}

}  // namespace detail

using namespace detail;

// A client-area DC clipped to the visible part of the window; it is empty when the window has no
// surface.
DcPtr GetDC(HWND hwnd) { return DcFor(hwnd, true, nullptr); }

DcPtr GetWindowDC(HWND hwnd) { return DcFor(hwnd, false, nullptr); }

void GdiFlush(bool wait) {
    // A waiting flush waits for early presents even when nothing is left to
    // show (presenting something flushes already).
    if (!FlushSurfaces(!wait) && wait) CurrentDisplay().Flush();
}

// Works only for a window DC drawing into this window's top-level surface bitmap. Each window
// remembers just one DC, so alternating between two DCs recomputes every time.
bool RefreshDC(HWND hwnd, Dc* dc) {
    if (!dc || !dc->IsWindowDc()) return false;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    WindowState* top = TopLevelOf(ws);
    if (!top || !top->surface || dc->GetCurrentBitmap() != &top->surface->bitmap) return false;
    // Nothing moved since this DC was last brought up to date: it is right
    // as it is, and a caller drawing every frame pays nothing here.
    if (ws->refreshedDc == dc && ws->refreshedLayout == LayoutGeneration()) return true;
    ws->refreshedDc = dc;
    ws->refreshedLayout = LayoutGeneration();
    POINT origin = ClientOriginInSurface(*ws);
    Region visible = VisibleRegion(*ws, true);
    visible.Offset(-origin.x, -origin.y);
    dc->SetOrigin(origin);
    dc->SetVisibleRegion(visible);
    return true;
}

// The update region is taken and cleared under the lock first, so invalidations made while
// painting start a new region and bring another WM_PAINT. With no DC, the region is still used up
// and no erase is sent.
Dc* BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (!ps) return nullptr;
    Region update;
    bool erase;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        if (!ws) return nullptr;
        update = ws->update;
        erase = ws->updateErase;
        ws->update.SetEmpty();
        ws->updateErase = false;
    }
    ps->dc = DcFor(hwnd, true, &update);
    ps->hdc = ps->dc.get();
    ps->rcPaint = update.Box();
    ps->fErase = false;
    if (erase && ps->hdc) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, WPARAM(ps->hdc), 0) == 0;
    return ps->hdc;
}

// hwnd is not used; resetting the DcPtr runs its DcRelease.
void EndPaint(HWND, PAINTSTRUCT* ps) {
    if (!ps) return;
    ps->dc.reset();
    ps->hdc = nullptr;
}

bool InvalidateRgn(HWND hwnd, const Region* region, bool erase) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return false;
    // A null region means the whole client rectangle.
    InvalidateLocked(*ws, region ? *region : Region(ClientRectOf(*ws)), erase);
    return true;
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
    if (!rect) return InvalidateRgn(hwnd, nullptr, erase);
    Region r(*rect);
    return InvalidateRgn(hwnd, &r, erase);
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return false;
    // Validating does not count as an invalidation, so validating inside WM_PAINT does not keep
    // the region alive. The erase flag goes only when nothing is left.
    if (rect)
        ws->update.Combine(Region(*rect), RGN_DIFF);
    else
        ws->update.SetEmpty();
    if (ws->update.IsEmpty()) ws->updateErase = false;
    return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect, bool) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return false;
    if (rect) *rect = ws->update.Box();
    return !ws->update.IsEmpty();
}

// Paints at once through DispatchPaint, which sends nothing when no frame or update is pending.
// Visibility is not checked here.
bool UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return false;
    DispatchPaint(hwnd);
    return true;
}

bool RedrawWindow(HWND hwnd, const RECT* rect, const Region* region, UINT flags) {
    if (!IsWindow(hwnd)) return false;
    if (flags & RDW_INVALIDATE) {
        if (region)
            InvalidateRgn(hwnd, region, (flags & RDW_ERASE) != 0);
        else
            InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
        if (flags & RDW_FRAME) {
            std::lock_guard<std::recursive_mutex> lock(TreeLock());
            if (WindowState* ws = Find(hwnd)) ws->ncPaint = true;
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        // The window, then its children, painted now.
        std::vector<HWND> order{hwnd};
        // An index loop, because push_back during iteration would invalidate iterators. The list
        // grows as each window's children are appended, which gives breadth-first order.
        for (size_t i = 0; i < order.size(); ++i) {
            std::lock_guard<std::recursive_mutex> lock(TreeLock());
            WindowState* ws = Find(order[i]);
            if (!ws) continue;
            for (auto it = ws->children.rbegin(); it != ws->children.rend(); ++it) order.push_back(*it);
        }
        for (HWND h : order) {
            bool due;
            {
                std::lock_guard<std::recursive_mutex> lock(TreeLock());
                WindowState* ws = Find(h);
                // Checked again just before each paint, because earlier paints may have validated
                // or invalidated later windows.
                due = ws && VisibleChain(*ws) && (!ws->update.IsEmpty() || ws->ncPaint);
            }
            if (due) DispatchPaint(h);
        }
    }
    return true;
}

}  // namespace plat
