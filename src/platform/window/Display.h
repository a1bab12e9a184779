// What the window layer asks of a display backend, and how a backend (and
// the tests) feed input back. A backend shows top-level windows' surfaces
// and turns native events into the calls of namespace plat::input, the same
// calls the headless tests make.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Types.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Region.h"
#include "platform/window/Cursor.h"

namespace plat {

// The pixels of one top-level window (frame included), 32-bit BGRX. Drawing
// and presenting hold `lock`.
struct Surface {
    std::mutex lock;
    Bitmap bitmap;
    HWND top = 0;
    // For the window layer: changes drawn on the owning thread wait here,
    // coalesced, for the one flush before the loop sleeps.
    std::thread::id owner;
    std::mutex dirtyLock;
    std::vector<RECT> dirty;
};

// What a backend needs to know of a top-level window.
struct TopLevelInfo {
    HWND hwnd = 0;
    HWND owner = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string className;
    std::string title;
    RECT rect;  // screen coordinates, frame included
    bool visible = false;
    bool minimized = false;
    bool hasShape = false;
    Region shape;  // window coordinates
};

class Display {
public:
    virtual ~Display() = default;
    virtual const char* Name() const = 0;
    // Polled by the message loops; -1 when there is nothing to poll.
    virtual int ConnectionFd() const { return -1; }
    // Reads what the connection has and turns it into input calls; never
    // blocks.
    virtual void ProcessEvents() {}
    // Events already read from the connection wait for ProcessEvents (the
    // loop must not sleep on the connection then).
    virtual bool HasQueuedEvents() { return false; }
    virtual SIZE ScreenSize() const = 0;
    // Whether the window manager draws captions (then a captioned window's
    // surface is its client area).
    virtual bool DrawsCaptions() const { return false; }
    // Whether MessageBox shows a real window (false: recorded and answered).
    virtual bool ShowsMessageBoxes() const { return false; }

    // Top-level windows. Called on the window's thread.
    virtual void TopLevelCreated(const TopLevelInfo&) {}
    virtual void TopLevelDestroyed(HWND) {}
    virtual void TopLevelChanged(const TopLevelInfo&) {}  // moved, sized, shown, hidden, text
    virtual void TopLevelShapeChanged(const TopLevelInfo&) {}
    virtual void TopLevelRaised(HWND) {}
    // The window became the active one: it takes the keyboard.
    virtual void TopLevelActivated(HWND) {}
    virtual void TopLevelCursor(HWND, HCURSOR) {}
    // The mouse capture moved to a window of this top-level (0: released):
    // the backend grabs the pointer so that moves outside still arrive.
    virtual void CaptureChanged(HWND /*top*/) {}
    // Shows the rectangles (window coordinates) of the surface. May be
    // called from any thread; the backend takes surface->lock to read.
    virtual void Present(const std::shared_ptr<Surface>& surface, const RECT* rects, int count) = 0;
    // Starts showing the rectangles without waiting until the native system
    // has read their pixels; the next Present, Flush or Sync waits for it.
    // Until then the caller draws nothing over them. The default presents.
    virtual void PresentEarly(const std::shared_ptr<Surface>& surface, const RECT* rects, int count) {
        Present(surface, rects, count);
    }
    virtual void Flush() {}
    // Flushes and waits until the native system has handled what was sent.
    virtual void Sync() { Flush(); }

    // System-wide hot keys.
    virtual bool GrabHotKey(UINT /*modifiers*/, UINT /*vk*/) { return true; }
    virtual void UngrabHotKey(UINT /*modifiers*/, UINT /*vk*/) {}

    // The native window showing a top-level window (0: none), for tests and
    // tools that talk to the native system.
    virtual uint64_t NativeWindow(HWND /*top*/) { return 0; }

    // Windows of other processes (0: none).
    virtual uint64_t FindForeignWindow(const char* /*className*/, const char* /*title*/) { return 0; }
    virtual bool PostForeign(uint64_t, UINT, WPARAM, LPARAM) { return false; }
    virtual bool ForeignIconic(uint64_t) { return false; }
    virtual bool ShowForeign(uint64_t, int /*cmd*/) { return false; }
    virtual bool RaiseForeign(uint64_t) { return false; }
};

// The display installed from above: a program's main chooses it
// (UseProgramDisplay), a test or demo installs its own. The window layer
// never chooses one: with none installed this is a stand-in that shows
// nothing, and creating a window fails.
Display& CurrentDisplay();
bool HasDisplay();
// Installs a display before any window exists; the previous one is dropped.
// Null removes it.
void SetDisplay(std::unique_ptr<Display> display);

namespace detail {
// The surface of a top-level window of this process, null when gone.
std::shared_ptr<Surface> SurfaceOf(HWND top);
// What the backend needs to know of a top-level window.
bool GetTopLevelInfo(HWND top, TopLevelInfo* info);
// Top-level windows of this process, topmost first.
std::vector<HWND> TopLevelsInZOrder();
}  // namespace detail

// The input path: backends call these with what the user did, tests call
// them with what they pretend. Points are screen coordinates. `top` names
// the top-level window the native system delivered the event to (0: find
// it from the point).
namespace input {
enum Button { LEFT = 0, RIGHT = 1, MIDDLE = 2 };
void MouseMove(POINT screenPt, HWND top = 0);
void MouseButton(POINT screenPt, Button button, bool down, HWND top = 0);
// A key: WM_KEYDOWN/WM_KEYUP (and WM_CHAR for a printable key going down)
// to the focus window, unless a registered hot key takes it.
void Key(UINT vk, bool down, UINT modifiers = 0);
// A registered hot key was pressed (X11 reports grabbed keys this way);
// posts WM_HOTKEY. False when nothing is registered for it.
bool HotKey(UINT modifiers, UINT vk);
// The window manager moved a top-level window, or asked to close it, or
// gave it the focus.
void TopLevelMovedBySystem(HWND top, POINT pos);
void CloseRequested(HWND top);
void Activated(HWND top);
// A message another process posted to one of our top-level windows.
void ForeignMessage(HWND top, UINT message, WPARAM wParam, LPARAM lParam);
// Mouse state the input path keeps.
POINT CursorPos();
UINT ButtonState();  // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON
}  // namespace input

}  // namespace plat
