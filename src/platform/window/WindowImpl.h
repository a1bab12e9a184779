// Internal: the state behind window handles, shared by the sources of this
// module: the tree (WindowTree.cpp), activation (WindowActivation.cpp), the
// frame (WindowFrame.cpp), window life (Window.cpp), painting, input and the
// loop.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/window/Display.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

namespace plat::detail {

struct ThreadQueue;

struct WindowState {
    HWND hwnd = 0;
    Window* object = nullptr;
    std::shared_ptr<ThreadQueue> queue;
    std::thread::id thread;
    std::string className;
    WNDCLASS cls;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    HWND parent = 0;  // children only
    HWND owner = 0;   // top-level windows only
    std::vector<HWND> children;  // topmost first
    RECT rect;  // parent client coordinates for a child, screen for a top-level
    bool minimized = false;
    bool maximized = false;
    RECT restoreRect;
    bool created = false;  // WM_CREATE done
    bool destroying = false;
    Region update;  // client coordinates
    bool updateErase = false;
    bool ncPaint = false;
    unsigned invalidations = 0;
    bool hasShape = false;
    Region shape;  // window coordinates
    std::shared_ptr<Surface> surface;  // top-level windows only
    HWND lastActivePopup = 0;
    // The window DC RefreshDC last brought up to date, and the layout it saw.
    const Dc* refreshedDc = nullptr;
    uint64_t refreshedLayout = 0;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

// Guards every WindowState and the tables below. Never held while a window
// procedure or a display backend runs.
std::recursive_mutex& TreeLock();
WindowState* Find(HWND hwnd);  // under TreeLock
std::unordered_map<HWND, std::unique_ptr<WindowState>>& AllWindows();
std::vector<HWND>& TopZOrder();  // topmost first

// Runs `fn` on the window's state under the tree lock; `otherwise` for a
// stale handle.
template <typename T, typename Fn>
T WithState(HWND hwnd, T otherwise, Fn&& fn) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WindowState* ws = Find(hwnd);
    return ws ? fn(*ws) : otherwise;
}

// Counts the changes that can move a window in its top-level's surface or
// change what of it shows (creation, destruction, place, size, sibling
// order, shape, visibility), so that a kept DC is refreshed only when one
// happened. Under TreeLock.
uint64_t& LayoutGeneration();
inline void LayoutChanged() { ++LayoutGeneration(); }

// The class of windows created without one.
constexpr const char* DEFAULT_CLASS = "Window";

// Geometry, under TreeLock.
RECT ClientRectOf(const WindowState& ws);            // (0, 0, w, h)
RECT WindowRectInSurface(const WindowState& ws);
POINT ClientOriginInSurface(const WindowState& ws);
POINT ScreenOriginOfSurface(const WindowState& ws);  // top-level's window origin
WindowState* TopLevelOf(WindowState* ws);
bool VisibleChain(const WindowState& ws);            // shown with every ancestor
bool EnabledChain(const WindowState& ws);
// Pixels of the window's surface it may draw on (client or whole window),
// children and siblings above cut out; surface coordinates.
Region VisibleRegion(const WindowState& ws, bool client);

// Painting.
void InvalidateLocked(WindowState& ws, const Region& clientRegion, bool erase);
void SurfaceDamaged(const std::shared_ptr<Surface>& surface, const RECT& rect);
// Presents every surface the calling thread changed; returns true when
// something was presented. Early: without waiting for the display to have
// read them (GdiFlush).
bool FlushSurfaces(bool early = false);
// A WM_PAINT for the calling thread (0: none due).
HWND NextPaintWindow();
void DispatchPaint(HWND hwnd);

// Calls the window procedure on this thread (0 when gone).
LRESULT CallWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Queues.
std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd);  // null for a stale handle
// Adds a posted message under the queue's own lock and wakes its thread;
// false once the thread has ended.
bool PostToQueue(ThreadQueue& queue, const MSG& msg);
void NotifyPaintPending(const std::shared_ptr<ThreadQueue>& queue);
void ScheduleFlush(const std::shared_ptr<ThreadQueue>& queue, const std::shared_ptr<Surface>& s);
void DropTimersOf(HWND hwnd);

// Input state kept across calls.
void BeginMoveDrag(HWND top);
void ForgetWindow(HWND hwnd);  // capture, focus, drag, hover
void CursorTopChanged(HWND top);
// Mouse input queued raw; RouteRawInput makes it the message of the window
// that gets it now (false: nobody does, drop it).
bool IsRawInput(UINT message);
bool RouteRawInput(MSG* msg);
// Queues a mouse move at the cursor as it stands, so that the window under
// it learns of it after the capture went away.
void SynthesizeMouseMove();

// Focus, capture and activation, under TreeLock.
HWND& CaptureSlot();
HWND& FocusSlot();
HWND& ActiveSlot();
// Puts a top-level window and the ones it owns on top.
void Raise(HWND hwnd);
// Makes the top-level window the active one (0: none), with WM_ACTIVATE to
// both; `tellDisplay` false when the native system did it.
void Activate(HWND top, bool tellDisplay = true);
void DropHotKeysOf(HWND hwnd);
// Releases the capture and the focus held by the window (and its children).
void ForgetFocusAndCapture(HWND hwnd, bool includeChildren);
std::vector<std::pair<HWND, int>> HotKeyTargets(UINT modifiers, UINT vk);
void NotifyTopLevel(HWND hwnd);
// The native system made the window active (it is already on top there).
void ActivatedBySystem(HWND top);

// Handles of other programs' windows (FindWindow on X11).
constexpr HWND FOREIGN_FLAG = HWND(1) << 62;
inline bool IsForeign(HWND hwnd) { return (hwnd & FOREIGN_FLAG) != 0; }
inline uint64_t ForeignId(HWND hwnd) { return uint64_t(hwnd & ~FOREIGN_FLAG); }

constexpr int CAPTION_HEIGHT = 18;

// The non-client frame: drawn for WM_NCPAINT, hit-tested for WM_NCHITTEST.
void DrawFrame(HWND hwnd);
LRESULT HitTest(HWND hwnd, POINT screen);

}  // namespace plat::detail
