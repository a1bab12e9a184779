// A small program built the way the application builds its main window, on
// the typed handlers: a borderless frame with a dialog frame (client 885 x
// 595) whose title strip drags it, standard push buttons that notify by
// WM_COMMAND, a thumb that follows the mouse while captured, a disabled
// button, a preview area drawn through a window DC, and an owned pop-up
// shaped as a ring (its hole passes clicks to the frame, a click on it hides
// it). It records what it received. The integration and X11 tests drive it;
// the platform demo shows it.
#pragma once

#include <memory>
#include <vector>

#include "platform/controls/Button.h"
#include "platform/controls/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

namespace sample {

using namespace plat;

constexpr int CLIENT_W = 885;
constexpr int CLIENT_H = 595;
constexpr int TITLE_H = 43;
constexpr RECT PREVIEW{8, 47, 648, 527};
constexpr COLORREF FRAME_BK = RGB(200, 200, 210);
constexpr COLORREF TITLE_BK = RGB(30, 60, 110);
constexpr COLORREF THUMB = RGB(220, 40, 40);
constexpr COLORREF TRACK = RGB(90, 90, 90);
constexpr COLORREF RING = RGB(40, 160, 60);
constexpr int ID_CAPTURE = 112;
constexpr int ID_ABOUT = 154;
constexpr int ID_DISABLED = 169;
constexpr int ID_SLIDER = 132;
constexpr int ID_ASK = 139;
constexpr UINT UM_SLIDER_CHANGED = WM_USER + 14;

// A 100-pixel track with a 10-pixel thumb that follows a captured drag.
class Thumb : public Window {
public:
    int pos = 0;

protected:
    bool OnEraseBkgnd(Dc& dc) override;
    void OnLButtonDown(POINT pt, UINT flags) override;
    void OnMouseMove(POINT pt, UINT flags) override;
    void OnLButtonUp(POINT pt, UINT flags) override;

private:
    bool m_drag = false;
    int m_grab = 0;
};

class Ring : public Window {
public:
    static constexpr int SIZE = 120;
    static constexpr int HOLE = 30;  // radius of the hole
    bool Create(HWND owner, int x, int y);

protected:
    bool OnEraseBkgnd(Dc& dc) override;
    bool OnSetCursor(HWND window, int hitTest, UINT mouseMessage) override;
    void OnLButtonUp(POINT pt, UINT flags) override;
};

class Frame : public Window {
public:
    // Registers the window class (once) and shows the frame centred.
    bool Create(const char* className = "Sample Frame", const char* title = "Sample");

    // Screen point of a client point.
    POINT Screen(int x, int y) const;

    std::vector<int> commands;
    std::vector<int> sliderPositions;
    std::vector<POINT> clicks;  // left presses on the frame itself, client
    int answer = 0;
    Button capture;
    Button about;
    Button disabled;
    Button ask;
    Thumb slider;
    Ring ring;

protected:
    bool OnEraseBkgnd(Dc& dc) override;
    void OnLButtonDown(POINT pt, UINT flags) override;
    void OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace sample
