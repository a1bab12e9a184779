// Painting: children draw into their top-level's surface through their own
// origin and clip, the frame a style implies, window DCs from a second
// thread, and the coalesced presentation of what changed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/RecordingWindow.h"

using namespace plat;
using plat::testing::RecordingWindow;

namespace {

constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF GREEN = RGB(0, 255, 0);


class PaintTest : public ::testing::Test {
protected:
    void SetUp() override { test::UseHeadlessDisplay(640, 480); }
};

TEST_F(PaintTest, ChildrenPaintAtTheirOriginClippedToTheirParent) {
    RecordingWindow frame;
    RecordingWindow child;
    frame.FillOnErase(RED);
    child.FillOnErase(BLUE);
    // A dialog frame (3) with a client edge (2): client origin at (5, 5).
    ASSERT_TRUE(frame.CreateEx(WS_EX_CLIENTEDGE, nullptr, "f", WS_POPUP | WS_DLGFRAME | WS_VISIBLE, 50, 40,
                               110, 110, 0, 0));
    // Half of the child hangs out of the parent's client area (100 x 100).
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, RECT{80, 10, 140, 30}, frame.GetSafeHwnd(), 3));
    test::RunUntilIdle();
    RECT c;
    GetClientRect(frame.GetSafeHwnd(), &c);
    EXPECT_EQ(c.right, 100);
    EXPECT_EQ(c.bottom, 100);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 0, 0), RED);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 79, 10), RED);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 80, 10), BLUE);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 99, 29), BLUE);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 80, 30), RED);
    // Screen: client (80, 10) is at 50 + 5 + 80; the child stops at the
    // parent's client edge, where the frame begins.
    EXPECT_EQ(test::ScreenPixel(135, 55), BLUE);
    EXPECT_NE(test::ScreenPixel(155, 55), BLUE);
    EXPECT_NE(test::ScreenPixel(52, 42), RED);  // the frame is not client area
    EXPECT_EQ(test::ScreenPixel(49, 40), test::DESKTOP_COLOR);

    // The parent drawing never draws over its child.
    DcPtr dc = GetDC(frame.GetSafeHwnd());
    dc->FillSolidRect(RECT{0, 0, 100, 100}, GREEN);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 85, 15), BLUE);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 50, 50), GREEN);
}

TEST_F(PaintTest, PaintingReachesOnlyTheInvalidAreaAndUpdateWindowPaintsAtOnce) {
    RecordingWindow w;
    COLORREF paint = RED;
    w.handler = [&](UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        Dc* dc = BeginPaint(w.GetSafeHwnd(), &ps);
        dc->FillSolidRect(RECT{0, 0, 100, 100}, paint);  // clipped to what was invalid
        EndPaint(w.GetSafeHwnd(), &ps);
        return true;
    };
    ASSERT_TRUE(w.Create(nullptr, "w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, 0, 0));
    test::RunUntilIdle();
    EXPECT_EQ(test::WindowPixel(w.GetSafeHwnd(), 50, 50), RED);
    paint = BLUE;
    RECT part{10, 10, 20, 20};
    InvalidateRect(w.GetSafeHwnd(), &part, false);
    int before = w.Count(WM_PAINT);
    UpdateWindow(w.GetSafeHwnd());  // sent now, not queued
    EXPECT_EQ(w.Count(WM_PAINT), before + 1);
    EXPECT_EQ(test::WindowPixel(w.GetSafeHwnd(), 15, 15), BLUE);
    EXPECT_EQ(test::WindowPixel(w.GetSafeHwnd(), 25, 15), RED);
    UpdateWindow(w.GetSafeHwnd());  // nothing invalid: no paint
    test::RunUntilIdle();
    EXPECT_EQ(w.Count(WM_PAINT), before + 1);
}

TEST_F(PaintTest, HidingAChildRepaintsWhatItCovered) {
    RecordingWindow frame;
    RecordingWindow child;
    frame.FillOnErase(RED);
    child.FillOnErase(BLUE);
    ASSERT_TRUE(frame.Create(nullptr, "f", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, 0, 0));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 30}, frame.GetSafeHwnd(), 3));
    test::RunUntilIdle();
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 15, 15), BLUE);
    ShowWindow(child.GetSafeHwnd(), SW_HIDE);
    test::RunUntilIdle();
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 15, 15), RED);
    MoveWindow(child.GetSafeHwnd(), 50, 50, 20, 20, true);
    ShowWindow(child.GetSafeHwnd(), SW_SHOW);
    test::RunUntilIdle();
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 55, 55), BLUE);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 15, 15), RED);
}

TEST_F(PaintTest, AKeptDcFollowsTheWindowOnceRefreshed) {
    RecordingWindow frame;
    RecordingWindow child;
    frame.FillOnErase(RED);
    ASSERT_TRUE(frame.Create(nullptr, "f", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, 0, 0));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, frame.GetSafeHwnd(), 1));
    test::RunUntilIdle();
    DcPtr dc = GetDC(child.GetSafeHwnd());
    MoveWindow(child.GetSafeHwnd(), 100, 100, 40, 40, true);
    test::RunUntilIdle();
    EXPECT_TRUE(RefreshDC(child.GetSafeHwnd(), dc.get()));
    dc->FillSolidRect(RECT{0, 0, 100, 100}, GREEN);  // clipped to the child's new place
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 105, 105), GREEN);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 15, 15), RED);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 145, 145), RED);
    RecordingWindow other;
    ASSERT_TRUE(other.Create(nullptr, "o", WS_POPUP, RECT{0, 0, 10, 10}, 0, 0));
    EXPECT_FALSE(RefreshDC(other.GetSafeHwnd(), dc.get()));
    Dc memory;
    EXPECT_FALSE(RefreshDC(child.GetSafeHwnd(), &memory));
}

TEST_F(PaintTest, AShapedChildDrawsAndTakesClicksOnlyOnItsShape) {
    RecordingWindow frame;
    RecordingWindow child;
    frame.FillOnErase(RED);
    child.FillOnErase(BLUE);
    ASSERT_TRUE(frame.Create(nullptr, "f", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, 0, 0));
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, frame.GetSafeHwnd(), 1));
    Region top(0, 0, 40, 20);  // the child's upper half only
    SetWindowRgn(child.GetSafeHwnd(), &top, true);
    InvalidateRect(frame.GetSafeHwnd(), nullptr, true);
    test::RunUntilIdle();
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 20, 20), BLUE);
    EXPECT_EQ(test::WindowPixel(frame.GetSafeHwnd(), 20, 40), RED);  // the parent shows through
    test::Click(POINT{20, 40});
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 1);
    test::Click(POINT{20, 20});
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(PaintTest, ChangesArePresentedCoalescedInOneFlush) {
    RecordingWindow frame;
    ASSERT_TRUE(frame.Create(nullptr, "f", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, 0, 0));
    test::RunUntilIdle();
    test::TakePresented();
    {
        DcPtr dc = GetDC(frame.GetSafeHwnd());
        dc->FillSolidRect(RECT{10, 10, 20, 20}, RED);
        dc->FillSolidRect(RECT{12, 12, 18, 18}, BLUE);    // covered: not added
        dc->FillSolidRect(RECT{100, 100, 110, 110}, RED);
        dc->FillSolidRect(RECT{0, 0, 50, 50}, GREEN);     // covers the first two
        // Nothing reaches the display until the loop flushes.
        EXPECT_TRUE(test::TakePresented().empty());
    }
    test::RunUntilIdle();
    auto shown = test::TakePresented();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].second.left, 100);
    EXPECT_EQ(shown[1].second.right, 50);
    EXPECT_EQ(shown[1].first, frame.GetSafeHwnd());
    test::RunUntilIdle();
    EXPECT_TRUE(test::TakePresented().empty());
}

// A picture copied in bands: each band handed over at once, the last with
// the wait, and the loop's flush still shows what is drawn after them.
TEST_F(PaintTest, GdiFlushHandsOverWhatWasDrawnSoFar) {
    RecordingWindow frame;
    ASSERT_TRUE(frame.Create(nullptr, "f", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, 0, 0));
    test::RunUntilIdle();
    test::TakePresented();
    DcPtr dc = GetDC(frame.GetSafeHwnd());
    dc->FillSolidRect(RECT{0, 0, 200, 100}, RED);
    GdiFlush();
    auto early = test::TakePresented();
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].second.bottom, 100);
    dc->FillSolidRect(RECT{0, 100, 200, 200}, BLUE);
    EXPECT_TRUE(test::TakePresented().empty());
    GdiFlush(true);
    auto rest = test::TakePresented();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].second.top, 100);
    test::RunUntilIdle();  // nothing left for the loop
    EXPECT_TRUE(test::TakePresented().empty());
    // What is drawn later still reaches the display with the loop's flush.
    dc->FillSolidRect(RECT{0, 0, 10, 10}, GREEN);
    test::RunUntilIdle();
    EXPECT_EQ(test::TakePresented().size(), 1u);
}

// The progress bar's way: a worker draws on the window while the window's
// thread is blocked; the drawing lands and reaches the display at once.
TEST_F(PaintTest, WindowDcWorksFromAWorkerWhileTheOwnerIsBlocked) {
    RecordingWindow frame;
    frame.FillOnErase(RED);
    ASSERT_TRUE(frame.Create(nullptr, "f", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100}, 0, 0));
    test::RunUntilIdle();
    test::TakePresented();
    HWND h = frame.GetSafeHwnd();
    std::thread worker([h] {
        DcPtr dc = GetDC(h);
        for (int i = 0; i < 50; ++i) dc->FillSolidRect(RECT{i * 4, 10, i * 4 + 4, 20}, BLUE);
        Dc mem;
        Bitmap bmp(10, 10);
        mem.SelectObject(&bmp);
        mem.FillSolidRect(RECT{0, 0, 10, 10}, GREEN);
        dc->BitBlt(250, 50, 10, 10, &mem, 0, 0, SRCAND);  // green AND red = black
    });
    // This thread resizes its window meanwhile; the surface lock keeps both safe.
    for (int i = 0; i < 20; ++i) MoveWindow(h, 0, 0, 300 + (i % 2), 100, false);
    worker.join();
    EXPECT_FALSE(test::TakePresented().empty());  // presented without this loop
    EXPECT_EQ(test::WindowPixel(h, 150, 15), BLUE);
    EXPECT_EQ(test::WindowPixel(h, 255, 55), RGB(0, 0, 0));
}

TEST_F(PaintTest, CaptionedWindowGetsAFrameAndTitleBar) {
    RecordingWindow box;
    ASSERT_TRUE(box.Create(nullptr, "Title", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{10, 10, 210, 110}, 0, 0));
    test::RunUntilIdle();
    RECT c;
    GetClientRect(box.GetSafeHwnd(), &c);
    EXPECT_EQ(c.right, 200 - 6);
    EXPECT_EQ(c.bottom, 100 - 6 - 18);
    EXPECT_EQ(test::ScreenPixel(100, 20), GetSysColor(COLOR_ACTIVECAPTION));
    // A press on the caption is a non-client one.
    test::Click(POINT{100, 20});
    EXPECT_EQ(box.Count(WM_NCLBUTTONDOWN), 1);
    EXPECT_EQ(box.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(box.Only({WM_NCLBUTTONDOWN})[0].wParam, WPARAM(HTCAPTION));
}

TEST_F(PaintTest, MaximiseCoversTheScreenWithTheClientAreaAndRestoreReturns) {
    RecordingWindow frame;
    ASSERT_TRUE(frame.Create(nullptr, "f", WS_POPUP | WS_DLGFRAME | WS_VISIBLE, RECT{20, 30, 120, 130}, 0, 0));
    test::RunUntilIdle();
    PostMessage(frame.GetSafeHwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    test::RunUntilIdle();
    RECT c;
    GetClientRect(frame.GetSafeHwnd(), &c);
    EXPECT_EQ(c.right, 640);
    EXPECT_EQ(c.bottom, 480);
    EXPECT_TRUE(IsZoomed(frame.GetSafeHwnd()));
    auto sizes = frame.Only({WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);
    PostMessage(frame.GetSafeHwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
    test::RunUntilIdle();
    RECT r;
    GetWindowRect(frame.GetSafeHwnd(), &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.Width(), 100);
    PostMessage(frame.GetSafeHwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    test::RunUntilIdle();
    EXPECT_TRUE(IsIconic(frame.GetSafeHwnd()));
    EXPECT_EQ(test::ScreenPixel(50, 50), test::DESKTOP_COLOR);
    HWND h = frame.GetSafeHwnd();
    PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    test::RunUntilIdle();
    EXPECT_EQ(frame.Count(WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(frame.GetSafeHwnd(), 0u);
}

}  // namespace
