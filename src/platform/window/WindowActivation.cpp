// Activation: the active window and the raising of top-level windows with
// the ones they own, the keyboard focus, the mouse capture and the
// system-wide hot keys.
#include "platform/window/Window.h"

#include <algorithm>

#include "platform/window/MessageLoop.h"
#include "platform/window/WindowImpl.h"

namespace plat {

namespace detail {

namespace {

// One registration: the window that gets the hot key, the id it registered with, and the modifier
// and key pair that HotKeyTargets matches exactly.
struct HotKeyEntry {
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT vk;
};
// A function-local static, so the table exists before its first use; every function below takes
// TreeLock before reading or changing it.
std::vector<HotKeyEntry>& HotKeys() {
    static std::vector<HotKeyEntry> keys;
    return keys;
}

// Each slot holds 0 when nothing has the capture, the focus or activation; other sources reach
// them through CaptureSlot, FocusSlot and ActiveSlot while holding TreeLock.
HWND g_capture = 0;
HWND g_focus = 0;
HWND g_active = 0;

// Puts `hwnd` and then the windows it owns on top of the top-level order.
void RaiseLocked(HWND hwnd) {
    // Needs TreeLock held. std::erase drops the old place, so a handle is never listed twice. The
    // directly owned windows are raised in reverse order, and each raises the windows it owns in
    // turn. Example: [X, B, A, O] with B and A owned by O gives [O, X, B, A], then A is raised and
    // then B, giving [B, A, O, X]. B stays above A, and both stay above O.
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

}  // namespace

void Raise(HWND hwnd) {
    std::vector<HWND> moved;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WindowState* ws = Find(hwnd);
        // A stale handle or a child window leaves the order unchanged.
        if (!ws || ws->IsChild()) return;
        RaiseLocked(hwnd);
        // The window and the ones it owns (directly or not) moved; they now
        // stand at the top, owned ones above.
        auto& z = TopZOrder();
        // The loop follows each window's owner chain up to hwnd, so hwnd itself and the windows it
        // owns at any depth are collected. They were just moved to the front, so they come out
        // topmost first.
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
        // The display is told only about windows that are shown and not minimized. It is told
        // after the lock is released, because a display backend must never run under TreeLock.
        TopLevelInfo info;
        if (GetTopLevelInfo(*it, &info) && info.visible) CurrentDisplay().TopLevelRaised(*it);
    }
}

// Returns at once when top is already active, so WM_ACTIVATE is never sent twice for one change.
// top may be 0, which leaves no window active.
void Activate(HWND top, bool tellDisplay) {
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
                // ncPaint marks the frame for repainting, and the queue of the window's thread is
                // told that paint is pending, so DrawFrame later picks the caption colour from the
                // new ActiveSlot.
                w->ncPaint = true;
                NotifyPaintPending(w->queue);
            }
        }
        if (WindowState* ws = Find(top)) {
            // Recorded for GetLastActivePopup on the owner.
            if (WindowState* owner = Find(ws->owner)) owner->lastActivePopup = top;
        }
    }
    // Messages go out only after the lock is released. The losing window hears first, with the
    // gaining one in lParam; the gaining window hears second, with the old one.
    if (tellDisplay && top) CurrentDisplay().TopLevelActivated(top);
    if (old) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(top));
    if (top) SendMessage(top, WM_ACTIVATE, WA_ACTIVE, LPARAM(old));
}

void ForgetFocusAndCapture(HWND hwnd, bool includeChildren) {
    HWND releasedCapture = 0;
    HWND lostFocus = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        // Matches hwnd itself and, when includeChildren is set, any descendant, because IsChild
        // walks the whole parent chain.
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
        // The active slot is cleared only for hwnd itself, and no WM_ACTIVATE is sent for it.
        if (g_active == hwnd) g_active = 0;
    }
    if (releasedCapture) {
        // The display is told first, then the window that lost the capture. Last, a mouse move is
        // queued so that the window now under the pointer hears of it.
        CurrentDisplay().CaptureChanged(0);
        SendMessage(releasedCapture, WM_CAPTURECHANGED, 0, 0);
        SynthesizeMouseMove();
    }
    if (lostFocus) SendMessage(lostFocus, WM_KILLFOCUS, 0, 0);
}

// tellDisplay is false because the native system already activated the window.
void ActivatedBySystem(HWND top) { Activate(top, false); }

HWND& CaptureSlot() { return g_capture; }
HWND& FocusSlot() { return g_focus; }
HWND& ActiveSlot() { return g_active; }

// Returns every (window, id) pair whose modifiers and key match exactly; the result is empty when
// nobody registered the pair. Callers get a copy, so they can send messages after the lock is
// released.
std::vector<std::pair<HWND, int>> HotKeyTargets(UINT modifiers, UINT vk) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    std::vector<std::pair<HWND, int>> out;
    for (const HotKeyEntry& e : HotKeys())
        if (e.modifiers == modifiers && e.vk == vk) out.emplace_back(e.hwnd, e.id);
    return out;
}

void DropHotKeysOf(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    // Removes every registration of hwnd, for any id. Unlike UnregisterHotKey, it does not call
    // UngrabHotKey.
    std::erase_if(HotKeys(), [&](const HotKeyEntry& e) { return e.hwnd == hwnd; });
}

}  // namespace detail

using namespace detail;

bool BringWindowToTop(HWND hwnd) {
    // A foreign handle goes to the display by its id. Otherwise the window's top-level (hwnd
    // itself if it is one) is raised with the windows it owns, and activation does not change.
    if (IsForeign(hwnd)) return CurrentDisplay().RaiseForeign(ForeignId(hwnd));
    HWND top = GetTopLevel(hwnd);
    if (!top) return false;
    Raise(top);
    return true;
}

bool SetForegroundWindow(HWND hwnd) {
    // Same as BringWindowToTop, but the top-level is also activated and the display is told. A
    // foreign window is only raised.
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

// The foreground window and the active window share one slot here, so both functions return the
// same handle.
HWND GetActiveWindow() { return GetForegroundWindow(); }

HWND GetLastActivePopup(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    if (!ws) return 0;
    WindowState* p = Find(ws->lastActivePopup);
    // Falls back to hwnd when its last active popup is 0, stale or hidden. Returns 0 only when
    // hwnd itself is stale.
    return p && (p->style & WS_VISIBLE) ? p->hwnd : hwnd;
}

// --- capture and focus ----------------------------------------------------------

HWND SetCapture(HWND hwnd) {
    // Returns 0 for a stale handle without changing the capture, and the previous holder
    // otherwise. Setting the capture again on the window that holds it sends nothing to anyone.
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
        // The display learns which top-level now holds the capture, and the old holder gets the
        // new one in lParam.
        CurrentDisplay().CaptureChanged(top);
        if (old) SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    }
    return old;
}

// Always returns true. With no capture held, nothing changes and nothing is sent.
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
        // The window now under the still pointer must learn that it is.
        SynthesizeMouseMove();
    }
    return true;
}

HWND GetCapture() {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return CaptureSlot();
}

// hwnd 0 clears the focus. A stale window, or one disabled at any level up to its top-level
// (EnabledChain), returns 0 and leaves the focus as it was.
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
        // Focusing the window that already has the focus returns it without sending any message.
        if (old == hwnd) return old;
        FocusSlot() = hwnd;
    }
    if (top && top != GetActiveWindow()) {
        // Activation without its WM_ACTIVATE focus handling taking over.
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        // Only the slot is set: no WM_ACTIVATE is sent, no caption is repainted and the display is
        // not told.
        ActiveSlot() = top;
    }
    // Each side learns the other: the old window gets the new one in wParam, and the new window
    // gets the old one.
    if (old) SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
    if (hwnd) SendMessage(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

HWND GetFocus() {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    return FocusSlot();
}

// --- hot keys --------------------------------------------------------------

bool RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        // Fails for a stale window, or when a different window or id already holds this modifier
        // and key pair. Registering the same window and id with the same keys passes the check.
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
    // An entry with the same window and id is removed first, and its keys are ungrabbed, so one
    // (window, id) pair never has two entries.
    if (replacing) UnregisterHotKey(hwnd, id);
    if (!CurrentDisplay().GrabHotKey(modifiers, vk)) return false;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    // The entry is added only after the display has grabbed the keys.
    HotKeys().push_back(HotKeyEntry{hwnd, id, modifiers, vk});
    return true;
}

bool UnregisterHotKey(HWND hwnd, int id) {
    HotKeyEntry removed{};
    bool found = false;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        auto& keys = HotKeys();
        // Removes only the first matching entry. The display ungrab runs after the lock is
        // released. Returns false when the pair was never registered.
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

}  // namespace plat
