// Presentation on a real X server, with MIT-SHM and with XPutImage
// (ZX_X11_NO_SHM=1): what the server shows, read back with XGetImage, is
// what was presented, also after a resize, a frame drawn but not yet
// presented does not reach the screen through the shared segment, and a band
// handed over early does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/DisplaySelect.h"
#include "platform/test/Driver.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "support/X11Screen.h"

using namespace plat;

namespace {

constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF GREEN = RGB(0, 200, 0);

class X11ShmTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        m_x = UseX11TestDisplayPresenting(GetParam(), m_name);
        if (m_name.empty()) return;
        ASSERT_NE(m_x, nullptr);
    }
    void TearDown() override {
        unsetenv("ZX_X11_NO_SHM");
        if (m_x) XCloseDisplay(m_x);
    }

    // What the server shows of the window at a client point.
    COLORREF ServerPixel(const plat::Window& w, int x, int y) {
        CurrentDisplay().Sync();
        ::Window xid = ::Window(CurrentDisplay().NativeWindow(w.GetSafeHwnd()));
        XImage* img = XGetImage(m_x, xid, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img) return CLR_INVALID;
        unsigned long p = XGetPixel(img, 0, 0);
        XDestroyImage(img);
        return RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
    }
    // Left half red, right half blue.
    static void DrawHalves(plat::Window& w, int width, int height) {
        DcPtr dc = GetDC(w.GetSafeHwnd());
        dc->FillSolidRect(RECT{0, 0, width / 2, height}, RED);
        dc->FillSolidRect(RECT{width / 2, 0, width, height}, BLUE);
    }

    std::string m_name;
    ::Display* m_x = nullptr;
};

TEST_P(X11ShmTest, TheServerShowsWhatWasPresentedAndNothingDrawnSince) {
    if (m_name.empty()) return;
    EXPECT_EQ(PresentsWithSharedMemory(CurrentDisplay()), GetParam());
    for (SIZE size : {SIZE{640, 480}, SIZE{885, 595}}) {
        plat::Window w;
        ASSERT_TRUE(w.CreateEx(0, nullptr, "shm", WS_POPUP | WS_VISIBLE, 40, 40, size.cx, size.cy, 0, 0));
        test::RunUntilIdle();
        DrawHalves(w, size.cx, size.cy);
        test::RunUntilIdle();
        for (POINT p : {POINT{0, 0}, POINT{size.cx / 2 - 1, size.cy - 1}})
            EXPECT_EQ(ServerPixel(w, p.x, p.y), RED) << size.cx;
        for (POINT p : {POINT{size.cx / 2, 0}, POINT{size.cx - 1, size.cy - 1}})
            EXPECT_EQ(ServerPixel(w, p.x, p.y), BLUE) << size.cx;

        // Drawn, not presented: the server keeps the old picture.
        {
            DcPtr dc = GetDC(w.GetSafeHwnd());
            dc->FillSolidRect(RECT{0, 0, size.cx, size.cy}, GREEN);
        }
        EXPECT_EQ(ServerPixel(w, 10, 10), RED);
        EXPECT_EQ(test::WindowPixel(w.GetSafeHwnd(), 10, 10), GREEN);
        test::RunUntilIdle();
        EXPECT_EQ(ServerPixel(w, 10, 10), GREEN);
        EXPECT_EQ(ServerPixel(w, size.cx - 1, size.cy - 1), GREEN);

        // A resized surface is shared anew.
        MoveWindow(w.GetSafeHwnd(), 40, 40, size.cx + 31, size.cy + 17, true);
        test::RunUntilIdle();
        DrawHalves(w, size.cx + 31, size.cy + 17);
        test::RunUntilIdle();
        EXPECT_EQ(ServerPixel(w, size.cx + 30, size.cy + 16), BLUE);
        EXPECT_EQ(ServerPixel(w, 0, size.cy + 16), RED);
    }
    EXPECT_EQ(PresentsWithSharedMemory(CurrentDisplay()), GetParam());
}

// A band handed over early is on the server before the loop's flush, and
// the band drawn after it follows with the waiting hand-over.
TEST_P(X11ShmTest, ABandHandedOverEarlyReachesTheServer) {
    if (m_name.empty()) return;
    plat::Window w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "bands", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, 0, 0));
    test::RunUntilIdle();
    DrawHalves(w, 300, 200);
    test::RunUntilIdle();
    {
        DcPtr dc = GetDC(w.GetSafeHwnd());
        dc->FillSolidRect(RECT{0, 0, 300, 100}, GREEN);
        GdiFlush();
        EXPECT_EQ(ServerPixel(w, 10, 10), GREEN);
        EXPECT_EQ(ServerPixel(w, 290, 99), GREEN);
        dc->FillSolidRect(RECT{0, 100, 300, 200}, GREEN);
        EXPECT_EQ(ServerPixel(w, 10, 150), RED);  // not handed over yet
        GdiFlush(true);
    }
    EXPECT_EQ(ServerPixel(w, 10, 150), GREEN);
    EXPECT_EQ(ServerPixel(w, 290, 199), GREEN);
}

INSTANTIATE_TEST_SUITE_P(SharedAndPlain, X11ShmTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Shm" : "PutImage"; });

}  // namespace
