/*
 * Tests how a DC limits drawing: clip rectangles and regions, the clip box and the region kind
 * they report, SaveDC and RestoreDC, and window DCs that draw into a shared surface at an origin
 * inside a visible region. It also checks the change hook and surface lock that let another thread
 * present that surface, coordinates near the int limits, and a memory DC with no bitmap. The
 * checks read pixels back and compare them with the clip the test built.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "GfxTestUtil.h"

namespace plat {
namespace {

using testing::Canvas;
using testing::Rows;

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF RED = RGB(255, 0, 0);

TEST(ClipTest, DrawingStaysInsideTheClip) {
    Canvas c(8, 6);
    EXPECT_EQ(c.dc.IntersectClipRect(1, 1, 7, 5), SIMPLEREGION);
    // Cutting a 2x2 hole out of the rectangle turns the clip from one rectangle into several, so
    // the kind changes to COMPLEXREGION. The clip box stays the outer bounds.
    EXPECT_EQ(c.dc.ExcludeClipRect(3, 2, 5, 4), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(c.dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{1, 1, 7, 5}));
    EXPECT_FALSE(c.dc.PtVisible(3, 2));
    EXPECT_TRUE(c.dc.PtVisible(2, 2));
    c.dc.FillSolidRect(RECT{0, 0, 8, 6}, RED);
    c.dc.MoveTo(0, 3);
    c.dc.SelectObject(Pen(PS_SOLID, 1, RGB(0, 0, 255)));
    // The line on row 3 is clipped as well. It ends up blue at x 1, 2, 5 and 6; x 0 is outside the
    // clip, and x 3 is in the hole, so it stays white, as the red fill left it.
    c.dc.LineTo(8, 3);
    EXPECT_EQ(c.Picture(RED), Rows({"........",
                                    ".######.",
                                    ".##..##.",
                                    "........",
                                    ".######.",
                                    "........"}));
    EXPECT_EQ(c.At(0, 3), WHITE);
    EXPECT_EQ(c.At(3, 3), WHITE);
    EXPECT_EQ(c.At(2, 3), RGB(0, 0, 255));

    c.dc.SelectClipRgn(nullptr);
    c.dc.FillSolidRect(RECT{0, 0, 8, 6}, RED);
    // An empty Ink(RED) means every pixel is red, so the nullptr selection removed the clip.
    EXPECT_EQ(c.Ink(RED), RECT{});
}

TEST(ClipTest, ClipRectangleAddedBackWithOrRestoresTheBox) {
    // The picture object clips a draw and then ORs the remembered box back.
    Canvas c(10, 10);
    c.dc.IntersectClipRect(0, 0, 8, 8);
    RECT before;
    c.dc.GetClipBox(&before);
    c.dc.IntersectClipRect(2, 2, 4, 4);
    c.dc.FillSolidRect(RECT{0, 0, 10, 10}, RED);
    EXPECT_EQ(c.Ink(WHITE), (RECT{2, 2, 4, 4}));
    Region back(before);
    // OR-ing the remembered 0..8 box back widens the 2..4 clip again, so the clip box equals the
    // one saved earlier.
    c.dc.ExtSelectClipRgn(&back, RGN_OR);
    RECT after;
    c.dc.GetClipBox(&after);
    EXPECT_EQ(after, before);
}

TEST(ClipTest, SaveAndRestoreBringBackTheState) {
    Canvas c(4, 4);
    c.dc.SetTextColor(RGB(1, 2, 3));
    c.dc.SetBkMode(TRANSPARENT);
    int first = c.dc.SaveDC();
    EXPECT_EQ(first, 1);
    c.dc.SetTextColor(RGB(9, 9, 9));
    c.dc.SetBkMode(OPAQUE);
    c.dc.SelectObject(Pen(PS_SOLID, 5, RED));
    c.dc.IntersectClipRect(0, 0, 1, 1);
    EXPECT_EQ(c.dc.SaveDC(), 2);
    c.dc.SetTextColor(RGB(7, 7, 7));
    // RestoreDC(-1) pops the most recent save, the level-2 state, and brings back text colour
    // (9,9,9). The level-1 restore then also undoes the pen, the background mode and the clip.
    EXPECT_TRUE(c.dc.RestoreDC(-1));
    EXPECT_EQ(c.dc.GetTextColor(), RGB(9, 9, 9));
    EXPECT_TRUE(c.dc.RestoreDC(first));
    EXPECT_EQ(c.dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(c.dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(c.dc.GetCurrentPen(), Pen());
    EXPECT_FALSE(c.dc.GetClipRgn(nullptr));
    c.dc.FillSolidRect(RECT{0, 0, 4, 4}, RED);
    EXPECT_EQ(c.Ink(RED), RECT{});
    // Restoring to level 1 emptied the save stack, so any later restore fails.
    EXPECT_FALSE(c.dc.RestoreDC(1));  // nothing saved any more
    EXPECT_FALSE(c.dc.RestoreDC(0));
    {
        DcStateSaver saver(c.dc);
        c.dc.SetBkColor(RGB(4, 4, 4));
    }
    // DcStateSaver restores the state when it leaves scope, so the background colour is back at
    // the white it had before.
    EXPECT_EQ(c.dc.GetBkColor(), WHITE);
    // An unknown mode value returns 0 and leaves the current mode unchanged.
    EXPECT_EQ(c.dc.SetBkMode(42), 0);
    EXPECT_EQ(c.dc.GetBkMode(), TRANSPARENT);
}

TEST(ClipTest, WindowDcDrawsAtItsOriginInsideItsVisibleRegion) {
    // A child window at (5, 4) of its top-level's surface, partly covered.
    Bitmap surface(20, 16);
    std::mutex lock;
    // The visible region is in DC coordinates, with the 2x2 covered corner at x 4-5 and y 3-4.
    // With origin (5,4), the drawable surface area is x 5-10 and y 4-8, minus x 9-10 and y 7-8.
    Region visible(0, 0, 6, 5);
    visible.Combine(Region(4, 3, 6, 5), RGN_DIFF);
    Dc dc(&surface, POINT{5, 4}, visible);
    dc.SetSurfaceLock(&lock);
    std::vector<RECT> changed;
    bool lockFreeInHook = true;
    // The hook must run without the surface lock held. The hook's try_lock succeeding is how the
    // test detects that.
    dc.SetChangeHook([&](const RECT& r) {
        changed.push_back(r);
        // The owner may take the surface lock from the hook.
        if (lock.try_lock()) {
            lock.unlock();
        } else {
            lockFreeInHook = false;
        }
    });
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{0, 0, 6, 5}));
    EXPECT_EQ(dc.SelectObject(&surface), nullptr);  // a window DC keeps its surface

    dc.FillSolidRect(RECT{-10, -10, 40, 40}, RED);
    // The hook gets the bounding box of the pixels actually changed, in surface coordinates. Here
    // the oversized fill shrinks to the visible box at the origin.
    EXPECT_EQ(changed, (std::vector<RECT>{{5, 4, 11, 9}}));
    EXPECT_TRUE(lockFreeInHook);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 5 && x < 11 && y >= 4 && y < 9 && !(x >= 9 && y >= 7);
            EXPECT_EQ(surface.GetPixel(x, y) == RED, inside) << x << "," << y;
        }
    EXPECT_EQ(dc.GetPixel(0, 0), RED);
    // DC (5,4) is surface (10,8), which lies in the covered corner, so the pixel cannot be read.
    EXPECT_EQ(dc.GetPixel(5, 4), CLR_INVALID);  // covered

    // Drawing that is clipped away entirely reports nothing.
    changed.clear();
    // DC x 6 to 8 starts past the region's width of 6, so nothing is drawn and the hook is not
    // called.
    dc.FillSolidRect(RECT{6, 0, 9, 3}, RED);
    EXPECT_TRUE(changed.empty());

    // The owner moves the window: the same DC follows.
    dc.SetOrigin(POINT{0, 0});
    dc.SetVisibleRegion(Region(0, 0, 2, 2));
    dc.FillSolidRect(RECT{0, 0, 5, 5}, RGB(0, 0, 255));
    EXPECT_EQ(surface.GetPixel(1, 1), RGB(0, 0, 255));
    // Surface (2,2) lies outside the new 2x2 region and was outside the earlier window area too,
    // so it keeps the bitmap's initial black.
    EXPECT_EQ(surface.GetPixel(2, 2), RGB(0, 0, 0));
}

TEST(ClipTest, OwnerNeverSeesAHalfDrawnCallUnderTheSurfaceLock) {
    // A worker draws through a window DC (as the progress bar does) while
    // the owner reads the surface under the same lock (as presenting does).
    Bitmap surface(640, 480);
    std::mutex lock;
    Dc dc(&surface, POINT{0, 0}, Region(0, 0, 640, 480));
    dc.SetSurfaceLock(&lock);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Even passes fill blue and odd passes fill red, so pass 99 leaves the surface red.
        for (int i = 0; i < 100; ++i) dc.FillSolidRect(RECT{0, 0, 640, 480}, i % 2 ? RED : RGB(0, 0, 255));
        done = true;
    });
    int torn = 0, looks = 0;
    while (!done) {
        std::lock_guard<std::mutex> guard(lock);
        COLORREF first = surface.GetPixel(0, 0);
        // Each fill covers the whole surface. A corner pair that differs would mean the owner read
        // between the start and end of one FillSolidRect.
        torn += surface.GetPixel(639, 479) != first;
        ++looks;
    }
    worker.join();
    EXPECT_EQ(torn, 0) << "of " << looks;
    EXPECT_EQ(surface.GetPixel(31, 31), RED);
}

TEST(ClipTest, ExtremeCoordinatesAreClippedWithoutOverflow) {
    Canvas c(6, 4);
    // The rectangle covers the full int range, yet the whole 6x4 canvas still turns red.
    c.dc.FillRect(RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, Brush(RED));
    EXPECT_EQ(c.Ink(WHITE), (RECT{0, 0, 6, 4}));
    Canvas e(6, 4);
    e.dc.SelectObject(Brush(RED));
    e.dc.Ellipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    e.dc.Rectangle(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    e.dc.MoveTo(INT32_MIN, 2);
    e.dc.LineTo(INT32_MIN, 3);
    // (3,2) lies inside both huge red-filled shapes. The Rectangle call passes its corners in
    // reverse order.
    EXPECT_EQ(e.At(3, 2), RED);
    // Here a right edge computed as x + width would exceed INT32_MAX.
    e.dc.BitBlt(INT32_MAX - 1, 0, 5, 5, &c.dc, 0, 0, SRCCOPY);
    RECT r{INT32_MIN, 0, INT32_MAX, 10};
    EXPECT_GT(e.dc.DrawText("x", &r, DT_CENTER), 0);
}

TEST(ClipTest, MemoryDcWithoutBitmapDrawsNothing) {
    Dc dc;
    // Drawing with no bitmap selected still reports success and simply changes nothing.
    EXPECT_TRUE(dc.FillRect(RECT{0, 0, 5, 5}, Brush(RED)));
    EXPECT_TRUE(dc.Rectangle(0, 0, 5, 5));
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    Bitmap a(2, 2), b(3, 3);
    EXPECT_EQ(dc.SelectObject(&a), nullptr);
    // SelectObject returns the bitmap it replaces, which is nullptr the first time.
    EXPECT_EQ(dc.SelectObject(&b), &a);
    EXPECT_EQ(dc.GetCurrentBitmap(), &b);
}

}  // namespace
}  // namespace plat
