// The live preview as an X server shows it, read back through a connection
// of the test's own: every pixel of the 640 x 480 preview after each frame,
// presented through MIT-SHM and through XPutImage (ZX_X11_NO_SHM=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "LiveFixture.h"
#include "capture/FramePixels.h"
#include "capture/ViewOptions.h"
#include "platform/display/DisplaySelect.h"
#include "platform/test/Driver.h"
#include "support/X11Screen.h"

namespace fp = frame_pixels;

namespace {

// The preview's size, taken from frame_pixels.
constexpr int W = fp::WIDTH;
constexpr int H = fp::HEIGHT;

// Each pixel names its place (row * 640 + column), and a frame number in
// the top bits of red so that two frames differ everywhere.
std::vector<uint8_t> NumberedFrame(int number) {
    // Three bytes per pixel, in p[0], p[1], p[2] order; v is at most 307199, so v >> 16 fits in
    // bits 0 to 2 and the frame number in bits 5 to 7 keeps numbers 0 to 7 apart; row 1, column 2
    // gives v = 642, so 0x82, 0x02 and number << 5.
    std::vector<uint8_t> frame(fp::FRAME_BYTES);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const uint32_t v = uint32_t(r * W + c);
            uint8_t* p = &frame[(size_t(r) * W + c) * 3];
            p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t((v >> 16) | (number << 5));
        }
    return frame;
}

class PreviewX11Test : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // An empty name means no test display; the body then returns early too.
        m_x = UseX11TestDisplayPresenting(GetParam(), m_name);
        if (m_name.empty()) return;
        ASSERT_NE(m_x, nullptr);
        SetStateDefaults();
        GetViewOptions() = ViewOptions();
        FpsOverlayFlag() = false;
        m_header = PreviewFrameHeader();
        // 700 x 560, large enough to hold the 640 x 480 preview at its origin.
        ASSERT_TRUE(m_window.Create(nullptr, "live", plat::WS_POPUP | plat::WS_VISIBLE, plat::RECT{20, 20, 720, 580}, 0, 0));
        // The callback notifies this window, and with processor set each UM_FRAME_READY goes to
        // ProcessFrame instead of just freeing the slot.
        m_callback.SetNotifyWindow(m_window.GetSafeHwnd());
        m_window.processor = &m_processor;
        plat::test::RunUntilIdle();
    }
    void TearDown() override {
        // The processor's window DC is released before the window goes away.
        m_processor.ReleaseWindowDc();
        m_window.DestroyWindow();
        GetViewOptions() = ViewOptions();
        // Cleared so the environment the plain case used does not reach the next test.
        unsetenv("ZX_X11_NO_SHM");
        if (m_x) XCloseDisplay(m_x);
    }

    // Pixels of the preview the server shows that differ from the frame's
    // pixel rule (first few reported).
    int WrongServerPixels(int number, int flip, bool red, bool green, bool blue) {
        // Flushes the drawing before the test's own connection reads it back.
        plat::CurrentDisplay().Sync();
        const ::Window xid = ::Window(plat::CurrentDisplay().NativeWindow(m_window.GetSafeHwnd()));
        // Reads exactly the preview rectangle, starting at PREVIEW_ORIGIN.
        XImage* img = XGetImage(m_x, xid, CFrameProcessor::PREVIEW_ORIGIN.x, CFrameProcessor::PREVIEW_ORIGIN.y,
                                W, H, AllPlanes, ZPixmap);
        // A failed read counts every pixel as wrong.
        if (!img) return W * H;
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The frame's rows are bottom-up, so screen row y is stored row H - 1 - y; the
                // upside-down flag undoes that.
                const int displayRow = H - 1 - y;
                const int r = (flip & FLIP_UPSIDE_DOWN) ? H - 1 - displayRow : displayRow;
                const int c = (flip & FLIP_MIRROR) ? W - 1 - x : x;
                // The expected pixel is the one a row and a column further on, clamped at the last
                // row and column: at x = 639, c + 1 = 640 clamps to 639.
                const uint32_t v = uint32_t(std::min(r + 1, H - 1) * W + std::min(c + 1, W - 1));
                // A hidden channel is expected as 0, and red carries the frame number bits as
                // NumberedFrame set them.
                const unsigned long want = (red ? ((v >> 16) | unsigned(number << 5)) << 16 : 0) |
                                           (green ? (v >> 8 & 0xFF) << 8 : 0) | (blue ? v & 0xFF : 0);
                // Only the low 24 bits are compared.
                const unsigned long got = XGetPixel(img, x, y) & 0xFFFFFF;
                // Every wrong pixel is counted, but only the first three are reported.
                if (got != want && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got << " for " << want;
            }
        XDestroyImage(img);
        return wrong;
    }

    std::string m_name;
    ::Display* m_x = nullptr;
    LiveWindow m_window;
    plat::BITMAPINFO m_header{};
    CFrameCallback m_callback;
    RecordingClient m_client;
    // Declared after m_callback, m_header and m_client, which it takes at construction.
    CFrameProcessor m_processor{m_callback, &m_header, m_client};
};

TEST_P(PreviewX11Test, TheServerShowsEveryPixelOfEachFrame) {
    if (m_name.empty()) return;
    // True means the display presents through shared memory.
    EXPECT_EQ(plat::PresentsWithSharedMemory(plat::CurrentDisplay()), GetParam());
    struct Case {
        int flip;
        bool red, green, blue;
    };
    // The last case repeats the first but with frame number 3, so a preview left over from frame 0
    // would not pass.
    const Case cases[] = {{0, true, true, true}, {FLIP_MIRROR | FLIP_UPSIDE_DOWN, true, false, true},
                          {FLIP_MIRROR, true, true, true}, {0, true, true, true}};
    int number = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << number << " flip " << k.flip);
        GetViewOptions().flip = k.flip;
        GetViewOptions().red = k.red, GetViewOptions().green = k.green, GetViewOptions().blue = k.blue;
        const std::vector<uint8_t> frame = NumberedFrame(number);
        // Fed as the camera's buffer callback would; RunUntilIdle then delivers UM_FRAME_READY to
        // the window.
        m_callback.BufferCB(0, frame.data(), long(frame.size()));
        plat::test::RunUntilIdle();
        EXPECT_EQ(WrongServerPixels(number, k.flip, k.red, k.green, k.blue), 0);
        ++number;
    }
    // One UM_FRAME_READY for each frame fed.
    EXPECT_EQ(m_window.frames, int(std::size(cases)));
}

// Both presentation paths run, named Shm and PutImage.
INSTANTIATE_TEST_SUITE_P(SharedAndPlain, PreviewX11Test, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Shm" : "PutImage"; });

}  // namespace
