// Windows: handles, parent/owner/children, styles with their non-client
// frame, ids, texts, positions, z-order, visibility and enable state, the
// window procedure and the default procedure, invalidation and painting into
// the top-level's surface, capture, focus, timers, shapes and hot keys.
//
// A window belongs to the thread that created it; its procedure runs only
// there. PostMessage and SendMessage (MessageLoop.h) are safe from any
// thread; so are the queries (IsWindow, GetWindowRect...) and GetDC.
// Everything else that changes a window is called on its own thread.
#pragma once

#include <memory>
#include <string>

#include "platform/Types.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Region.h"
#include "platform/window/Cursor.h"
#include "platform/window/Messages.h"

namespace plat {

// What a window class gives its windows.
struct WNDCLASS {
    UINT style = 0;
    const char* className = nullptr;
    HCURSOR cursor = 0;  // 0: the window sets its own cursor
    // A system colour index + 1 (COLOR_BTNFACE + 1), as Windows takes it;
    // 0 leaves the background to the window.
    int background = 0;
};

// Registers a class by name; false when the name is empty or taken.
bool RegisterClass(const WNDCLASS& wc);
bool UnregisterClass(const char* className);
bool GetClassInfo(const char* className, WNDCLASS* out);

// The parameters of a window being created; PreCreateWindow may change them.
struct CREATESTRUCT {
    DWORD exStyle = 0;
    std::string className;
    std::string name;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    HWND parent = 0;  // the parent of a child, the owner of a pop-up
    UINT id = 0;
};

class Window {
public:
    Window();
    // Destroys the window if it still exists.
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window (WS_CHILD windows inside `parent` at parent client
    // coordinates; others top-level at screen coordinates, owned by
    // `parent`). A null or empty class name takes the default class. Sends
    // WM_NCCREATE, WM_CREATE (returning -1 fails the creation) and, when
    // WS_VISIBLE, shows the window. False when it already exists, the class
    // is unknown, the parent is gone, PreCreateWindow refuses or no display
    // is installed.
    bool CreateEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                  int y, int width, int height, HWND parent, UINT id);
    bool Create(const char* className, const char* text, DWORD style, const RECT& rect,
                HWND parent, UINT id) {
        return CreateEx(0, className, text, style, rect.left, rect.top, rect.Width(),
                        rect.Height(), parent, id);
    }
    bool DestroyWindow();

    HWND GetSafeHwnd() const { return m_hwnd; }
    // The object of a window of this process, null for a stale handle.
    static Window* FromHandle(HWND hwnd);

    // The window procedure: decodes the message and calls its handler below.
    // Windows override the handlers; a class that must see every message
    // first (a subclass chain) may override this and pass on what it leaves.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Windows' default handling of the messages the system uses.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // May change the creation parameters; false cancels the creation.
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    // Called when the window is gone (after WM_NCDESTROY); the handle is 0.
    virtual void PostNcDestroy() {}

    // --- handlers ------------------------------------------------------------
    // One per message, with its arguments decoded. Each default passes the
    // message being handled to DefWindowProc unchanged (Default()), so a
    // window overrides only what it handles and calls the base for the rest.
    // Points are client coordinates; `flags` are the MK_* keys and buttons
    // (mouse) or the key message's lParam bits (keys).

    // WM_CREATE: false fails the creation.
    virtual bool OnCreate(const CREATESTRUCT& cs);
    virtual void OnDestroy();
    // WM_PAINT, with a DC clipped to what is invalid (after WM_ERASEBKGND);
    // the window is valid afterwards whatever the handler draws.
    virtual void OnPaint(Dc& dc);
    // WM_ERASEBKGND: true when the background was erased.
    virtual bool OnEraseBkgnd(Dc& dc);
    virtual void OnSize(UINT kind, int cx, int cy);  // SIZE_RESTORED...
    virtual void OnMove(int x, int y);
    virtual void OnTimer(uintptr_t id);
    // WM_COMMAND: a control's notification (`control` its window) or a
    // command id with code 0 and no control.
    virtual void OnCommand(UINT id, UINT code, HWND control);
    virtual LRESULT OnNotify(int id, NMHDR* header);
    virtual void OnLButtonDown(POINT pt, UINT flags);
    virtual void OnLButtonUp(POINT pt, UINT flags);
    virtual void OnLButtonDblClk(POINT pt, UINT flags);
    virtual void OnRButtonDown(POINT pt, UINT flags);
    virtual void OnRButtonUp(POINT pt, UINT flags);
    virtual void OnMButtonDown(POINT pt, UINT flags);
    virtual void OnMButtonUp(POINT pt, UINT flags);
    virtual void OnMouseMove(POINT pt, UINT flags);
    // The mouse capture went to `gaining` (0: released).
    virtual void OnCaptureChanged(HWND gaining);
    virtual void OnKeyDown(UINT vk, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT flags);
    // A key with Alt held (WM_SYSKEYDOWN).
    virtual void OnSysKeyDown(UINT vk, UINT flags);
    virtual void OnChar(UINT ch, UINT flags);
    virtual void OnSetFocus(HWND losing);
    virtual void OnKillFocus(HWND gaining);
    virtual void OnEnable(bool enabled);
    // WM_ACTIVATE: WA_INACTIVE, WA_ACTIVE or WA_CLICKACTIVE; `other` is the
    // window losing or gaining the activation.
    virtual void OnActivate(UINT state, HWND other);
    // WM_SETCURSOR: true when the handler set the cursor.
    virtual bool OnSetCursor(HWND window, int hitTest, UINT mouseMessage);
    // WM_CTLCOLOR*: a child asks for its colours (`message` says which
    // kind); the handler may set text and background colours in `dc` and
    // return the background brush, kept alive by this window (null: the
    // child's defaults).
    virtual const Brush* OnCtlColor(Dc& dc, HWND control, UINT message);
    // WM_CLOSE: the default destroys the window.
    virtual void OnClose();
    // WM_SYSCOMMAND (SC_CLOSE, SC_MINIMIZE...): the default carries it out.
    virtual void OnSysCommand(UINT command, LPARAM lParam);
    virtual void OnHotKey(int id, UINT modifiers, UINT vk);
    // WM_DEVICECHANGE: what to answer the sender.
    virtual LRESULT OnDeviceChange(UINT event, LPARAM data);
    // Every message without a handler above: private messages (WM_USER + n,
    // WM_APP + n), control messages and the rest.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // DefWindowProc for the message being handled, from inside a handler.
    LRESULT Default();

private:
    friend struct WindowAccess;
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = 0;
};

// A brush answering WM_CTLCOLOR* travels in the result.
inline LRESULT BrushResult(const Brush* brush) { return reinterpret_cast<LRESULT>(brush); }
inline const Brush* BrushFromResult(LRESULT r) { return reinterpret_cast<const Brush*>(r); }

// --- handles, tree, text ----------------------------------------------
bool IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);  // the parent of a child, else the owner
enum { GW_OWNER = 4, GW_CHILD = 5, GW_HWNDNEXT = 2 };
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
// The top-level window a child belongs to (itself for a top-level).
HWND GetTopLevel(HWND hwnd);
bool IsChild(HWND parent, HWND hwnd);
DWORD GetWindowStyle(HWND hwnd);
DWORD GetWindowExStyle(HWND hwnd);
std::string GetClassName(HWND hwnd);
bool SetWindowText(HWND hwnd, const char* text);
// Copies at most size - 1 bytes and a terminator; returns the length copied.
int GetWindowText(HWND hwnd, char* buffer, int size);
std::string GetWindowText(HWND hwnd);
int GetWindowTextLength(HWND hwnd);

// --- position, size, z-order, state --------------------------------------
// Window rectangle in screen coordinates.
bool GetWindowRect(HWND hwnd, RECT* rect);
// (0, 0, client width, client height).
bool GetClientRect(HWND hwnd, RECT* rect);
bool ClientToScreen(HWND hwnd, POINT* pt);
bool ScreenToClient(HWND hwnd, POINT* pt);
// x, y are parent client coordinates for a child, screen coordinates else.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint = true);
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool ShowWindow(HWND hwnd, int cmd);
bool IsWindowVisible(HWND hwnd);  // itself and every ancestor shown
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool BringWindowToTop(HWND hwnd);
bool SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();
// The owned pop-up last active (the window itself when none).
HWND GetLastActivePopup(HWND hwnd);
// Centres a top-level window on the screen.
void CenterWindow(HWND hwnd);

// Non-client frame the style implies: dialog frame 3 pixels (a plain
// border 1), client edge 2 more, a caption bar on the headless display.
RECT GetFrameInsets(DWORD style, DWORD exStyle);
// The window size that gives a client area of the rectangle's size.
bool AdjustWindowRectEx(RECT* rect, DWORD style, bool menu, DWORD exStyle);

// --- shapes --------------------------------------------------------------
// The window keeps a copy of the region (window coordinates); only its
// pixels belong to the window: they are drawn and they take the clicks.
// Null removes the shape.
bool SetWindowRgn(HWND hwnd, const Region* region, bool redraw);
bool GetWindowRgn(HWND hwnd, Region* out);

// --- painting ------------------------------------------------------------
// A window DC: it draws at once into the top-level's surface, clipped to
// the window's visible part, and the display presents what changed. Usable
// from another thread while the window's thread is busy. Keep it no longer
// than the drawing at hand: it does not follow later moves of the window.
struct DcRelease {
    std::shared_ptr<void> surface;
    void operator()(Dc* dc) const { delete dc; }
};
using DcPtr = std::unique_ptr<Dc, DcRelease>;
DcPtr GetDC(HWND hwnd);         // client area
DcPtr GetWindowDC(HWND hwnd);   // whole window, frame included
// Brings a client-area DC from GetDC(hwnd) up to date with the window's
// current place and visible part, so that a caller drawing every frame can
// keep one DC instead of making one per frame. False for another window's DC.
bool RefreshDC(HWND hwnd, Dc* dc);
// Shows what the calling thread has drawn into its windows so far, waiting
// until the display has read it when asked. Without the wait, a large
// picture copied into a window in bands, with this between them, reaches
// the screen while the next band is copied; the copier ends with a waiting
// call and draws nothing over a band handed over before it (the loop also
// waits before it sleeps).
void GdiFlush(bool wait = false);
// Messages carrying a DC (WM_ERASEBKGND) pass its address in wParam.
inline Dc* DcFromWParam(WPARAM wParam) { return reinterpret_cast<Dc*>(wParam); }

struct PAINTSTRUCT {
    Dc* hdc = nullptr;
    bool fErase = false;  // true when WM_ERASEBKGND was not handled
    RECT rcPaint;
    DcPtr dc;
};
// Sends WM_ERASEBKGND when the update region asks for it, validates the
// window and gives a DC clipped to what was invalid.
Dc* BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, PAINTSTRUCT* ps);

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool InvalidateRgn(HWND hwnd, const Region* region, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
bool GetUpdateRect(HWND hwnd, RECT* rect, bool erase);
// Paints now when something is invalid (WM_PAINT sent, not queued).
bool UpdateWindow(HWND hwnd);
bool RedrawWindow(HWND hwnd, const RECT* rect, const Region* region, UINT flags);

// --- input state -----------------------------------------------------------
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
// Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the
// one getting it; returns the previous focus. A disabled or hidden window
// does not take the focus (returns 0).
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Window under a screen point: the deepest visible child, skipping disabled
// children (their parent gets the point); pixels cut out of a shaped
// window belong to what is underneath.
HWND WindowFromPoint(POINT screenPt);

// System-wide hot keys: WM_HOTKEY (wParam id, lParam MAKELPARAM(mods, vk))
// is posted to the window whichever program has the focus. False when the
// combination is taken.
bool RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
bool UnregisterHotKey(HWND hwnd, int id);

// --- finding windows -----------------------------------------------------
// A visible-or-hidden top-level window by class name and/or title (null
// matches any). On X11 this finds windows of other processes too; such a
// handle takes PostMessage, ShowWindow, IsIconic, BringWindowToTop and
// SetForegroundWindow.
HWND FindWindow(const char* className, const char* title);

int GetSystemMetrics(int index);

}  // namespace plat
