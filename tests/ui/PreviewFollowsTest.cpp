// The preview follows the panels: the whole application in-process on the
// headless display with the virtual camera stepped by hand; each setting is
// made through the panels and checked in the pixels the preview shows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "camchip/emulator/VirtualCamera.h"
#include "capture/FramePixels.h"
#include "capture/VirtualVideoDevice.h"
#include "device/CameraConnection.h"
#include "files/StateFile.h"
#include "platform/test/Driver.h"
#include "ui/ImageSlider.h"

using camchip::emu::VirtualCamera;
using plat::video::VideoDevice;

namespace {

using A = CAdjustPanel;
using V = CViewPanel;
constexpr int W = frame_pixels::WIDTH;
constexpr int H = frame_pixels::HEIGHT;
constexpr plat::COLORREF MARK_YELLOW = plat::RGB(250, 250, 0);
constexpr plat::COLORREF LINE_WHITE = plat::RGB(250, 250, 250);

int Luma(plat::COLORREF c) {
    return (299 * plat::GetRValue(c) + 587 * plat::GetGValue(c) + 114 * plat::GetBValue(c)) / 1000;
}

// The preview rectangle as the screen shows it.
class Picture {
public:
    Picture(const plat::Bitmap& screen, plat::POINT origin) : m_pixels(size_t(W) * H) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                m_pixels[size_t(y) * W + size_t(x)] = screen.GetPixel(origin.x + x, origin.y + y);
    }
    plat::COLORREF At(int x, int y) const { return m_pixels[size_t(y) * W + size_t(x)]; }
    double MeanLuma() const {
        double sum = 0;
        for (plat::COLORREF c : m_pixels) sum += Luma(c);
        return sum / double(m_pixels.size());
    }
    double BlockLuma(int x0, int y0, int size) const {
        double sum = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) sum += Luma(At(x, y));
        return sum / (size * size);
    }
    // Red, green and blue, each summed over the picture.
    std::array<double, 3> ChannelSums() const {
        std::array<double, 3> sums{};
        for (plat::COLORREF c : m_pixels) {
            sums[0] += plat::GetRValue(c);
            sums[1] += plat::GetGValue(c);
            sums[2] += plat::GetBValue(c);
        }
        return sums;
    }
    // The exposure meter over the frame this preview was drawn from: the
    // preview shows each frame pixel one column left and one row down.
    unsigned MeteredMean() const {
        std::vector<uint8_t> frame(frame_pixels::FRAME_BYTES);
        for (int y = 0; y < H - 1; ++y)
            for (int x = 1; x < W; ++x) {
                const plat::COLORREF c = At(x - 1, y + 1);
                uint8_t* p = &frame[(size_t(H - 1 - y) * W + size_t(x)) * 3];
                p[0] = plat::GetBValue(c);
                p[1] = plat::GetGValue(c);
                p[2] = plat::GetRValue(c);
            }
        return frame_pixels::MeterExposure(frame.data());
    }
    // How uniform the row or column is: the pixels equal to `colour`.
    int CountInRow(int y, plat::COLORREF colour) const {
        int n = 0;
        for (int x = 0; x < W; ++x) n += At(x, y) == colour;
        return n;
    }
    int CountInColumn(int x, plat::COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < H; ++y) n += At(x, y) == colour;
        return n;
    }

private:
    std::vector<plat::COLORREF> m_pixels;
};

using Mapping = std::function<plat::POINT(int x, int y)>;

// The mean absolute luma difference between `a` at (x, y) and `b` at
// map(x, y), over a grid clear of the picture's edges.
double Difference(const Picture& a, const Picture& b, const Mapping& map) {
    double sum = 0;
    int n = 0;
    for (int y = 8; y < H - 8; y += 3)
        for (int x = 8; x < W - 8; x += 3) {
            const plat::POINT p = map(x, y);
            sum += std::abs(Luma(a.At(x, y)) - Luma(b.At(p.x, p.y)));
            ++n;
        }
    return sum / n;
}

plat::POINT Same(int x, int y) { return {x, y}; }

double RedOverBlue(const Picture& p) {
    const std::array<double, 3> sums = p.ChannelSums();
    return sums[0] / sums[2];
}

class PreviewApp : public TestApp {
protected:
    std::unique_ptr<CMainFrame> MakeMainFrame() override { return std::make_unique<CMainFrame>(); }
};

class PreviewTest : public AppTest {
protected:
    void SetUp() override {
        setenv("ZX_NO_REAL_CAMERAS", "1", 1);
        AppTest::SetUp();
        m_camera = RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
        ASSERT_TRUE(Start(m_live));
        ASSERT_TRUE(CameraConnectedFlag().load());
        ASSERT_TRUE(TakeMessages().empty());
    }
    void TearDown() override {
        Exit(m_live);
        UnregisterVirtualCamera();
        AppTest::TearDown();
    }

    plat::HWND Main() const { return m_live.GetMainWnd()->GetSafeHwnd(); }
    CAdjustPanel& Adjust() const { return m_live.GetMainWnd()->GetAdjustPanel(); }
    CViewPanel& View() const { return m_live.GetMainWnd()->GetViewPanel(); }
    static VirtualCamera& Camera() { return VirtualCamera::Instance(); }

    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(m_camera->Step());
            plat::test::RunUntilIdle();
        }
    }
    Picture Shot() const {
        plat::POINT origin{CMainFrame::PREVIEW_RECT.left, CMainFrame::PREVIEW_RECT.top};
        plat::ClientToScreen(Main(), &origin);
        return Picture(plat::test::ComposeScreen(), origin);
    }
    // A few frames, so that the newest settings are in the one drawn last.
    Picture ShotAfterFrames() {
        StepFrames(2);
        return Shot();
    }
    void ClickIn(const plat::Window& panel, plat::UINT id) {
        ASSERT_TRUE(plat::test::ClickControl(panel.GetSafeHwnd(), int(id)));
        plat::test::RunUntilIdle();
    }
    // Manual exposure at this value.
    void SetExposure(int exposure) {
        if (Adjust().IsAutoExposure()) ClickIn(Adjust(), A::ID_AUTO_EXPOSURE);
        Adjust().ApplyControlValue(A::ID_EXPOSURE, A::EXPOSURE_SLIDER_MAX - exposure, false);
        plat::test::RunUntilIdle();
        ASSERT_EQ(Camera().Live().exposure, exposure);
    }
    // The focus value box's text; a blank box is "".
    std::string FocusText() const {
        const std::string text = plat::GetWindowText(View().GetFocusValueBox());
        return text.find_first_not_of(' ') == std::string::npos ? "" : text;
    }

    PreviewApp m_live;
    std::shared_ptr<VirtualVideoDevice> m_camera;
};

TEST_F(PreviewTest, AdjustmentsReachThePreview) {
    // Each row: what the preview shows before and after a change, from the
    // same starting point (manual exposure 80, user-defined white balance,
    // zoom 1.0).
    struct Row {
        const char* change;
        std::function<void()> before, after;
        std::function<void(const Picture& before, const Picture& after)> check;
    };
    const Row rows[] = {
        {"a lower exposure value is brighter", [&] { SetExposure(100); }, [&] { SetExposure(20); },
         [](const Picture& b, const Picture& a) { EXPECT_GT(a.MeanLuma(), 1.5 * b.MeanLuma()); }},
        {"fluorescent is bluer than tungsten", [&] { ClickIn(Adjust(), A::ID_WB_TUNGSTEN); },
         [&] { ClickIn(Adjust(), A::ID_WB_FLUORESCENT); },
         [](const Picture& b, const Picture& a) {
             // Red / blue moves by the presets' ratios, (80 / 101) / (70 / 82).
             EXPECT_NEAR(RedOverBlue(a) / RedOverBlue(b), (80.0 / 101) / (70.0 / 82), 0.02);
         }},
        {"zoom 2.0 enlarges the centre", [&] { Adjust().SetZoom(100); }, [&] { Adjust().SetZoom(200); },
         [](const Picture& b, const Picture& a) {
             // Compared block by block over the middle, clear of the lens's
             // darker corners: each 16 x 16 block shown now against the 8 x 8
             // block it enlarges and the block it replaced.
             double enlarged = 0, replaced = 0;
             for (int y = H / 4; y < 3 * H / 4; y += 16)
                 for (int x = W / 4; x < 3 * W / 4; x += 16) {
                     const double shown = a.BlockLuma(x, y, 16);
                     enlarged += std::abs(shown - b.BlockLuma(W / 4 + x / 2, H / 4 + y / 2, 8));
                     replaced += std::abs(shown - b.BlockLuma(x, y, 16));
                 }
             EXPECT_LT(enlarged, 0.5 * replaced);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.change);
        SetExposure(80);
        ClickIn(Adjust(), A::ID_WB_USER);
        Adjust().SetZoom(100);
        r.before();
        const Picture before = ShotAfterFrames();
        r.after();
        const Picture after = ShotAfterFrames();
        r.check(before, after);
    }
}

TEST_F(PreviewTest, AutoExposureStepsEveryFifthFrameUntilTheMeterIsContent) {
    ClickIn(Adjust(), A::ID_AUTO_EXPOSURE);
    ASSERT_TRUE(Adjust().IsAutoExposure());
    // The darkest exposure, as the loop itself would set it.
    Adjust().ApplyControlValue(A::ID_EXPOSURE, 1, false);
    ASSERT_EQ(Camera().Live().exposure, A::EXPOSURE_MAX);

    int exposure = A::EXPOSURE_MAX;
    int frame = 0;
    int unchangedSince = 0;
    // Until ten meterings in a row leave it, or it reaches the brightest.
    while (exposure > A::EXPOSURE_MIN && frame - unchangedSince < 50 && frame < 5 * 130) {
        StepFrames(1);
        ++frame;
        const int now = Camera().Live().exposure;
        if (now == exposure) continue;
        SCOPED_TRACE(frame);
        // One step down, on a metering frame only.
        EXPECT_EQ(frame % 5, 0);
        EXPECT_EQ(now, exposure - 1);
        EXPECT_EQ(GetStateBlock().exposure, now);
        exposure = now;
        unchangedSince = frame;
    }
    EXPECT_LT(exposure, A::EXPOSURE_MAX - 20);
    if (exposure > A::EXPOSURE_MIN) {
        const unsigned mean = Shot().MeteredMean();
        EXPECT_GE(mean, 120u);
        EXPECT_LE(mean, 150u);
    }
    // The disabled slider and its box follow the loop.
    const int position = A::EXPOSURE_SLIDER_MAX - exposure;
    EXPECT_EQ(plat::GetWindowText(Adjust().GetValueBox(A::ID_EXPOSURE)), std::to_string(position));
    auto* slider = dynamic_cast<CImageSlider*>(
        plat::Window::FromHandle(plat::GetDlgItem(Adjust().GetSafeHwnd(), int(A::ID_EXPOSURE))));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetPos(), position);
    EXPECT_FALSE(plat::IsWindowEnabled(slider->GetSafeHwnd()));
}

TEST_F(PreviewTest, FlipsMirrorThePreview) {
    struct Row {
        const char* flip;
        std::vector<plat::UINT> clicks;
        Mapping expected;  // where the picture before shows what a point shows now
    };
    const Row rows[] = {
        {"mirror", {V::ID_HORIZONTAL_FLIP}, [](int x, int y) { return plat::POINT{W - 1 - x, y}; }},
        {"upside down", {V::ID_VERTICAL_FLIP}, [](int x, int y) { return plat::POINT{x, H - 1 - y}; }},
        {"both: turned half round", {V::ID_HORIZONTAL_FLIP, V::ID_VERTICAL_FLIP},
         [](int x, int y) { return plat::POINT{W - 1 - x, H - 1 - y}; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flip);
        const Picture before = ShotAfterFrames();
        for (plat::UINT id : r.clicks) ClickIn(View(), id);
        const Picture after = ShotAfterFrames();
        const double moved = Difference(after, before, Same);
        EXPECT_GT(moved, 10);
        // Frame to frame only noise and the slow focus drift differ.
        EXPECT_LT(Difference(after, before, r.expected), 0.2 * moved);
        for (plat::UINT id : r.clicks) ClickIn(View(), id);  // back
        EXPECT_LT(Difference(ShotAfterFrames(), before, Same), 0.2 * moved);
    }
}

TEST_F(PreviewTest, HiddenChannelsAreZeroInThePreview) {
    const plat::UINT ids[3] = {V::ID_RED, V::ID_GREEN, V::ID_BLUE};
    std::array<bool, 3> shown{true, true, true};
    for (const std::array<bool, 3>& want : {std::array<bool, 3>{true, false, false}, {false, true, true},
                                            {false, false, true}, {false, false, false}, {true, true, true}}) {
        SCOPED_TRACE(testing::Message() << want[0] << want[1] << want[2]);
        for (size_t c = 0; c < 3; ++c)
            if (shown[c] != want[c]) ClickIn(View(), ids[c]);
        shown = want;
        const Picture p = ShotAfterFrames();
        const std::array<double, 3> sums = p.ChannelSums();
        for (size_t c = 0; c < 3; ++c) EXPECT_EQ(sums[c] > 0, want[c]) << c;
        if (!want[0] && !want[1] && !want[2]) {
            int black = 0;
            for (int y = 0; y < H; ++y) black += p.CountInRow(y, plat::RGB(0, 0, 0));
            EXPECT_EQ(black, W * H);
        }
    }
}

TEST_F(PreviewTest, CrossLineIsDrawnOverThePicture) {
    struct Row {
        plat::UINT click;
        plat::COLORREF colour;  // of the line, or none
        bool drawn;
    };
    // Black, then white in its place, then white again: none.
    for (const Row& r : {Row{V::ID_BLACK_CROSS_LINE, plat::RGB(0, 0, 0), true},
                         Row{V::ID_WHITE_CROSS_LINE, LINE_WHITE, true}, Row{V::ID_WHITE_CROSS_LINE, LINE_WHITE, false}}) {
        SCOPED_TRACE(testing::Message() << r.click << " " << r.drawn);
        ClickIn(View(), r.click);
        const Picture p = ShotAfterFrames();
        for (int at : {239, 240}) {
            EXPECT_EQ(p.CountInRow(at, r.colour) == W, r.drawn) << at;
            EXPECT_EQ(p.CountInColumn(at + 80, r.colour) == H, r.drawn) << at + 80;
        }
        // The picture beside the line is the camera's.
        EXPECT_LT(p.CountInRow(100, r.colour), W / 2);
    }
}

TEST_F(PreviewTest, FocusValueAppearsAndBlanksWithItsCheckBox) {
    StepFrames(10);
    EXPECT_EQ(FocusText(), "");
    EXPECT_NE(Shot().At(240, 180), MARK_YELLOW);

    ClickIn(View(), V::ID_FOCUS);
    StepFrames(10);
    const std::string sharp = FocusText();
    ASSERT_FALSE(sharp.empty());
    char* end = nullptr;
    const double sharpValue = std::strtod(sharp.c_str(), &end);
    EXPECT_EQ(*end, '\0') << sharp;
    EXPECT_EQ(sharp.size() - sharp.find('.'), 3u) << sharp;  // "%.2f"
    const Picture p = Shot();
    EXPECT_EQ(p.At(240, 180), MARK_YELLOW);
    // The spread of the focus rectangle's grey, outside its corner marks.
    double s = 0, q = 0;
    int n = 0;
    for (int y = 183; y < 297; ++y)
        for (int x = 243; x < 397; ++x) {
            const plat::COLORREF c = p.At(x, y);
            const int v = (plat::GetRValue(c) + plat::GetGValue(c) + plat::GetBValue(c)) / 3;
            s += v;
            q += double(v) * v;
            ++n;
        }
    EXPECT_NEAR(sharpValue, std::sqrt(n * q - s * s) / n, 0.1 * sharpValue);

    // A blurred picture measures lower.
    Camera().Live().focusOffset = 256;
    StepFrames(10);
    EXPECT_LT(std::strtod(FocusText().c_str(), nullptr), 0.9 * sharpValue) << FocusText();

    ClickIn(View(), V::ID_FOCUS);
    StepFrames(10);
    EXPECT_EQ(FocusText(), "");
    EXPECT_FALSE(plat::IsWindowEnabled(View().GetFocusValueBox()));
    EXPECT_NE(Shot().At(240, 180), MARK_YELLOW);
}

}  // namespace
