/*
 * Checks what the measurement overlays draw: on a stored still picture after post-processing, on a
 * plain device context for the date and time stamp, and on the live preview. OverlayTest fixes the
 * overlay clock and clears the flip around each test, so that stamps and mirroring depend only on
 * what each test sets. Stored writes a uniform grey JPEG, runs it through the still-capture
 * post-processing with the given flip and stamp flags and loads the result back. The checks then
 * read its pixels with colour tolerances, because JPEG compression shifts the colours of thin
 * strokes.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "MeasureFixture.h"
#include "device/StillCapture.h"
#include "image/DibImage.h"
#include "measure/CalibrationTag.h"
#include "measure/MeasureOverlays.h"
#include "measure/StoredOverlays.h"
#include "capture/ViewOptions.h"
#include "platform/gfx/Dc.h"
#include "platform/test/Driver.h"

namespace {

constexpr plat::COLORREF GREEN = plat::RGB(0, 255, 0);
constexpr plat::COLORREF GREY = plat::RGB(90, 90, 90);
constexpr plat::COLORREF STAMP = plat::RGB(200, 250, 0);

// A fixed clock makes the drawn date and time the same on every run.
std::time_t FixedClock() { return 1700000000; }

// A pixel of a bottom-up 24-bit picture.
plat::COLORREF PixelOf(const CDibImage& image, int x, int y) {
    // Rows are stored bottom-up, so row y is read at height − 1 − y, with rows GetEffWidth bytes
    // apart and pixels 3 bytes wide.
    const uint8_t* p = image.GetBits() + size_t(image.GetHeight() - 1 - y) * size_t(image.GetEffWidth()) + size_t(x) * 3;
    // The bytes are stored in blue, green, red order, so they are swapped into RGB here.
    return plat::RGB(p[2], p[1], p[0]);
}

bool Near(plat::COLORREF a, plat::COLORREF b, int tolerance = 40) {
    return std::abs(plat::GetRValue(a) - plat::GetRValue(b)) <= tolerance &&
           std::abs(plat::GetGValue(a) - plat::GetGValue(b)) <= tolerance &&
           std::abs(plat::GetBValue(a) - plat::GetBValue(b)) <= tolerance;
}

// A one-pixel line keeps its hue through the JPEG's halved chroma, not its colour.
bool Greenish(plat::COLORREF c) {
    // Green must exceed both red and blue by more than 50; for example RGB(60, 200, 70) passes,
    // while grey RGB(90, 90, 90) fails.
    return plat::GetGValue(c) > plat::GetRValue(c) + 50 && plat::GetGValue(c) > plat::GetBValue(c) + 50;
}

// Counts the pixels within the default tolerance of 40 on every channel, with right and bottom
// excluded from the area.
int CountNear(const CDibImage& image, plat::RECT area, plat::COLORREF color) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += Near(PixelOf(image, x, y), color) ? 1 : 0;
    return n;
}

std::string ScreenshotPath(const char* name) {
    const std::string dir = ZX_RUNTIME_DIR "/../screenshots";
    // Creates the screenshot folder if it is missing, so the saves below can write into it.
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

class OverlayTest : public MeasureTest {
protected:
    void SetUp() override {
        MeasureTest::SetUp();
        SetOverlayClock(FixedClock);
        GetViewOptions().flip = 0;
    }
    void TearDown() override {
        SetOverlayClock(nullptr);
        GetViewOptions().flip = 0;
        MeasureTest::TearDown();
    }

    // A grey 2048 x 1536 camera picture, post-processed as a still is.
    void Stored(int flip, int stamps, CDibImage& stored) {
        CDibImage grey;
        // 2048 × 1536 is the picture size that the mapping checks below expect.
        grey.Create(2048, 1536, 24, IMAGE_TYPE_JPEG);
        for (int y = 0; y < 1536; ++y) {
            uint8_t* row = grey.GetBits() + size_t(y) * size_t(grey.GetEffWidth());
            // Every byte is set to 90, so the grey is RGB(90, 90, 90) whatever the channel order.
            for (int i = 0; i < 2048 * 3; ++i) row[i] = 90;
        }
        const std::string path = "stored.jpg";
        EXPECT_TRUE(grey.Save(path.c_str(), IMAGE_TYPE_JPEG));
        // Post-processing rewrites the same file in place, which the load on the next line then
        // reads.
        EXPECT_EQ(CStillCapture::Instance().PostProcessJpeg(path, flip, stamps), CStillCapture::POST_PROCESS_DONE);
        EXPECT_TRUE(stored.Load(path.c_str(), IMAGE_TYPE_JPEG));
    }
};

}  // namespace

TEST_F(OverlayTest, AStoredPictureCarriesDateTimeScaleAndResult) {
    m_tool.SetTool(TOOL_LINE);
    Clicks({{100, 100}, {240, 100}});
    m_tool.SetScaleOverlay(true);
    m_tool.SetResultOverlay(true);
    CDibImage stored;
    Stored(0, OVERLAY_DATE | OVERLAY_TIME, stored);
    ASSERT_EQ(stored.GetWidth(), 2048);
    ASSERT_EQ(stored.GetHeight(), 1536);
    stored.Save(ScreenshotPath("measure_stored_picture.png").c_str(), IMAGE_TYPE_PNG);
    // The still as it leaves the camera hook in measurement mode, for a look with exiftool.
    GetMeasureState().measureMode = true;
    // measureMode is turned on only around this call and then off again, so the other tests are
    // unaffected.
    EXPECT_TRUE(TagCalibration("stored.jpg"));
    GetMeasureState().measureMode = false;
    std::filesystem::copy_file("stored.jpg", ScreenshotPath("measure_stored_picture.jpg"),
                               std::filesystem::copy_options::overwrite_existing);

    // The bar: 20..90 preview pixels along y 466, mapped (x * 2000 / 640, y * 1536 / 480).
    EXPECT_TRUE(Near(PixelOf(stored, 62, 1480), GREEN));
    EXPECT_TRUE(Near(PixelOf(stored, 170, 1491), GREEN));
    EXPECT_TRUE(Near(PixelOf(stored, 281, 1480), GREEN));
    // The bar's label is drawn above the bar, between y 1420 and 1470.
    EXPECT_GT(CountNear(stored, {78, 1420, 400, 1470}, GREEN), 100) << "the bar's text 1.000 um";
    // The line from (312, 320) to (750, 320) with its end crosses.
    EXPECT_TRUE(Greenish(PixelOf(stored, 530, 320)));
    // 15 pixels above the line's start is where the end cross is checked.
    EXPECT_TRUE(Greenish(PixelOf(stored, 312, 320 - 15)));
    EXPECT_GT(CountNear(stored, {370, 1456, 1400, 1520}, GREEN), 300) << "Line Length : 2.000000 um";
    EXPECT_GT(CountNear(stored, {1300, 20, 2028, 80}, STAMP), 300) << "the date and time";
    // No cross line, and grey where nothing is drawn.
    EXPECT_TRUE(Near(PixelOf(stored, 1000, 1000), GREY, 8));
    EXPECT_TRUE(Near(PixelOf(stored, 100, 766), GREY, 8));
}

TEST_F(OverlayTest, MirroredPicturesShiftTheFigureAndNothingIsDrawnWhenSwitchedOff) {
    m_tool.SetTool(TOOL_CIRCLE);
    Clicks({{0, 200}, {140, 200}, {70, 270}});
    m_tool.SetScaleOverlay(true);
    m_tool.SetResultOverlay(true);
    // The view flip is set as well as the flip passed to Stored, so the drawing uses the mirrored
    // mapping.
    GetViewOptions().flip = FLIP_MIRROR;
    CDibImage mirrored;
    Stored(FLIP_MIRROR, 0, mirrored);
    // Centre (70, 200) maps to (218 + 46, 640); radius 70 * 2000 / 640 = 218.
    EXPECT_TRUE(Greenish(PixelOf(mirrored, 264 + 218, 640)));
    EXPECT_TRUE(Greenish(PixelOf(mirrored, 264, 640 + 218)));
    // In the mirrored picture the scale bar starts 46 pixels further right, at 108.
    EXPECT_TRUE(Near(PixelOf(mirrored, 62 + 46, 1480), GREEN));
    EXPECT_GT(CountNear(mirrored, {370, 1396, 2000, 1520}, GREEN), 300) << "radius, circumference and area";

    m_tool.SetScaleOverlay(false);
    m_tool.SetResultOverlay(false);
    CDibImage plain;
    Stored(0, 0, plain);
    // With both overlays off and no stamps requested, no pixel of the picture is near green.
    EXPECT_EQ(CountNear(plain, {0, 0, 2048, 1536}, GREEN), 0);
}

TEST_F(OverlayTest, TheDateAloneKeepsItsPlace) {
    int left[2] = {-1, -1};
    int right[2] = {-1, -1};
    // The first pass draws date and time, the second the date alone; both are scanned in the band
    // y 20..80.
    const int flags[2] = {OVERLAY_DATE | OVERLAY_TIME, OVERLAY_DATE};
    for (int i = 0; i < 2; ++i) {
        plat::Bitmap picture(2048, 1536);
        plat::Dc dc;
        dc.SelectObject(&picture);
        dc.FillSolidRect(0, 0, 2048, 1536, GREY);
        DrawDateTime(dc, flags[i]);
        for (int x = 0; x < 2048; ++x)
            for (int y = 20; y < 80; ++y)
                if (dc.GetPixel(x, y) == STAMP) {
                    if (left[i] < 0) left[i] = x;
                    right[i] = x;
                }
        // Deselects the bitmap before it is destroyed at the end of the loop.
        dc.SelectObject(static_cast<plat::Bitmap*>(nullptr));
    }
    ASSERT_GT(left[0], 1000);
    EXPECT_EQ(left[0], left[1]);
    EXPECT_GT(right[0], 1900);
    // The date alone starts at the same left edge as with the time but ends before x 1800, while
    // date and time reach past x 1900.
    EXPECT_LT(right[1], 1800);
}

TEST_F(OverlayTest, PreviewOverlaysProbeTheColourAndDrawInOrder) {
    std::vector<uint8_t> display(640 * 480 * 3);
    // The display buffer is in blue, green, red byte order, so the probed colour comes out as
    // RGB(10, 20, 30).
    for (size_t i = 0; i < display.size(); i += 3) {
        display[i] = 30;      // blue
        display[i + 1] = 20;  // green
        display[i + 2] = 10;  // red
    }
    plat::Bitmap picture(640, 480);
    plat::Dc dc;
    dc.SelectObject(&picture);
    dc.FillSolidRect(0, 0, 640, 480, GREY);
    m_tool.SetTool(TOOL_CIRCLE);
    Clicks({{300, 100}, {440, 100}, {370, 170}});
    // Drawing six times over the same spot fills the five-sample average with the one colour, so
    // the shown colour equals it exactly.
    for (int i = 0; i < 6; ++i) m_tool.DrawPreviewOverlays(dc, {200, 300}, display.data());
    EXPECT_EQ(m_tool.GetShownColor(), plat::RGB(10, 20, 30));
    // The scale bar is drawn at y 463 of the preview.
    EXPECT_EQ(dc.GetPixel(20, 463), GREEN) << "scale bar";
    EXPECT_EQ(dc.GetPixel(200 - 9, 300), plat::RGB(0, 250, 0)) << "cursor marker";
    EXPECT_EQ(dc.GetPixel(370 + 70, 100), GREEN) << "circle";
    EXPECT_EQ(dc.GetPixel(370, 100 - 70), GREEN) << "circle";

    // Off the picture: no probe, no marker; hidden: no bar and no figure.
    plat::ShowWindow(Tool(), plat::SW_HIDE);
    dc.FillSolidRect(0, 0, 640, 480, GREY);
    // x = 640 lies off the preview, and the tool window is hidden, so nothing at all is drawn over
    // the grey.
    m_tool.DrawPreviewOverlays(dc, {640, 300}, display.data());
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 3) ASSERT_EQ(dc.GetPixel(x, y), GREY) << x << "," << y;
    dc.SelectObject(static_cast<plat::Bitmap*>(nullptr));
}
