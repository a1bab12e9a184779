// The frame handling to the pixel: the display copy (channels, mirror,
// flip, the one-pixel shift) read back from the window, the overlays, the
// frame rate, the colour probe, the exposure meter and the focus value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "LiveFixture.h"
#include "capture/FramePixels.h"
#include "capture/ViewOptions.h"
#include "platform/test/Driver.h"

namespace fp = frame_pixels;
using plat::COLORREF;
using plat::RGB;

namespace {

// Shorthand for the frame size; the test points below, such as 639 and 479, assume these are 640
// by 480, as the NumberedFrame comment does.
constexpr int W = fp::WIDTH;
constexpr int H = fp::HEIGHT;

// Each pixel names its place: v = row * 640 + column in blue, green, red.
std::vector<uint8_t> NumberedFrame() {
    std::vector<uint8_t> frame(fp::FRAME_BYTES);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            // The largest index, 640 * 480 - 1 = 307199, fits in 24 bits. For example, row 1
            // column 2 gives v = 642, stored as blue 130, green 2, red 0.
            const uint32_t v = uint32_t(r * W + c);
            // Rows are stored in frame order. Each pixel takes three bytes in blue, green, red
            // order.
            uint8_t* p = &frame[(size_t(r) * W + c) * 3];
            p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
        }
    return frame;
}

// Every byte takes the same value, so each channel of each pixel is `grey`.
std::vector<uint8_t> UniformFrame(uint8_t grey) { return std::vector<uint8_t>(fp::FRAME_BYTES, grey); }

// The picture point (x, y from the top) should show frame pixel (row, column).
COLORREF Shown(int row, int column, bool red, bool green, bool blue) {
    const uint32_t v = uint32_t(row * W + column);
    // RGB takes red first, while the frame stores blue first. A channel that is switched off is
    // expected as 0.
    return RGB(red ? uint8_t(v >> 16) : 0, green ? uint8_t(v >> 8) : 0, blue ? uint8_t(v) : 0);
}

class FrameProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::test::UseHeadlessDisplay();
        SetStateDefaults();
        GetViewOptions() = ViewOptions();
        FpsOverlayFlag() = false;
        ASSERT_TRUE(m_window.Create(nullptr, "live", plat::WS_POPUP | plat::WS_VISIBLE, plat::RECT{0, 0, 700, 560}, 0, 0));
        // The processor holds a pointer to m_header, so assigning it here is still seen by the
        // processor, which was built at construction.
        m_header = PreviewFrameHeader();
        m_callback.SetNotifyWindow(m_window.GetSafeHwnd());
        m_window.callback = &m_callback;
        m_window.processor = &m_processor;
        s_now = 0;
        // The clock lambda captures nothing, so it reads the static s_now. Tests advance time by
        // adding to s_now.
        m_processor.SetClock([] { return s_now; });
        // The frame-rate interval starts at s_now = 0.
        m_processor.StartFpsClock();
        // Drains the messages from window creation before any test feeds a frame.
        plat::test::RunUntilIdle();
    }
    void TearDown() override {
        // Members are destroyed only after TearDown, so the DC is released while the window still
        // exists.
        m_processor.ReleaseWindowDc();
        FpsOverlayFlag() = false;
        GetViewOptions() = ViewOptions();
    }

    void Feed(const std::vector<uint8_t>& frame, long length = -1) {
        // A negative length means the whole vector. RunUntilIdle lets the window handle the posted
        // frame before the test reads pixels.
        m_callback.BufferCB(0, frame.data(), length < 0 ? long(frame.size()) : length);
        plat::test::RunUntilIdle();
    }
    // The picture's top-left sits at (8, 47) in the window. x and y count from the top.
    COLORREF Preview(int x, int y) { return plat::test::WindowPixel(m_window.GetSafeHwnd(), 8 + x, 47 + y); }

    static inline plat::DWORD s_now = 0;
    LiveWindow m_window;
    plat::BITMAPINFO m_header{};
    CFrameCallback m_callback;
    RecordingClient m_client;
    // Declared last, so the callback, header and client it refers to are built before it and
    // destroyed after it.
    CFrameProcessor m_processor{m_callback, &m_header, m_client};
};

TEST_F(FrameProcessorTest, ChannelsFlipsAndTheOnePixelShiftToThePixel) {
    struct Case {
        int flip;
        bool red, green, blue;
    };
    // Flip 3 is tested against both masks below. The last case turns every channel off, so every
    // point must read black.
    const Case cases[] = {
        {0, true, true, true},  {FLIP_MIRROR, true, true, true}, {FLIP_UPSIDE_DOWN, true, true, true},
        {3, true, true, true},  {0, true, false, false},         {0, false, true, false},
        {0, false, false, true}, {3, false, false, false},
    };
    const std::vector<uint8_t> frame = NumberedFrame();
    // The four corners, two inner points, and one next to the right edge, where the neighbour rule
    // clamps.
    const plat::POINT points[] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}, {100, 200}, {320, 240}, {638, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "flip " << k.flip << " rgb " << k.red << k.green << k.blue);
        GetViewOptions().flip = k.flip;
        GetViewOptions().red = k.red, GetViewOptions().green = k.green, GetViewOptions().blue = k.blue;
        Feed(frame);
        for (const plat::POINT& p : points) {
            // The display row and column, then back through the flips to the
            // frame, then the right-hand and upper neighbour.
            const int displayRow = H - 1 - p.y, displayColumn = p.x;
            const int r = (k.flip & FLIP_UPSIDE_DOWN) ? H - 1 - displayRow : displayRow;
            const int c = (k.flip & FLIP_MIRROR) ? W - 1 - displayColumn : displayColumn;
            // For example, point (0, 0) with no flip gives displayRow 479 and expects frame pixel
            // (479, 1), while (639, 479) gives row 0 and expects (1, 639), clamped at the right
            // edge.
            EXPECT_EQ(Preview(p.x, p.y), Shown(std::min(r + 1, H - 1), std::min(c + 1, W - 1), k.red, k.green, k.blue))
                << p.x << "," << p.y;
        }
    }
    // The client records one frame for each Feed, which is eight in all.
    EXPECT_EQ(m_client.recorded, int(std::size(cases)));
}

TEST_F(FrameProcessorTest, CrossLinesAndFocusMarksOverTheFrameWithTheFocusValueEveryFifthFrame) {
    const std::vector<uint8_t> grey = UniformFrame(90);
    GetStateBlock().crossLine = CROSS_LINE_BLACK;
    Feed(grey);
    // The checked points put the black cross on row 239 and column 319. Row 241 still shows the
    // grey.
    EXPECT_EQ(Preview(100, 239), RGB(0, 0, 0));
    EXPECT_EQ(Preview(319, 50), RGB(0, 0, 0));
    EXPECT_EQ(Preview(100, 241), RGB(90, 90, 90));
    EXPECT_EQ(Preview(240, 180), RGB(90, 90, 90));  // no marks while focus is off

    GetStateBlock().crossLine = CROSS_LINE_WHITE;
    GetViewOptions().focusOn = true;
    for (int i = 0; i < 9; ++i) Feed(grey);
    // The white cross is checked on row 240 and column 320. The yellow marks lie around the focus
    // area.
    EXPECT_EQ(Preview(100, 240), RGB(250, 250, 250));
    EXPECT_EQ(Preview(320, 479), RGB(250, 250, 250));
    EXPECT_EQ(Preview(240, 180), RGB(250, 250, 0));
    EXPECT_EQ(Preview(399, 301), RGB(250, 250, 0));
    // Frames 5 and 10 of the count; a uniform grey is perfectly flat.
    ASSERT_EQ(m_client.focusValues.size(), 2u);
    EXPECT_EQ(m_client.focusValues[0], 0.0f);
    EXPECT_EQ(m_client.measurements, 10);
}

TEST_F(FrameProcessorTest, FrameRateTextOnceASecondAndOnlyWithTheSwitch) {
    const std::vector<uint8_t> grey = UniformFrame(40);
    for (int i = 0; i < 24; ++i) {
        s_now += 40;
        Feed(grey);
    }
    // 24 frames 40 ms apart are only 960 ms, so the rate is not yet computed.
    EXPECT_STREQ(m_processor.FpsText(), "0 FPS");
    s_now += 40;
    Feed(grey);  // 25 frames in 1000 ms
    EXPECT_STREQ(m_processor.FpsText(), "25.00 FPS");
    // The counter restarts once the rate is computed.
    EXPECT_EQ(m_processor.FrameCounter(), 0);
    EXPECT_EQ(Preview(4, 4), RGB(40, 40, 40));  // computed, never shown

    FpsOverlayFlag() = true;
    Feed(grey);
    EXPECT_EQ(Preview(4, 4), RGB(0, 250, 0));
    m_window.fullScreen = true;
    Feed(grey);
    // In full screen the text is read at window (4, 4) itself, without the picture offset.
    EXPECT_EQ(plat::test::WindowPixel(m_window.GetSafeHwnd(), 4, 4), RGB(0, 250, 0));
}

TEST_F(FrameProcessorTest, ColourProbeInsideThePictureOnly) {
    m_client.toolSelected = true;
    const std::vector<uint8_t> frame = NumberedFrame();
    plat::test::MoveMouse(plat::POINT{8 + 639, 47 + 10});
    Feed(frame);
    ASSERT_EQ(m_client.probes.size(), 1u);
    // Window point (647, 57) is picture point (639, 10).
    EXPECT_EQ(m_client.probes[0].x, 639);
    EXPECT_EQ(m_client.probes[0].y, 10);
    // Display row 469 from the bottom, plus the one-row neighbour, gives frame row 470. Column 639
    // + 1 clamps to 639.
    EXPECT_EQ(m_client.probes[0].colour, Shown(H - 1 - 10 + 1, 639, true, true, true));
    plat::test::MoveMouse(plat::POINT{8 + 640, 47 + 10});
    Feed(frame);
    plat::test::MoveMouse(plat::POINT{8 + 10, 47 + 480});
    Feed(frame);
    EXPECT_EQ(m_client.probes.size(), 1u);
    // Points at x 640 and y 480 lie outside the picture and give no probe. Every frame fed while
    // the tool is selected still adds a pending shape.
    EXPECT_EQ(m_client.pendingShapes, 3);
    m_client.toolSelected = false;
    Feed(frame);
    // With the tool off, no shape is added.
    EXPECT_EQ(m_client.pendingShapes, 3);
}

TEST_F(FrameProcessorTest, AutoExposureStepsEveryFifthFrameToItsLimits) {
    struct Case {
        uint8_t grey;
        int from;
        std::vector<int> positions;
        int to;
    };
    // Twenty frames give four meter checks. From 3 the exposure steps to 2, then 1, and holds at
    // that limit. The reported positions equal 120 minus the new exposure (118, 119 and 2, 1).
    const Case cases[] = {
        {119, 3, {118, 119}, 1},    // too dark: down to 1
        {151, 117, {2, 1}, 119},    // too bright: up to 119
        {120, 60, {}, 60},          // 120 .. 150 changes nothing
        {150, 60, {}, 60},
    };
    GetStateBlock().autoExposure = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.grey));
        m_client.exposurePositions.clear();
        GetStateBlock().exposure = k.from;
        for (int i = 0; i < 20; ++i) Feed(UniformFrame(k.grey));
        EXPECT_EQ(m_client.exposurePositions, k.positions);
        EXPECT_EQ(GetStateBlock().exposure, k.to);
    }
    GetStateBlock().autoExposure = 0;
    m_client.exposurePositions.clear();
    // Even a black frame moves nothing once auto exposure is off.
    for (int i = 0; i < 10; ++i) Feed(UniformFrame(0));
    EXPECT_TRUE(m_client.exposurePositions.empty());
}

TEST_F(FrameProcessorTest, ShortFrameKeepsThePreviousRemainderAndALongOneIsCut) {
    Feed(UniformFrame(7));
    std::vector<uint8_t> next(1000, 9);
    Feed(next);
    EXPECT_EQ(m_callback.FrameBuffer()[999], 9);
    // A 1000-byte frame overwrites only the first 1000 bytes; the rest keep the previous frame's
    // 7.
    EXPECT_EQ(m_callback.FrameBuffer()[1000], 7);
    EXPECT_EQ(m_callback.FrameBuffer()[fp::FRAME_BYTES - 1], 7);
    std::vector<uint8_t> longer(fp::FRAME_BYTES * 2, 11);
    Feed(longer);
    EXPECT_EQ(m_callback.FrameBuffer()[fp::FRAME_BYTES - 1], 11);
    // Each of the three frames, short, full and cut, is still handed to the window.
    EXPECT_EQ(m_window.frames, 3);
}

TEST_F(FrameProcessorTest, FramesArrivingWhileTheSlotIsTakenAreDropped) {
    const std::vector<uint8_t> a = UniformFrame(1), b = UniformFrame(2);
    m_callback.BufferCB(0, a.data(), long(a.size()));
    m_callback.BufferCB(0, b.data(), long(b.size()));
    // The second frame is dropped because the first still holds the slot until the window handles
    // it.
    EXPECT_EQ(m_callback.FrameBuffer()[0], 1);
    plat::test::RunUntilIdle();
    EXPECT_EQ(m_window.frames, 1);
    EXPECT_TRUE(m_callback.SlotFree().load());
    Feed(b);
    EXPECT_EQ(m_window.frames, 2);
    EXPECT_EQ(Preview(10, 10), RGB(2, 2, 2));
}

// --- the per-pixel functions ------------------------------------------------

// A frame black but for `value` over picture rows y0..y1 (from the top) and
// columns x0..x1.
std::vector<uint8_t> Patch(int x0, int y0, int x1, int y1, uint8_t value) {
    std::vector<uint8_t> frame(fp::FRAME_BYTES, 0);
    for (int y = y0; y <= y1; ++y)
        std::memset(&frame[(size_t(H - 1 - y) * W + x0) * 3], value, size_t(x1 - x0 + 1) * 3);
    return frame;
}

TEST(FramePixelsTest, DisplayCopyFollowsThePixelRuleEverywhere) {
    const std::vector<uint8_t> frame = NumberedFrame();
    std::vector<uint8_t> display(fp::FRAME_BYTES);
    for (int flip = 0; flip < 4; ++flip)
        for (int channels : {7, 5, 2}) {
            // Channel bits are red 4, green 2, blue 1, so 7 is all channels, 5 is red and blue,
            // and 2 is green.
            const bool red = channels & 4, green = channels & 2, blue = channels & 1;
            SCOPED_TRACE(testing::Message() << "flip " << flip << " channels " << channels);
            // The 0xA5 fill makes any byte the copy leaves unwritten fail the check.
            std::fill(display.begin(), display.end(), uint8_t(0xA5));
            fp::BuildDisplayBuffer(frame.data(), display.data(), flip, red, green, blue);
            int wrong = 0;
            for (int row = 0; row < H; ++row)
                for (int column = 0; column < W; ++column) {
                    // Stored rows count from the bottom, as in the frame.
                    const int r = (flip & FLIP_UPSIDE_DOWN) ? H - 1 - row : row;
                    const int c = (flip & FLIP_MIRROR) ? W - 1 - column : column;
                    const uint32_t v = uint32_t(std::min(r + 1, H - 1) * W + std::min(c + 1, W - 1));
                    const uint8_t* p = &display[(size_t(row) * W + column) * 3];
                    const bool ok = p[0] == (blue ? uint8_t(v) : 0) && p[1] == (green ? uint8_t(v >> 8) : 0) &&
                                    p[2] == (red ? uint8_t(v >> 16) : 0);
                    // Only the first three wrong pixels of a case are reported, to keep the output
                    // short.
                    if (!ok && ++wrong <= 3) ADD_FAILURE() << "row " << row << " column " << column;
                }
            EXPECT_EQ(wrong, 0);
        }
}

TEST(FramePixelsTest, MeterIsTheWeightedMeanOfTheBlocksCountedFromTheTop) {
    EXPECT_EQ(fp::MeterExposure(UniformFrame(119).data()), 119u);
    EXPECT_EQ(fp::MeterExposure(UniformFrame(151).data()), 151u);
    // The visited 18 x 15 blocks weigh 522 in all; the weight-4 centre is
    // 42 blocks, table rows 0..6 weigh 182.
    EXPECT_EQ(fp::MeterExposure(Patch(292, 216, 347, 263, 255).data()), 255u * 42 * 4 / 522);
    // 255 * 182 = 46410, and 46410 / 522 = 88.
    EXPECT_EQ(fp::MeterExposure(Patch(220, 160, 363, 215, 255).data()), 255u * 182 / 522);
    // Outside the area nothing counts.
    EXPECT_EQ(fp::MeterExposure(Patch(0, 0, 219, 479, 255).data()), 0u);
    EXPECT_EQ(fp::MeterExposure(Patch(364, 0, 639, 479, 255).data()), 0u);
    EXPECT_EQ(fp::MeterExposure(Patch(0, 280, 639, 479, 255).data()), 0u);
}

TEST(FramePixelsTest, FocusValueIsTheSpreadOfTheGreyLevels) {
    plat::BITMAPINFOHEADER header{};
    header.biWidth = W;
    header.biHeight = H;
    header.biBitCount = 24;
    EXPECT_EQ(fp::FocusValue(header, UniformFrame(128).data(), 240, 180, 160, 120), 0.0f);
    // Columns alternately 0 and 200: a spread of exactly 100.
    std::vector<uint8_t> stripes(fp::FRAME_BYTES, 0);
    // Every second pixel is set to 200 in all channels. A row is 1920 bytes, a multiple of 6, so
    // columns alternate 200 and 0 on every row.
    for (size_t i = 0; i < stripes.size(); i += 6) stripes[i] = stripes[i + 1] = stripes[i + 2] = 200;
    EXPECT_FLOAT_EQ(fp::FocusValue(header, stripes.data(), 240, 180, 160, 120), 100.0f);
    // Blue 8 and 1 give the grey levels 2 and 0 (integer thirds): a spread of 1.
    std::vector<uint8_t> thirds(fp::FRAME_BYTES, 0);
    // Blue alternates 8 and 1 per pixel, while green and red stay 0.
    for (size_t i = 0; i < thirds.size(); i += 3) thirds[i] = (i / 3) % 2 ? 1 : 8;
    EXPECT_FLOAT_EQ(fp::FocusValue(header, thirds.data(), 240, 180, 160, 120), 1.0f);
    // A region starting at x 600 with width 160 runs past column 639.
    EXPECT_EQ(fp::FocusValue(header, stripes.data(), 600, 180, 160, 120), 0.0f);  // outside the frame
}

}  // namespace
