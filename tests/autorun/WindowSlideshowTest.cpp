// A slideshow on a window of the headless display: its timer ticks arrive
// as WM_TIMER, and each transition step is drawn straight onto the window.
#include <gtest/gtest.h>

#include <memory>

#include "BmpBuilder.h"
#include "support/TempDir.h"
#include "autorun/CScriptReader.h"
#include "autorun/CWindowSlideshowHost.h"
#include "autorun/MacroDirectories.h"
#include "platform/display/headless/TestDisplay.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace {

// Routes each WM_TIMER to the slideshow, with wParam as the timer id; while show is null, timer
// messages go to DefWindowProc.
class SlideWindow : public plat::Window {
public:
    CSlideshow* show = nullptr;
    plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
        if (message == plat::WM_TIMER && show) {
            show->Tick(plat::UINT(wParam));
            return 0;
        }
        return DefWindowProc(message, wParam, lParam);
    }
};

TEST(WindowSlideshow, TimerTicksDrawOntoTheWindow) {
    plat::test::UseHeadlessDisplay(640, 480);
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    MacroDirectories dirs;
    dirs.appDir = dir.Path();
    SetMacroDirectories(dirs);
    for (int i = 1; i <= 2; ++i) {
        bmptest::Bmp b;
        b.width = 8;
        b.height = 6;
        b.Fill(uint8_t(i * 100));
        b.Write(dir.File("p" + std::to_string(i) + ".bmp"));
    }
    // Two 8 x 6 pictures at (10, 20) with two sliding steps, no rest and replay, so the first tick
    // already draws step 1 of the blinds.
    CScriptReader reader(dir.Write("menu.ini",
                                   "[Sliding Bitmaps]\nBitmapNumbers=2\nBitmapPosX=10\nBitmapPosY=20\n"
                                   "SlidingDuration=2\nRemainSlideDuration=0\nReplay=YES\n"
                                   "SlidingEffect=HorizontalBlinds\nCompactBitmap=NO\n"
                                   "Bitmap1=%APP_DIR%/p1.bmp\nBitmap2=%APP_DIR%/p2.bmp\n"));
    std::unique_ptr<CSlideshow> show = BuildSlideshow(reader);
    ASSERT_NE(show, nullptr);

    SlideWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "menu", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 100, 100, 0, 0));
    plat::HWND hwnd = window.GetSafeHwnd();
    // Lets the window's creation messages be handled before drawing starts.
    plat::test::RunUntilIdle();
    CWindowSlideshowHost host(hwnd);
    // Wired before the start, so the first real timer message reaches Tick.
    window.show = show.get();
    ASSERT_TRUE(show->StartSlideshow(host));

    // Ticks by hand: step 1 of 2 puts the new picture on every other row.
    show->Tick(show->TimerId());
    // The picture spans x 10 to 17 and y 20 to 25; rows 0 and 2 already show picture 2's value
    // 200, while row 1 still shows 100.
    EXPECT_EQ(plat::test::WindowPixel(hwnd, 10, 20), plat::RGB(200, 200, 200));
    EXPECT_EQ(plat::test::WindowPixel(hwnd, 17, 21), plat::RGB(100, 100, 100)) << "row 1 still shows the old picture";
    EXPECT_EQ(plat::test::WindowPixel(hwnd, 17, 22), plat::RGB(200, 200, 200));
    // x 18 is one column past the 8-pixel-wide picture.
    EXPECT_NE(plat::test::WindowPixel(hwnd, 18, 20), plat::RGB(200, 200, 200)) << "nothing right of the picture";

    // Real timer messages reach Tick through the window.
    int before = show->Ticks();
    // Pumps messages until a WM_TIMER has advanced the tick count.
    plat::RunModalLoop([&] { return show->Ticks() != before; });
    EXPECT_NE(show->Ticks(), before);

    plat::UINT id = show->TimerId();
    // The slideshow goes first, then the window's pointer is cleared, with no message pumped in
    // between; KillTimer failing afterwards shows the timer no longer exists.
    show.reset();
    window.show = nullptr;
    EXPECT_FALSE(plat::KillTimer(hwnd, id)) << "destroying the slideshow killed its timer";
    window.DestroyWindow();
}

}  // namespace
