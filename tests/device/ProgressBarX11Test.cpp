// The progress bar under a real X server: while the user-interface thread
// is blocked in a camera-side transfer (held at a 64 KB packet), the bar's
// own thread paints on the main window, and a second client reads it back
// from the server: the right thumb where the transfer's percentage puts it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "StillFixture.h"
#include "image/DibImage.h"
#include "platform/gfx/Png.h"
#include "support/X11Screen.h"
#include "support/X11TestDisplay.h"

using namespace device_test;
using plat::COLORREF;

namespace {

// Reads one pixel of a skin picture, counting rows from the top; the image stores rows bottom-up,
// so row yFromTop is fetched at height - 1 - yFromTop. A missing picture gives CLR_INVALID, which
// no painted pixel should equal.
COLORREF PictureColor(const char* name, int x, int yFromTop) {
    CDibImage image;
    if (!GetSkinPicture(name, image)) return plat::CLR_INVALID;
    const plat::RGBQUAD q = image.GetPixelColor(x, image.GetHeight() - 1 - yFromTop);
    return plat::RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Runs the test platform's message loop for 10 ms a turn instead of sleeping, so the window keeps
// processing its messages while the wait goes on; false once `ms` has passed.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::test::RunFor(10);
    }
    return true;
}

class ProgressBarX11Test : public StillCaptureTest {
protected:
    // An empty server name means no X display is available, so setup stops and the test body
    // returns early too; the second client connection is opened before the base fixture creates
    // the window.
    void SetUp() override {
        UseX11TestDisplay(m_server);
        if (m_server.empty()) return;
        m_x = XOpenDisplay(m_server.c_str());
        ASSERT_NE(m_x, nullptr);
        StillCaptureTest::SetUp();
    }
    // Tears down in reverse order: the base fixture first, then the second client's connection.
    void TearDown() override {
        if (m_server.empty()) return;
        StillCaptureTest::TearDown();
        XCloseDisplay(m_x);
    }

    std::string m_server;
    ::Display* m_x = nullptr;
};

TEST_F(ProgressBarX11Test, TheServerShowsTheBarWhileTheTransferHoldsTheWindowsThread) {
    if (m_server.empty()) return;
    // Waits until the server really shows the main window at a point away from the bar, so the
    // later reads see painted pixels.
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(m_x, 700, 100) == WINDOW_COLOR; }));
    const COLORREF thumb = PictureColor("Interface\\ProgressBarRightThumb.png", 0, 6);
    const COLORREF middle = PictureColor("Interface\\ProgressBarMidThumb.png", 1, 6);
    const COLORREF groove = PictureColor("Interface\\ProgressBarBk.png", 330, 16);

    CameraResolution(TWO_BLOCKS);
    Camera().PressShutter();
    // Held after the fifth of the picture's ten packets.
    Camera().SetUploadPacketHook([](uint32_t done, uint32_t) {
        return done == 5 * 65536 ? VirtualCamera::PacketAction::Hold : VirtualCamera::PacketAction::Continue;
    });

    struct Seen {
        bool held = false;
        bool painted = false;
        int percentage = -1;
        COLORREF thumb = 0, middle = 0, groove = 0, outside = 0;
        bool saved = false;
    } seen;
    const std::string screenshot = std::string(ZX_RUNTIME_DIR) + "/../screenshots/stills-bar-mid-transfer.png";
    // Runs while this thread is blocked in the capture: it waits for the hold, then for two more
    // bar frames so the pixels match the held percentage, and reads them back through the second
    // client. ReleaseUpload is called whether or not the hold was seen, so the capture can end and
    // join returns.
    std::thread reader([&] {
        seen.held = Camera().WaitForHeldUpload(std::chrono::seconds(20));
        if (seen.held) {
            const unsigned frames = m_bar.FramesPainted();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (m_bar.FramesPainted() < frames + 2 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            seen.painted = m_bar.FramesPainted() >= frames + 2;
            seen.percentage = m_bar.Percentage().load();
            // Read by another client, as the user sees it.
            const plat::Bitmap bar = GrabRoot(m_x, plat::RECT{CProgressBar::LEFT, CProgressBar::TOP,
                                                               CProgressBar::LEFT + CProgressBar::WIDTH,
                                                               CProgressBar::TOP + CProgressBar::HEIGHT});
            // The right thumb's left edge for percentage p is 44 + 3 x (p - 3); at 50 that gives
            // 44 + 141 = 185.
            const int right = 44 + 3 * (seen.percentage - 3);
            seen.thumb = bar.GetPixel(right, 16);
            // At about 50 percent, x = 100 lies in the middle segment and x = 330 lies past the
            // thumb in the bare groove.
            seen.middle = bar.GetPixel(100, 16);
            seen.groove = bar.GetPixel(330, 16);
            seen.outside = bar.GetPixel(0, 0);
            std::filesystem::create_directories(std::filesystem::path(screenshot).parent_path());
            seen.saved = plat::SavePng(GrabRoot(m_x, plat::RECT{0, 0, MAIN_W, MAIN_H}), screenshot.c_str());
        }
        Camera().ReleaseUpload();
    });
    std::string saved;
    const int result = m_capture.CameraSideCapture(m_name, &saved);
    reader.join();

    ASSERT_TRUE(seen.held);
    EXPECT_TRUE(seen.painted);
    // The hook fires on a packet boundary, but the percentage is allowed one point either side of
    // 50.
    EXPECT_GE(seen.percentage, 49);
    EXPECT_LE(seen.percentage, 51);
    EXPECT_EQ(seen.thumb, thumb);
    EXPECT_EQ(seen.middle, middle);
    EXPECT_EQ(seen.groove, groove);
    EXPECT_EQ(seen.outside, WINDOW_COLOR);
    EXPECT_TRUE(seen.saved) << screenshot;
    EXPECT_EQ(result, CStillCapture::CAMERA_SIDE_DONE);
    EXPECT_EQ(saved, m_name);
    // Once the capture returns, the bar's thread has been stopped.
    EXPECT_FALSE(m_bar.IsRunning());
}

}  // namespace
