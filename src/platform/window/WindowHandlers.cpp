// The handler layer: Window::WindowProc decodes each message and calls its
// typed handler; every handler's default hands the message it came from to
// DefWindowProc.
#include "platform/window/Window.h"

namespace plat {

namespace {

// A copy of the message being dispatched, so Default can pass it on to DefWindowProc without the
// handler handing its arguments back.
struct Handling {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The message whose handler runs on this thread (innermost first): sent
// messages nest, and a handler may delete its window, so this is kept on
// the stack of WindowProc rather than in the object.
thread_local const Handling* t_handling = nullptr;

// Coordinates are signed, so points left of or above the client area come out negative.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Saves the outer message and puts this one in its place for the duration of Dispatch. A
    // message sent from inside a handler then gets its own Default target, and the outer handler's
    // Default sees its own message again once the inner one returns.
    const Handling here{message, wParam, lParam};
    const Handling* outer = t_handling;
    t_handling = &here;
    LRESULT result = Dispatch(message, wParam, lParam);
    t_handling = outer;
    return result;
}

LRESULT Window::Default() {
    // Returns 0 when called outside any WindowProc on this thread.
    if (!t_handling) return 0;
    return DefWindowProc(t_handling->message, t_handling->wParam, t_handling->lParam);
}

// Each case unpacks wParam and lParam into the handler's typed arguments and turns its result back
// into an LRESULT. Messages not listed go to OnMessage.
LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Without a CREATESTRUCT, OnCreate is skipped. Otherwise a false from OnCreate is returned
        // as -1.
        if (!lParam) return DefWindowProc(message, wParam, lParam);
        return OnCreate(*reinterpret_cast<const CREATESTRUCT*>(lParam)) ? 0 : -1;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: {
        // The handle is read before OnPaint, so EndPaint does not touch the object after the
        // handler. EndPaint runs even when BeginPaint gave no DC.
        HWND self = m_hwnd;
        PAINTSTRUCT ps;
        if (Dc* dc = BeginPaint(self, &ps)) OnPaint(*dc);
        EndPaint(self, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // Without a DC for wParam, the default handling runs in place of OnEraseBkgnd.
        Dc* dc = DcFromWParam(wParam);
        if (!dc) return DefWindowProc(message, wParam, lParam);
        return OnEraseBkgnd(*dc) ? 1 : 0;
    }
    // LOWORD and HIWORD are unsigned, so each side of the size is taken as 0 to 65535.
    case WM_SIZE: OnSize(UINT(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam))); return 0;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_TIMER: OnTimer(uintptr_t(wParam)); return 0;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam), HWND(lParam)); return 0;
    case WM_NOTIFY: return OnNotify(int(wParam), reinterpret_cast<NMHDR*>(lParam));
    case WM_LBUTTONDOWN: OnLButtonDown(PointOf(lParam), UINT(wParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(PointOf(lParam), UINT(wParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(PointOf(lParam), UINT(wParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(PointOf(lParam), UINT(wParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(PointOf(lParam), UINT(wParam)); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(PointOf(lParam), UINT(wParam)); return 0;
    case WM_MBUTTONUP: OnMButtonUp(PointOf(lParam), UINT(wParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(PointOf(lParam), UINT(wParam)); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(HWND(lParam)); return 0;
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), UINT(lParam)); return 0;
    case WM_KEYUP: OnKeyUp(UINT(wParam), UINT(lParam)); return 0;
    case WM_SYSKEYDOWN: OnSysKeyDown(UINT(wParam), UINT(lParam)); return 0;
    case WM_CHAR: OnChar(UINT(wParam), UINT(lParam)); return 0;
    case WM_SETFOCUS: OnSetFocus(HWND(wParam)); return 0;
    case WM_KILLFOCUS: OnKillFocus(HWND(wParam)); return 0;
    case WM_ENABLE: OnEnable(wParam != 0); return 0;
    case WM_ACTIVATE: OnActivate(LOWORD(wParam), HWND(lParam)); return 0;
    case WM_SETCURSOR:
        // The hit-test code passes through int16_t, so negative hit-test codes keep their sign.
        return OnSetCursor(HWND(wParam), int(int16_t(LOWORD(uintptr_t(lParam)))), HIWORD(uintptr_t(lParam))) ? 1 : 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    // All five colour messages share OnCtlColor, which gets the message to tell them apart.
    // BrushResult packs the brush pointer back into an LRESULT.
    case WM_CTLCOLORSTATIC: {
        Dc* dc = DcFromWParam(wParam);
        if (!dc) return DefWindowProc(message, wParam, lParam);
        return BrushResult(OnCtlColor(*dc, HWND(lParam), message));
    }
    case WM_CLOSE: OnClose(); return 0;
    case WM_SYSCOMMAND: OnSysCommand(UINT(wParam), lParam); return 0;
    case WM_HOTKEY: OnHotKey(int(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam))); return 0;
    case WM_DEVICECHANGE: return OnDeviceChange(UINT(wParam), lParam);
    default: return OnMessage(message, wParam, lParam);
    }
}

// The default handlers pass the current message on through Default and translate its result.
// OnCreate fails only on -1; OnEraseBkgnd and OnSetCursor report any nonzero result as true.
bool Window::OnCreate(const CREATESTRUCT&) { return Default() != -1; }
void Window::OnDestroy() { Default(); }
// OnPaint alone has no default, since Dispatch itself brackets it with BeginPaint and EndPaint.
void Window::OnPaint(Dc&) {}
bool Window::OnEraseBkgnd(Dc&) { return Default() != 0; }
void Window::OnSize(UINT, int, int) { Default(); }
void Window::OnMove(int, int) { Default(); }
void Window::OnTimer(uintptr_t) { Default(); }
void Window::OnCommand(UINT, UINT, HWND) { Default(); }
LRESULT Window::OnNotify(int, NMHDR*) { return Default(); }
void Window::OnLButtonDown(POINT, UINT) { Default(); }
void Window::OnLButtonUp(POINT, UINT) { Default(); }
void Window::OnLButtonDblClk(POINT, UINT) { Default(); }
void Window::OnRButtonDown(POINT, UINT) { Default(); }
void Window::OnRButtonUp(POINT, UINT) { Default(); }
void Window::OnMButtonDown(POINT, UINT) { Default(); }
void Window::OnMButtonUp(POINT, UINT) { Default(); }
void Window::OnMouseMove(POINT, UINT) { Default(); }
void Window::OnCaptureChanged(HWND) { Default(); }
void Window::OnKeyDown(UINT, UINT) { Default(); }
void Window::OnKeyUp(UINT, UINT) { Default(); }
void Window::OnSysKeyDown(UINT, UINT) { Default(); }
void Window::OnChar(UINT, UINT) { Default(); }
void Window::OnSetFocus(HWND) { Default(); }
void Window::OnKillFocus(HWND) { Default(); }
void Window::OnEnable(bool) { Default(); }
void Window::OnActivate(UINT, HWND) { Default(); }
bool Window::OnSetCursor(HWND, int, UINT) { return Default() != 0; }
// BrushFromResult turns DefWindowProc's result back into a brush pointer, so the default brush
// takes the same path back through BrushResult.
const Brush* Window::OnCtlColor(Dc&, HWND, UINT) { return BrushFromResult(Default()); }
void Window::OnClose() { Default(); }
void Window::OnSysCommand(UINT, LPARAM) { Default(); }
void Window::OnHotKey(int, UINT, UINT) { Default(); }
LRESULT Window::OnDeviceChange(UINT, LPARAM) { return Default(); }
LRESULT Window::OnMessage(UINT, WPARAM, LPARAM) { return Default(); }

}  // namespace plat
