/*
 * Implements the sample frame and its children on the typed handlers. Frame::Create registers the
 * class if needed, sizes the window so that its client area is CLIENT_W by CLIENT_H, and creates
 * the buttons, the thumb and the ring pop-up before showing itself. The frame's handlers record
 * what they receive in public vectors: commands, clicks, and the slider positions that the thumb
 * posts as UM_SLIDER_CHANGED with its position in lParam.
 */
#include "support/SampleApp.h"

#include <algorithm>

namespace sample {

bool Thumb::OnEraseBkgnd(Dc& dc) {
    dc.FillSolidRect(RECT{0, 0, 110, 20}, TRACK);
    dc.FillSolidRect(RECT{pos, 0, pos + 10, 20}, THUMB);
    return true;
}

void Thumb::OnLButtonDown(POINT pt, UINT) {
    // Only a press on the 10-pixel thumb starts a drag, and m_grab keeps the offset: a thumb at
    // pos 40 pressed at x 43 gives -3, so the thumb does not jump under the cursor.
    if (pt.x < pos || pt.x >= pos + 10) return;
    m_drag = true;
    m_grab = pos - pt.x;
    SetCapture(GetSafeHwnd());
}

void Thumb::OnMouseMove(POINT pt, UINT) {
    if (!m_drag) return;
    HWND h = GetSafeHwnd();
    // Continuing that example, the mouse at x 80 puts the thumb at 77, and the clamp to 0..100
    // keeps the thumb on the 110-pixel track.
    pos = std::clamp(pt.x + m_grab, 0, 100);
    InvalidateRect(h, nullptr, true);
    // Posted rather than sent, so the frame records the position from its queue; the control ID
    // goes in wParam.
    PostMessage(GetParent(h), UM_SLIDER_CHANGED, WPARAM(GetDlgCtrlID(h)), LPARAM(pos));
}

void Thumb::OnLButtonUp(POINT, UINT) {
    if (!m_drag) return;
    m_drag = false;
    ReleaseCapture();
}

bool Ring::Create(HWND owner, int x, int y) {
    if (!CreateEx(0, nullptr, "About", WS_POPUP, x, y, SIZE, SIZE, owner, 183)) return false;
    Region shape = Region::Ring(SIZE, HOLE);
    return SetWindowRgn(GetSafeHwnd(), &shape, true);
}

bool Ring::OnEraseBkgnd(Dc& dc) {
    dc.FillSolidRect(RECT{0, 0, SIZE, SIZE}, RING);
    return true;
}

bool Ring::OnSetCursor(HWND, int, UINT) {
    SetCursor(LoadCursor(IDC_HAND));
    return true;
}

void Ring::OnLButtonUp(POINT, UINT) { ShowWindow(GetSafeHwnd(), SW_HIDE); }

bool Frame::Create(const char* className, const char* title) {
    WNDCLASS wc;
    wc.className = className;
    wc.cursor = LoadCursor(IDC_ARROW);
    wc.background = COLOR_BTNFACE + 1;
    WNDCLASS existing;
    // Registers only when no class of that name exists yet, so a second frame reuses it.
    if (!GetClassInfo(wc.className, &existing) && !RegisterClass(wc)) return false;
    RECT r{0, 0, CLIENT_W, CLIENT_H};
    const DWORD style = WS_POPUP | WS_DLGFRAME | WS_SYSMENU;
    // Grows r from the wanted client size to the outer window size for this style.
    AdjustWindowRectEx(&r, style, false, 0);
    if (!CreateEx(0, className, title, style, 0, 0, r.Width(), r.Height(), 0, 0)) return false;
    CenterWindow(GetSafeHwnd());
    HWND h = GetSafeHwnd();
    capture.Create(WS_VISIBLE, RECT{670, 60, 870, 94}, h, ID_CAPTURE, "Capture");
    about.Create(WS_VISIBLE, RECT{670, 104, 870, 138}, h, ID_ABOUT, "About");
    disabled.Create(WS_VISIBLE | WS_DISABLED, RECT{670, 148, 870, 182}, h, ID_DISABLED, "Disabled");
    ask.Create(WS_VISIBLE, RECT{670, 192, 870, 226}, h, ID_ASK, "Ask");
    slider.Create(nullptr, "Slider", WS_CHILD | WS_VISIBLE, RECT{670, 250, 780, 270}, h, ID_SLIDER);
    RECT fr;
    GetWindowRect(h, &fr);
    // Placed from the frame's outer rectangle, 300 right and 200 down from its top-left corner.
    ring.Create(h, fr.left + 300, fr.top + 200);
    ShowWindow(h, SW_SHOW);
    return true;
}

POINT Frame::Screen(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(GetSafeHwnd(), &p);
    return p;
}

bool Frame::OnEraseBkgnd(Dc& dc) {
    dc.FillSolidRect(RECT{0, 0, CLIENT_W, CLIENT_H}, FRAME_BK);
    dc.FillSolidRect(RECT{0, 0, CLIENT_W, TITLE_H}, TITLE_BK);
    return true;
}

void Frame::OnLButtonDown(POINT p, UINT) {
    HWND h = GetSafeHwnd();
    clicks.push_back(p);
    if (p.y < TITLE_H) {
        ClientToScreen(h, &p);
        // A press in the title strip is reposted as a caption press in screen coordinates, so the
        // default handling drags the frame.
        PostMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(WORD(p.x), WORD(p.y)));
    } else if (RECT(PREVIEW).Contains(p)) {
        // A mark where the user clicked, drawn at once as the preview is.
        DcPtr dc = GetDC(h);
        dc->FillSolidRect(RECT{p.x - 2, p.y - 2, p.x + 3, p.y + 3}, RGB(255, 255, 0));
    }
}

void Frame::OnCommand(UINT id, UINT, HWND) {
    HWND h = GetSafeHwnd();
    commands.push_back(int(id));
    // About toggles the ring; SW_SHOWNA shows it without activating it.
    if (id == ID_ABOUT) ShowWindow(ring.GetSafeHwnd(), IsWindowVisible(ring.GetSafeHwnd()) ? SW_HIDE : SW_SHOWNA);
    // The modal box returns the button pressed, which tests read from answer.
    if (id == ID_ASK) answer = MessageBox(h, "Record a video?", "Sample", MB_YESNO | MB_ICONQUESTION);
}

LRESULT Frame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_SLIDER_CHANGED) {
        sliderPositions.push_back(int(lParam));
        return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

}  // namespace sample
