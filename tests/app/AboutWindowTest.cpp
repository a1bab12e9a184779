// The about window: its shape from the picture's magenta pixels, and the
// window the main window creates from the tool archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "files/SkinArchive.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/Cursor.h"

namespace {

// A picture from rows of text, top row first: 'm' magenta, anything else a
// colour that is not ('M' is one step off magenta).
void MakePicture(CDibImage& image, const std::vector<std::string>& rows) {
    const int height = int(rows.size());
    const int width = int(rows[0].size());
    ASSERT_NE(image.Create(width, height, 24, IMAGE_TYPE_PNG), nullptr);
    for (int y = 0; y < height; ++y) {
        // Bitmap rows are stored bottom row first, so text row y goes to buffer row height - 1 -
        // y; for two rows, text row 0 lands at buffer row 1, one GetEffWidth stride into the bits.
        uint8_t* row = image.GetBits() + size_t(height - 1 - y) * size_t(image.GetEffWidth());
        for (int x = 0; x < width; ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            uint8_t* p = row + 3 * x;  // blue, green, red
            // Magenta is blue 255, green 0, red 255; 'M' differs only in blue (254), so any cut
            // that does not demand an exact colour match would fail the "only exact magenta" case.
            p[0] = c == 'm' ? 255 : c == 'M' ? 254 : 40;
            p[1] = c == 'm' || c == 'M' ? 0 : 120;
            p[2] = c == 'm' || c == 'M' ? 255 : 200;
        }
    }
}

// An empty list gives an empty region, which is the expected shape when every pixel is magenta.
plat::Region RegionOf(const std::vector<plat::RECT>& rects) {
    plat::Region r;
    for (const plat::RECT& rect : rects) r.Union(rect);
    return r;
}

// Rectangles are left, top, right, bottom with right and bottom exclusive: "mxx" over two rows
// keeps columns 1 to 2 and rows 0 to 1, i.e. {1, 0, 3, 2}. In "two runs in a row", row 0 of "xmmx"
// gives {0, 0, 1, 1} and {3, 0, 4, 1}, and the full second row gives {0, 1, 4, 2}.
TEST(AboutWindowShape, RunsOfPixelsThatAreNotMagenta) {
    struct Case {
        const char* what;
        std::vector<std::string> picture;
        std::vector<plat::RECT> shape;
    };
    const Case cases[] = {
        {"no magenta", {"xxx", "xxx"}, {{0, 0, 3, 2}}},
        {"left column magenta", {"mxx", "mxx"}, {{1, 0, 3, 2}}},
        {"right column magenta", {"xxm", "xxm"}, {{0, 0, 2, 2}}},
        {"a fully magenta row leaves a gap", {"xxx", "mmm", "xxx"}, {{0, 0, 3, 1}, {0, 2, 3, 3}}},
        {"two runs in a row", {"xmmx", "xxxx"}, {{0, 0, 1, 1}, {3, 0, 4, 1}, {0, 1, 4, 2}}},
        {"alternating", {"mxmx"}, {{1, 0, 2, 1}, {3, 0, 4, 1}}},
        {"only exact magenta is cut", {"MmM"}, {{0, 0, 1, 1}, {2, 0, 3, 1}}},
        {"all magenta", {"mm", "mm"}, {}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's name to any failure inside the loop body.
        SCOPED_TRACE(c.what);
        CDibImage picture;
        MakePicture(picture, c.picture);
        EXPECT_EQ(CAboutWindow::ShapeOf(picture), RegionOf(c.shape));
    }
}

class AboutWindowTest : public AppTest {};

// The window must exist hidden after start-up, owned by the main window, and be a pop-up without
// caption or child style; its size is the picture's and it is centred, e.g. a 400-pixel-wide
// picture on a 1024-pixel screen gives left = (1024 - 400) / 2 = 312.
TEST_F(AboutWindowTest, ShapedHiddenPopUpCentredOnTheScreen) {
    ASSERT_TRUE(Start());
    CAboutWindow& about = m_app.Frame()->GetAboutWindow();
    const plat::HWND h = about.GetSafeHwnd();
    ASSERT_NE(h, 0u);
    EXPECT_FALSE(plat::IsWindowVisible(h));
    EXPECT_EQ(plat::GetParent(h), MainWindow());  // owned by the main window
    EXPECT_EQ(plat::GetWindowStyle(h) & (plat::WS_POPUP | plat::WS_CAPTION | plat::WS_CHILD), plat::WS_POPUP);

    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // The picture is looked up under the same backslash-separated name the archive stores, then
    // decoded to compare its size and shape with the window.
    ASSERT_TRUE(FindToolPicture("Interface\\InfoV30.png", &data, &size));
    CDibImage picture;
    ASSERT_TRUE(picture.Decode(data, size, IMAGE_TYPE_PNG));
    plat::RECT r;
    plat::GetWindowRect(h, &r);
    EXPECT_EQ(r.Width(), picture.GetWidth());
    EXPECT_EQ(r.Height(), picture.GetHeight());
    EXPECT_EQ(r.left, (plat::GetSystemMetrics(plat::SM_CXSCREEN) - picture.GetWidth()) / 2);
    EXPECT_EQ(r.top, (plat::GetSystemMetrics(plat::SM_CYSCREEN) - picture.GetHeight()) / 2);
    plat::Region shape;
    ASSERT_TRUE(plat::GetWindowRgn(h, &shape));
    EXPECT_EQ(shape, CAboutWindow::ShapeOf(picture));
    // The picture's rounded corners are cut out.
    EXPECT_FALSE(shape.Contains(0, 0));
    EXPECT_TRUE(shape.Contains(picture.GetWidth() / 2, picture.GetHeight() / 2));
}

// The Info button shows the window, the hand cursor appears over its picture, and because the
// window region cuts out the corner, a point at the window rectangle's top-left belongs to
// whatever lies beneath; a click inside hides it.
TEST_F(AboutWindowTest, ShowsTheHandAndHidesOnAClick) {
    ASSERT_TRUE(Start());
    const plat::HWND h = m_app.Frame()->GetAboutWindow().GetSafeHwnd();
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_INFO));
    ASSERT_TRUE(plat::IsWindowVisible(h));
    plat::RECT r;
    plat::GetWindowRect(h, &r);
    const plat::POINT middle{r.left + r.Width() / 2, r.top + r.Height() / 2};
    // Its picture is what the screen shows there.
    EXPECT_NE(plat::test::ScreenPixel(middle.x, middle.y), plat::test::DESKTOP_COLOR);
    plat::test::MoveMouse(middle);
    EXPECT_EQ(plat::GetCursor(), plat::LoadCursor(plat::IDC_HAND));
    // A cut-out corner belongs to what is underneath.
    EXPECT_NE(plat::WindowFromPoint(plat::POINT{r.left, r.top}), h);
    EXPECT_EQ(plat::WindowFromPoint(middle), h);
    plat::test::Click(middle);
    EXPECT_FALSE(plat::IsWindowVisible(h));
}

// Without the tool archive no about window is created, and pressing Info must neither close the
// main window nor show any message box.
TEST_F(AboutWindowTest, WithoutTheToolArchiveInfoDoesNothing) {
    Remove("Interface_tool.trn");
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app.Frame()->GetAboutWindow().GetSafeHwnd(), 0u);
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_INFO));
    EXPECT_TRUE(plat::IsWindow(MainWindow()));
    EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
