#include "device/ProgressBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DeviceFixture.h"
#include "image/DibImage.h"
#include "platform/test/Driver.h"

using namespace device_test;
using plat::COLORREF;

namespace {

// Waits (bounded) until `done`; the bar works on its own thread.
template <typename Fn>
bool WaitFor(Fn done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

COLORREF PictureColor(const char* name, int x, int yFromTop) {
    CDibImage image;
    if (!GetSkinPicture(name, image)) return plat::CLR_INVALID;
    const plat::RGBQUAD q = image.GetPixelColor(x, image.GetHeight() - 1 - yFromTop);
    return plat::RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

COLORREF Groove(int x, int y) { return PictureColor("Interface\\ProgressBarBk.png", x, y); }
COLORREF Thumb(const char* piece, int x, int y) {
    return PictureColor((std::string("Interface\\ProgressBar") + piece + ".png").c_str(), x, y);
}

class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRuntimeSkin();
        ASSERT_TRUE(CProgressBar::LoadPictures());
        ASSERT_TRUE(m_main.Create());
        plat::test::RunUntilIdle();
        m_bar.SetWindow(m_main.GetSafeHwnd());
    }
    void TearDown() override { m_bar.Stop(); }

    // Paints the bar at `percentage` and stops it; the pixels stay.
    void PaintAt(int percentage) {
        m_bar.Start(false);
        m_bar.Percentage() = percentage;
        const unsigned seen = m_bar.FramesPainted();
        ASSERT_TRUE(WaitFor([&] { return m_bar.FramesPainted() >= seen + 2; }));
        m_bar.Stop();
    }
    // A pixel of the bar, in the bar's own coordinates.
    COLORREF Bar(int x, int y) {
        return plat::test::WindowPixel(m_main.GetSafeHwnd(), CProgressBar::LEFT + x, CProgressBar::TOP + y);
    }

    MainWindowStandIn m_main;
    CProgressBar m_bar;
};

TEST_F(ProgressBarTest, TwoPercentPutsTheRightThumbAtFortyFourWithNoMiddleSegment) {
    PaintAt(2);
    // The right thumb's square left edge at 44, its rounded top right corner
    // at 49 showing the groove through the mask, and only groove after it.
    EXPECT_EQ(Bar(44, 16), Thumb("RightThumb", 0, 6));
    EXPECT_EQ(Bar(48, 16), Thumb("RightThumb", 4, 6));
    EXPECT_EQ(Bar(49, 10), Groove(49, 10));
    for (int x : {50, 52, 60, 100, 200}) EXPECT_EQ(Bar(x, 16), Groove(x, 16)) << x;
    EXPECT_EQ(Bar(40, 16), Thumb("LeftThumb", 1, 6));

    // Outside the rounded outline the window shows through; the middle is
    // copied whole.
    EXPECT_EQ(Bar(0, 0), WINDOW_COLOR);
    EXPECT_EQ(Bar(399, 29), WINDOW_COLOR);
    EXPECT_EQ(Bar(200, 2), Groove(200, 2));
    EXPECT_EQ(plat::test::WindowPixel(m_main.GetSafeHwnd(), CProgressBar::LEFT - 1, CProgressBar::TOP), WINDOW_COLOR);
    EXPECT_EQ(plat::test::WindowPixel(m_main.GetSafeHwnd(), CProgressBar::LEFT, CProgressBar::TOP + 30), WINDOW_COLOR);

    // "  2%" in dark purple at (352, 8): ink only from x = 352 + two blanks.
    int ink = 0, inkLeft = 0;
    for (int y = 8; y < 26; ++y)
        for (int x = 340; x < 398; ++x) {
            const COLORREF c = Bar(x, y);
            const bool dark = plat::GetGValue(c) < 100 && plat::GetBValue(c) > plat::GetGValue(c);
            ink += dark;
            inkLeft += dark && x < 360;
        }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(inkLeft, 0);
    plat::test::SaveWindowScreenshot(m_main.GetSafeHwnd(), "/tmp/stills-bar-2.png");
}

TEST_F(ProgressBarTest, FiftySevenPercentFillsTheGrooveUpToTheRightThumb) {
    PaintAt(57);
    const int right = 44 + 3 * 54;
    for (int k = 0; k <= 53; k += 7) EXPECT_EQ(Bar(45 + 3 * k + 1, 16), Thumb("MidThumb", 1, 6)) << k;
    EXPECT_EQ(Bar(right, 16), Thumb("RightThumb", 0, 6));
    EXPECT_EQ(Bar(right + 5, 10), Groove(right + 5, 10));
    EXPECT_EQ(Bar(right + 8, 16), Groove(right + 8, 16));
}

TEST_F(ProgressBarTest, AboveOneHundredIsDrawnFull) {
    PaintAt(130);
    const int right = 44 + 3 * 97;
    EXPECT_EQ(Bar(right, 16), Thumb("RightThumb", 0, 6));
    EXPECT_EQ(Bar(right + 8, 16), Groove(right + 8, 16));
}

TEST_F(ProgressBarTest, StopJoinsAndAStartReplacesARunningBar) {
    m_bar.Start(true);
    EXPECT_TRUE(m_bar.IsRunning());
    // Automatic advance: one step a frame, up to 100.
    ASSERT_TRUE(WaitFor([&] { return m_bar.Percentage().load() >= 2; }));
    m_bar.SetTransferProgress(true);
    m_bar.Start(false);  // the first thread is stopped and joined
    EXPECT_EQ(m_bar.Percentage().load(), 0);
    EXPECT_FALSE(m_bar.AutoAdvance());
    EXPECT_FALSE(m_bar.TransferProgress());
    m_bar.SetTransferProgress(true);
    m_bar.Stop();
    EXPECT_FALSE(m_bar.IsRunning());
    EXPECT_FALSE(m_bar.TransferProgress());  // the thread's last act
    m_bar.Stop();                              // stopping twice is harmless

    m_bar.Start(true);
    m_bar.Percentage() = 99;
    ASSERT_TRUE(WaitFor([&] { return m_bar.FramesPainted() > 0 && m_bar.Percentage().load() == 100; }));
    const unsigned seen = m_bar.FramesPainted();
    ASSERT_TRUE(WaitFor([&] { return m_bar.FramesPainted() >= seen + 2; }));
    EXPECT_EQ(m_bar.Percentage().load(), 100);
}

TEST(TransferCallbackTest, PercentageFromDoneAndTotalInSixtyFourBits) {
    CProgressBar& bar = CProgressBar::Instance();
    struct Case {
        uint32_t done, total;
        int percentage;
    };
    const Case cases[] = {
        {0, 1000, 0},
        {65536, 600000, 10},
        {600000, 600000, 100},
        // done x 100 overflows 32 bits here
        {4000000000u, 4000000000u, 100},
        {3000000000u, 4000000000u, 75},
        // more than the total wraps as the original's modulo did
        {300, 100, 300 % 101},
    };
    bar.SetTransferProgress(true);
    for (const Case& c : cases) {
        bar.Percentage() = -1;
        EXPECT_EQ(CProgressBar::TransferCallback(c.done, c.total, 12345), 0);
        EXPECT_EQ(bar.Percentage().load(), c.percentage) << c.done << " of " << c.total;
    }
    // A total of 0 and a bar not following the transfer change nothing.
    bar.Percentage() = 7;
    CProgressBar::TransferCallback(5, 0, 0);
    EXPECT_EQ(bar.Percentage().load(), 7);
    bar.SetTransferProgress(false);
    CProgressBar::TransferCallback(50, 100, 0);
    EXPECT_EQ(bar.Percentage().load(), 7);
}

}  // namespace
