// Input rules: capture, disabled windows, focus and keys, hot keys, the
// caption drag, shaped windows, cursors and finding windows.
#include <gtest/gtest.h>

#include "platform/test/Driver.h"
#include "platform/window/HoverButton.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/RecordingWindow.h"

using namespace plat;
using plat::testing::HoverButton;
using plat::testing::RecordingWindow;

namespace {

// A 200 x 150 pop-up at (100, 100) with a 50 x 40 child at client (20, 30).
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseHeadlessDisplay(800, 600);
        ASSERT_TRUE(frame.Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 250}, 0, 0));
        ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, RECT{20, 30, 70, 70},
                                 frame.GetSafeHwnd(), 7));
        test::RunUntilIdle();
        frame.Clear();
        child.Clear();
    }

    RecordingWindow frame;
    RecordingWindow child;
};

TEST_F(InputTest, ClicksGoToTheWindowUnderThePointInClientCoordinates) {
    test::Click(POINT{125, 135});  // child client (5, 5)
    auto downs = child.Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 5);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(downs[1].wParam & MK_LBUTTON, 0u);
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 0);
    test::Click(POINT{250, 200}, input::RIGHT);
    EXPECT_EQ(frame.Count(WM_RBUTTONUP), 1);
    EXPECT_EQ(test::ControlCenter(frame.GetSafeHwnd(), 7).x, 145);
}

TEST_F(InputTest, MiddleButtonComesThroughTheSamePath) {
    test::MouseDown(POINT{125, 135}, input::MIDDLE);  // child client (5, 5)
    EXPECT_LT(GetKeyState(VK_MBUTTON), 0);
    EXPECT_EQ(input::ButtonState(), MK_MBUTTON);
    test::MouseUp(POINT{126, 137}, input::MIDDLE);
    EXPECT_EQ(GetKeyState(VK_MBUTTON), 0);
    auto presses = child.Only({WM_MBUTTONDOWN, WM_MBUTTONUP, WM_LBUTTONDOWN, WM_RBUTTONDOWN});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].message, WM_MBUTTONDOWN);
    EXPECT_EQ(presses[1].message, WM_MBUTTONUP);
    EXPECT_EQ(GET_X_LPARAM(presses[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(presses[1].lParam), 7);
    EXPECT_EQ(presses[0].wParam & MK_MBUTTON, MK_MBUTTON);
    EXPECT_EQ(presses[1].wParam & MK_MBUTTON, 0u);
}

TEST_F(InputTest, CaptureTakesTheMouseOutsideAndReportsItsLoss) {
    SetCapture(child.GetSafeHwnd());
    EXPECT_EQ(GetCapture(), child.GetSafeHwnd());
    test::MoveMouse(POINT{400, 400});  // far outside both windows
    auto moves = child.Only({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 400 - 120);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 400 - 130);

    // Another window taking the capture tells the first one.
    SetCapture(frame.GetSafeHwnd());
    auto lost = child.Only({WM_CAPTURECHANGED});
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(HWND(lost[0].lParam), frame.GetSafeHwnd());
    ReleaseCapture();
    EXPECT_EQ(frame.Count(WM_CAPTURECHANGED), 1);
    EXPECT_EQ(GetCapture(), 0u);

    // Hiding or disabling the capture window releases the capture.
    for (int way = 0; way < 2; ++way) {
        child.Clear();
        ShowWindow(child.GetSafeHwnd(), SW_SHOW);
        EnableWindow(child.GetSafeHwnd(), true);
        SetCapture(child.GetSafeHwnd());
        if (way == 0)
            ShowWindow(child.GetSafeHwnd(), SW_HIDE);
        else
            EnableWindow(child.GetSafeHwnd(), false);
        EXPECT_EQ(GetCapture(), 0u) << way;
        EXPECT_EQ(child.Count(WM_CAPTURECHANGED), 1) << way;
    }
}

// The window got `message` once, at the client point `at`.
void ExpectOnceAt(const RecordingWindow& w, UINT message, POINT at) {
    auto got = w.Only({message});
    ASSERT_EQ(got.size(), 1u) << "message 0x" << std::hex << message;
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), at.x);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), at.y);
}

// Two hover buttons side by side in the frame: a at screen (180, 110) and b
// at (220, 110), each 40 x 30.
class HoverInputTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_TRUE(a.Create(nullptr, "a", WS_CHILD | WS_VISIBLE, RECT{80, 10, 120, 40}, frame.GetSafeHwnd(), 1));
        ASSERT_TRUE(b.Create(nullptr, "b", WS_CHILD | WS_VISIBLE, RECT{120, 10, 160, 40}, frame.GetSafeHwnd(), 2));
        test::MoveMouse(POINT{200, 125});
        ASSERT_EQ(GetCapture(), a.GetSafeHwnd());
        a.Clear();
        b.Clear();
    }

    HoverButton a;
    HoverButton b;
};

TEST_F(HoverInputTest, AClickGoesWhereTheCaptureIsWhenTheLoopTakesIt) {
    // The move onto b and the click arrive together, before the loop runs:
    // a lets go of the capture on the move, so the press is b's.
    input::MouseMove(POINT{240, 125});
    input::MouseButton(POINT{240, 125}, input::LEFT, true);
    input::MouseButton(POINT{240, 125}, input::LEFT, false);
    test::RunUntilIdle();
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(a.clicks, 0);
    EXPECT_EQ(a.Count(WM_LBUTTONDOWN), 0);
    ExpectOnceAt(b, WM_LBUTTONDOWN, POINT{20, 15});
    EXPECT_FALSE(a.hover);
}

TEST_F(HoverInputTest, ReleasingTheCaptureMovesTheMouseOnceOverWhatIsUnderIt) {
    // The one real move goes to a, which lets go; b shows its hover without
    // another motion of the pointer.
    test::MoveMouse(POINT{235, 120});
    EXPECT_EQ(a.Count(WM_MOUSEMOVE), 1);
    ExpectOnceAt(b, WM_MOUSEMOVE, POINT{15, 10});
    EXPECT_TRUE(b.hover);
    EXPECT_EQ(GetCapture(), b.GetSafeHwnd());

    // A capture lost to hiding its window does the same for the frame.
    frame.Clear();
    ShowWindow(b.GetSafeHwnd(), SW_HIDE);
    EXPECT_EQ(GetCapture(), 0u);
    test::RunUntilIdle();
    ExpectOnceAt(frame, WM_MOUSEMOVE, POINT{135, 20});
}

TEST_F(InputTest, AReleaseGoesToWhatIsUnderThePointWhenTheLoopTakesIt) {
    // The press moves the child away; the release, already queued, is the
    // frame's.
    child.handler = [this](UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_LBUTTONDOWN) MoveWindow(child.GetSafeHwnd(), 120, 30, 50, 40);
        return false;
    };
    input::MouseButton(POINT{125, 135}, input::LEFT, true);
    input::MouseButton(POINT{125, 135}, input::LEFT, false);
    test::RunUntilIdle();
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(child.Count(WM_LBUTTONUP), 0);
    ExpectOnceAt(frame, WM_LBUTTONUP, POINT{25, 35});
}

TEST_F(InputTest, DisabledWindowsGetNoInput) {
    EnableWindow(child.GetSafeHwnd(), false);
    EXPECT_EQ(child.Count(WM_ENABLE), 1);
    // A disabled child leaves the click to its parent.
    test::Click(POINT{125, 135});
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 1);
    // It cannot take the focus, so keys do not reach it.
    EXPECT_EQ(SetFocus(child.GetSafeHwnd()), 0u);
    EXPECT_NE(GetFocus(), child.GetSafeHwnd());

    // A disabled top-level window (the owner of a modal box) gets nothing.
    EnableWindow(frame.GetSafeHwnd(), false);
    frame.Clear();
    test::Click(POINT{250, 200});
    test::MoveMouse(POINT{260, 210});
    test::PressKey('A');
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(frame.Count(WM_MOUSEMOVE), 0);
    EXPECT_EQ(frame.Count(WM_KEYDOWN), 0);

    EnableWindow(frame.GetSafeHwnd(), true);
    test::Click(POINT{250, 200});
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(InputTest, KeysGoToTheFocusWithCharactersAndFocusMessages) {
    SetFocus(child.GetSafeHwnd());
    EXPECT_EQ(child.Count(WM_SETFOCUS), 1);
    test::PressKey('B');
    test::PressKey('B', MOD_SHIFT);
    test::PressKey(VK_LEFT);
    auto keys = child.Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys[0].wParam, WPARAM('B'));
    EXPECT_EQ(keys[1].message, WM_CHAR);
    EXPECT_EQ(keys[1].wParam, WPARAM('b'));
    EXPECT_EQ(keys[4].wParam, WPARAM('B'));
    EXPECT_EQ(keys[6].wParam, WPARAM(VK_LEFT));  // no character for an arrow
    EXPECT_EQ(keys[7].message, WM_KEYUP);
    SetFocus(frame.GetSafeHwnd());
    EXPECT_EQ(child.Count(WM_KILLFOCUS), 1);

    // Ctrl+A: the key, a control character, and the state readable meanwhile.
    short ctrlSeen = 0;
    frame.handler = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_KEYDOWN) ctrlSeen = GetKeyState(VK_CONTROL);
        return false;
    };
    frame.Clear();
    input::Key('A', true, MOD_CONTROL);
    test::RunUntilIdle();
    EXPECT_NE(ctrlSeen & 0x8000, 0);
    EXPECT_NE(GetKeyState('A') & 0x8000, 0);
    input::Key('A', false, 0);
    test::RunUntilIdle();
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    auto chars = frame.Only({WM_CHAR});
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, 1u);
}

TEST_F(InputTest, HotKeysReachTheirWindowWhateverHasTheFocus) {
    ASSERT_TRUE(RegisterHotKey(frame.GetSafeHwnd(), 1, 0, VK_F2));
    EXPECT_FALSE(RegisterHotKey(child.GetSafeHwnd(), 9, 0, VK_F2));  // taken
    SetFocus(child.GetSafeHwnd());
    test::PressKey(VK_F2);
    auto hot = frame.Only({WM_HOTKEY});
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(hot[0].wParam, 1u);
    EXPECT_EQ(HIWORD(uintptr_t(hot[0].lParam)), VK_F2);
    EXPECT_EQ(child.Count(WM_KEYDOWN), 0);

    EXPECT_TRUE(UnregisterHotKey(frame.GetSafeHwnd(), 1));
    test::PressKey(VK_F2);
    EXPECT_EQ(frame.Count(WM_HOTKEY), 1);
    EXPECT_EQ(child.Count(WM_KEYDOWN), 1);
}

// The main window's habit: a press in its title area posts a caption drag.
TEST_F(InputTest, CaptionDragMovesTheWindowAndTakesTheButtonUp) {
    frame.handler = [&](UINT m, WPARAM, LPARAM lp, LRESULT*) {
        if (m == WM_LBUTTONDOWN && GET_Y_LPARAM(lp) < 20) {
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ClientToScreen(frame.GetSafeHwnd(), &p);
            PostMessage(frame.GetSafeHwnd(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(WORD(p.x), WORD(p.y)));
        }
        return false;
    };
    test::Drag(POINT{200, 105}, POINT{260, 145}, 3);
    RECT r;
    GetWindowRect(frame.GetSafeHwnd(), &r);
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(r.Width(), 200);
    EXPECT_EQ(frame.Count(WM_LBUTTONUP), 0);  // the move loop took it
    EXPECT_EQ(GetCapture(), 0u);
    // A click that is over before the drag message arrives drags nothing.
    input::MouseButton(POINT{200, 145}, input::LEFT, true);
    input::MouseButton(POINT{200, 145}, input::LEFT, false);
    test::RunUntilIdle();
    test::MoveMouse(POINT{300, 300});
    GetWindowRect(frame.GetSafeHwnd(), &r);
    EXPECT_EQ(r.left, 160);
}

TEST_F(InputTest, ShapedWindowTakesClicksOnlyOnItsPixels) {
    RecordingWindow popup;
    popup.handler = [](UINT m, WPARAM wp, LPARAM, LRESULT* r) {
        if (m != WM_ERASEBKGND) return false;
        DcFromWParam(wp)->FillSolidRect(RECT{0, 0, 40, 40}, RGB(255, 0, 0));
        *r = 1;
        return true;
    };
    // Owned by the frame, as the about window is by the main window: it
    // stays above the frame when a click activates the frame.
    ASSERT_TRUE(popup.Create(nullptr, "shape", WS_POPUP | WS_VISIBLE, RECT{150, 150, 190, 190},
                             frame.GetSafeHwnd(), 0));
    Region shape(0, 0, 20, 40);  // left half only
    SetWindowRgn(popup.GetSafeHwnd(), &shape, true);
    test::RunUntilIdle();
    test::Click(POINT{160, 160});
    EXPECT_EQ(popup.Count(WM_LBUTTONDOWN), 1);
    test::Click(POINT{180, 160});  // cut out: the frame underneath gets it
    EXPECT_EQ(popup.Count(WM_LBUTTONDOWN), 1);
    auto f = frame.Only({WM_LBUTTONDOWN});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(f[0].lParam), 80);
    // The screen shows the frame through the cut-out too.
    EXPECT_EQ(test::ScreenPixel(160, 160), RGB(255, 0, 0));
    EXPECT_EQ(test::ScreenPixel(180, 160), test::ScreenPixel(295, 245));
    EXPECT_NE(test::ScreenPixel(180, 160), RGB(255, 0, 0));

    // Hiding the active pop-up hands the keyboard back to its owner.
    test::Click(POINT{160, 160});
    EXPECT_EQ(GetActiveWindow(), popup.GetSafeHwnd());
    ShowWindow(popup.GetSafeHwnd(), SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), frame.GetSafeHwnd());
    frame.Clear();
    test::PressKey('K');
    EXPECT_EQ(frame.Count(WM_KEYDOWN), 1);
}

TEST_F(InputTest, CursorComesFromTheClassOrTheWindow) {
    RecordingWindow hand;
    hand.handler = [](UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_SETCURSOR) return false;
        SetCursor(LoadCursor(IDC_HAND));
        *r = 1;
        return true;
    };
    ASSERT_TRUE(hand.Create(nullptr, "hand", WS_POPUP | WS_VISIBLE, RECT{400, 400, 450, 450}, 0, 0));
    test::MoveMouse(POINT{410, 410});
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_HAND));
    test::MoveMouse(POINT{250, 200});
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
    EXPECT_EQ(LoadCursor(12345), 0u);
}

TEST_F(InputTest, FindWindowByClassOrTitle) {
    WNDCLASS wc;
    wc.className = "KV718App Class";
    ASSERT_TRUE(RegisterClass(wc));
    EXPECT_FALSE(RegisterClass(wc));
    RecordingWindow app;
    ASSERT_TRUE(app.Create("KV718App Class", "Zephyrix", WS_POPUP, RECT{0, 0, 10, 10}, 0, 0));
    EXPECT_EQ(FindWindow("KV718App Class", nullptr), app.GetSafeHwnd());
    EXPECT_EQ(FindWindow(nullptr, "Zephyrix"), app.GetSafeHwnd());
    EXPECT_EQ(FindWindow(nullptr, "frame"), frame.GetSafeHwnd());
    EXPECT_EQ(FindWindow(nullptr, "child"), 0u);  // only top-level windows
    EXPECT_EQ(FindWindow("Other", nullptr), 0u);
    EXPECT_FALSE(app.Create("No Such Class", "x", WS_POPUP, RECT{}, 0, 0));
    app.DestroyWindow();
    EXPECT_EQ(FindWindow("KV718App Class", nullptr), 0u);
    UnregisterClass("KV718App Class");
}

}  // namespace
