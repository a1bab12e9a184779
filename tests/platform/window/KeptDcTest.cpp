// A window DC kept for drawing every frame: bringing it up to date costs
// nothing while nothing moved, and follows the window when it does. Every
// allocation of this test program is counted while a test asks for it.
#include <gtest/gtest.h>

#include "platform/test/Driver.h"
#include "platform/window/Window.h"
#include "support/CountingNew.h"

namespace {

using namespace plat;

TEST(KeptDcTest, RefreshIsFreeUntilTheWindowMovesThenFollowsIt) {
    test::UseHeadlessDisplay(800, 600);
    Window frame;
    Window preview;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, 0, 0));
    ASSERT_TRUE(preview.CreateEx(0, nullptr, "preview", WS_CHILD | WS_VISIBLE, 20, 30, 100, 80,
                                 frame.GetSafeHwnd(), 1));
    test::RunUntilIdle();
    DcPtr dc = GetDC(preview.GetSafeHwnd());
    ASSERT_TRUE(dc);
    ASSERT_TRUE(RefreshDC(preview.GetSafeHwnd(), dc.get()));

    g_allocations = 0;
    g_counting = true;
    bool refreshed = true;
    for (int frameNo = 0; frameNo < 100; ++frameNo) refreshed = RefreshDC(preview.GetSafeHwnd(), dc.get()) && refreshed;
    g_counting = false;
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(g_allocations.load(), 0);

    // Moved and partly covered by a sibling: the next refresh draws at the
    // new place and leaves the sibling alone.
    Window cover;
    ASSERT_TRUE(cover.CreateEx(0, nullptr, "cover", WS_CHILD | WS_VISIBLE, 90, 50, 40, 40, frame.GetSafeHwnd(), 2));
    MoveWindow(preview.GetSafeHwnd(), 40, 50, 100, 80, true);
    ASSERT_TRUE(RefreshDC(preview.GetSafeHwnd(), dc.get()));
    dc->FillSolidRect(RECT{0, 0, 100, 80}, RGB(255, 0, 0));
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 45, 55), RGB(255, 0, 0));
    EXPECT_NE(test::WindowPixel(frame.GetSafeHwnd(), 25, 35), RGB(255, 0, 0));   // the old place
    EXPECT_NE(test::WindowPixel(frame.GetSafeHwnd(), 100, 60), RGB(255, 0, 0));  // under the sibling
    dc.reset();
}

}  // namespace
