// Static controls with the parent's colours and icons, and tool tips that
// ask the owner for the text of the control under the pointer.
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/controls/ToolTip.h"
#include "platform/test/TestSeam.h"

namespace plat::testing {
namespace {

using StaticTest = ControlTest;

// (139, 18) is near the right end of the 140 by 20 static, past the text, so it shows only the
// background. That is the system button face at first, then, with host.colorStatics set, the
// colour the test expects from the host. Red text pixels are then counted in the top-left 80 by 20
// area.
TEST_F(StaticTest, ParentColoursAndFontPaintTheStatic) {
    auto* s = new Static;
    ASSERT_TRUE(s->Create(SS_LEFT | WS_VISIBLE, RECT{10, 10, 150, 30}, host.GetSafeHwnd(), 20, "Label text"));
    s->SetAutoDelete(true);
    test::RunUntilIdle();
    EXPECT_EQ(test::WindowPixel(s->GetSafeHwnd(), 139, 18), GetSysColor(COLOR_BTNFACE));
    host.colorStatics = true;
    // Erase is true so the background is repainted with the new colours.
    InvalidateRect(s->GetSafeHwnd(), nullptr, true);
    test::RunUntilIdle();
    EXPECT_EQ(test::WindowPixel(s->GetSafeHwnd(), 139, 18), RGB(223, 230, 242));
    int red = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            if (test::WindowPixel(s->GetSafeHwnd(), x, y) == RGB(200, 0, 0)) ++red;
    EXPECT_GT(red, 10);
}

TEST_F(StaticTest, IconStaticTakesTheIconSizeAndDrawsIt) {
    auto* s = new Static;
    ASSERT_TRUE(s->Create(SS_ICON | WS_VISIBLE, RECT{10, 10, 30, 30}, host.GetSafeHwnd(), 1030));
    s->SetAutoDelete(true);
    SendMessage(s->GetSafeHwnd(), STM_SETICON, WPARAM(LoadIcon(IDI_QUESTION)), 0);
    test::RunUntilIdle();
    RECT r;
    GetClientRect(s->GetSafeHwnd(), &r);
    // Created 20 by 20, yet after STM_SETICON the client area is expected to be ICON_SIZE on each
    // side.
    EXPECT_EQ(r.Width(), ICON_SIZE);
    EXPECT_EQ(r.Height(), ICON_SIZE);
    EXPECT_EQ(test::WindowPixel(s->GetSafeHwnd(), 8, 16), RGB(40, 96, 200));
    EXPECT_EQ(SendMessage(s->GetSafeHwnd(), STM_GETICON, 0, 0), LRESULT(LoadIcon(IDI_QUESTION)));
    // An id with no icon loads as a null handle.
    EXPECT_EQ(LoadIcon(12345), HICON(0));
}

TEST_F(StaticTest, ToolTipShowsTheOwnersTextAfterTheHoverDelay) {
    for (int id : {111, 112}) {
        auto* b = new Button;
        // Button 111 sits at y 10..40 and 112 at y 50..80; only 111 gets a tip text.
        ASSERT_TRUE(b->Create(WS_VISIBLE, RECT{10, 10 + (id - 111) * 40, 110, 40 + (id - 111) * 40},
                              host.GetSafeHwnd(), UINT(id), "B"));
        b->SetAutoDelete(true);
    }
    host.tips[111] = "Image Resolution";
    ASSERT_TRUE(EnableToolTips(host.GetSafeHwnd()));
    const DWORD start = GetTickCount();
    test::MoveMouse(test::ControlCenter(host.GetSafeHwnd(), 111));
    test::RunFor(TOOLTIP_DELAY_MS / 2);
    // Only meaningful when the machine did not stall past the delay.
    if (GetTickCount() - start < TOOLTIP_DELAY_MS) {
        EXPECT_EQ(test::ShownToolTip(), "");
    }
    test::RunFor(TOOLTIP_DELAY_MS + 200);
    EXPECT_EQ(test::ShownToolTip(), "Image Resolution");
    EXPECT_TRUE(IsWindowVisible(test::ToolTipWindow()));
    // On screen, above the window it explains.
    RECT tip;
    GetWindowRect(test::ToolTipWindow(), &tip);
    // The pixel 2 in from the tip's bottom-right corner, read from the screen, has the info
    // background colour.
    EXPECT_EQ(test::ScreenPixel(tip.right - 2, tip.bottom - 2), GetSysColor(COLOR_INFOBK));
    // Asked once per stay on the control.
    EXPECT_EQ(host.tipRequests, std::vector<int>{111});

    // A control without a text shows nothing; leaving hides the tip.
    test::MoveMouse(test::ControlCenter(host.GetSafeHwnd(), 112));
    // On 112 the owner is asked, has no text, and the tip is hidden.
    test::RunFor(TOOLTIP_DELAY_MS + 300);
    EXPECT_EQ(test::ShownToolTip(), "");
    EXPECT_FALSE(IsWindowVisible(test::ToolTipWindow()));
    EXPECT_EQ(host.tipRequests.back(), 112);

    // A press hides it and it does not come back while the button is down.
    test::MoveMouse(test::ControlCenter(host.GetSafeHwnd(), 111));
    test::RunFor(TOOLTIP_DELAY_MS + 300);
    EXPECT_EQ(test::ShownToolTip(), "Image Resolution");
    test::MouseDown(test::ControlCenter(host.GetSafeHwnd(), 111));
    // 300 ms with the button still down: the tip stays hidden.
    test::RunFor(300);
    EXPECT_EQ(test::ShownToolTip(), "");
    test::MouseUp(test::ControlCenter(host.GetSafeHwnd(), 111));
    EnableToolTips(host.GetSafeHwnd(), false);
}

TEST_F(StaticTest, APanelsToolTipTextComesFromTheWindowAboveIt) {
    Window panel;
    // The panel, id 139, is a child of the host and the button a child of the panel; the text is
    // in host.tips and host.tipRequests records the ask, so the request goes past the panel to the
    // host.
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, host.GetSafeHwnd(), 139));
    Button b;
    ASSERT_TRUE(b.Create(WS_VISIBLE, RECT{10, 10, 110, 40}, panel.GetSafeHwnd(), 135, "H"));
    host.tips[135] = "Horizontal Flip";
    ASSERT_TRUE(EnableToolTips(panel.GetSafeHwnd()));
    test::MoveMouse(test::ControlCenter(panel.GetSafeHwnd(), 135));
    test::RunFor(TOOLTIP_DELAY_MS + 300);
    EXPECT_EQ(test::ShownToolTip(), "Horizontal Flip");
    EXPECT_EQ(host.tipRequests, std::vector<int>{135});
    EnableToolTips(panel.GetSafeHwnd(), false);
    test::RunFor(300);
    EXPECT_EQ(test::ShownToolTip(), "");
}

TEST_F(StaticTest, EnabledToolTipsLeaveAnIdleLoopAsleep) {
    auto* b = new Button;
    ASSERT_TRUE(b->Create(WS_VISIBLE, RECT{10, 10, 110, 40}, host.GetSafeHwnd(), 111, "B"));
    b->SetAutoDelete(true);
    host.tips[111] = "Image Resolution";
    ASSERT_TRUE(EnableToolTips(host.GetSafeHwnd()));
    test::MoveMouse(test::ControlCenter(host.GetSafeHwnd(), 111));
    test::RunFor(TOOLTIP_DELAY_MS + 200);
    EXPECT_EQ(test::ShownToolTip(), "Image Resolution");
    // Off the control the tip goes, and nothing is left to time.
    test::MoveMouse(At(300, 250));
    EXPECT_EQ(test::ShownToolTip(), "");
    // An id for a thread timer with no window, so its WM_TIMER arrives with hwnd 0 after 400 ms.
    constexpr uintptr_t WAKE = 0x7FFF0001;
    SetTimer(0, WAKE, 400);
    int others = 0;
    MSG msg;
    // Every message before that timer is counted; a tool tip timer left running, or any other
    // wake-up, makes the count non-zero.
    while (GetMessage(&msg) && !(msg.message == WM_TIMER && msg.hwnd == 0 && msg.wParam == WAKE)) {
        ++others;
        DispatchMessage(&msg);
    }
    KillTimer(0, WAKE);
    EXPECT_EQ(others, 0) << "the loop woke for something else while idle";
    EnableToolTips(host.GetSafeHwnd(), false);
}

}  // namespace
}  // namespace plat::testing
