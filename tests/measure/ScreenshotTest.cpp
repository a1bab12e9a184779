// The tool window beside a preview of the virtual camera's live picture
// with each tool's finished figure, and the two calibration dialogs, saved
// as screenshots under build/screenshots for a person to look at.
#include <filesystem>
#include <string>
#include <vector>

#include "MeasureFixture.h"
#include "camchip/emulator/FrameSource.h"
#include "camchip/emulator/VirtualCamera.h"
#include "measure/InputDialog.h"
#include "measure/ScaleDialog.h"
#include "platform/controls/Dialog.h"
#include "platform/gfx/Dc.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"

namespace {

// Builds the screenshots directory from ZX_RUNTIME_DIR on every call; create_directories does
// nothing when it already exists.
std::string ScreenshotPath(const std::string& name) {
    const std::string dir = ZX_RUNTIME_DIR "/../screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// A 640 x 480 preview: the last frame with its overlays, as the frame
// handling draws it.
class PreviewHost : public plat::Window {
public:
    // ShowFrames draws into this bitmap and OnPaint copies it to the window, so the window shows
    // only what was last drawn.
    plat::Bitmap picture{640, 480};

protected:
    void OnPaint(plat::Dc& dc) override {
        plat::Dc memory;
        memory.SelectObject(&picture);
        dc.BitBlt(0, 0, 640, 480, &memory, 0, 0, plat::SRCCOPY);
    }
    // Reports the background as erased so painting is just the blit, which covers the whole 640 x
    // 480 client.
    bool OnEraseBkgnd(plat::Dc&) override { return true; }
};

class ScreenshotTest : public MeasureTest {
protected:
    void SetUp() override {
        MeasureTest::SetUp();
        // The tool window spans x 20 to 172, so the preview placed at x 200 sits beside it without
        // overlap in the screenshot.
        plat::MoveWindow(Tool(), 20, 40, 144 + 8, 486 + 28, true);
        ASSERT_TRUE(m_preview.CreateEx(0, nullptr, "Preview", plat::WS_POPUP | plat::WS_VISIBLE, 200, 60, 640, 480,
                                       m_owner.GetSafeHwnd(), 0));
        // Lets both windows finish creating and painting before a test starts.
        plat::test::RunUntilIdle();
    }
    void TearDown() override {
        // Reverses SetUp: the preview goes before the fixture's own teardown runs.
        m_preview.DestroyWindow();
        MeasureTest::TearDown();
    }

    // A few live frames with the overlays, the cursor at `cursor`.
    void ShowFrames(plat::POINT cursor) {
        camchip::emu::FrameSource source(camchip::emu::VirtualCamera::Instance());
        // A positive biHeight makes this a bottom-up DIB, and 24 bits per pixel means each frame
        // must hold 640 * 480 * 3 bytes.
        plat::BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(plat::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 640;
        info.bmiHeader.biHeight = 480;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        plat::Dc dc;
        dc.SelectObject(&m_preview.picture);
        // Each pass blits a fresh frame over the whole picture and draws the overlays on it, so
        // only the fifth frame's result remains.
        for (int i = 0; i < 5; ++i) {
            const uint8_t* frame = source.RenderNext();
            ASSERT_NE(frame, nullptr);
            dc.SetDIBitsToDevice(0, 0, 640, 480, 0, 0, 0, 480, frame, &info, plat::DIB_RGB_COLORS);
            m_tool.DrawPreviewOverlays(dc, cursor, frame);
        }
        // Deselects the picture, since a GDI bitmap can be selected into only one DC at a time and
        // OnPaint selects it into its own.
        dc.SelectObject(static_cast<plat::Bitmap*>(nullptr));
        // Invalidates without erasing; RunUntilIdle then delivers the paint that shows the new
        // picture.
        plat::InvalidateRect(m_preview.GetSafeHwnd(), nullptr, false);
        plat::test::RunUntilIdle();
    }

    PreviewHost m_preview;
};

}  // namespace

TEST_F(ScreenshotTest, FinishedFiguresWithTheToolWindow) {
    struct Shot {
        plat::UINT button;
        std::vector<plat::POINT> clicks;
        const char* file;
        const char* firstLine;
    };
    const Shot shots[] = {
        {CMeasureToolWnd::ID_LINE, {{120, 140}, {400, 300}}, "measure_length.png", "Line Length :"},
        {CMeasureToolWnd::ID_CIRCLE, {{250, 120}, {410, 200}, {300, 330}}, "measure_circle.png", "Radius :"},
        {CMeasureToolWnd::ID_ANGLE, {{150, 330}, {320, 180}, {500, 320}}, "measure_angle.png", "Angle :"},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        ASSERT_TRUE(plat::test::ClickControl(Tool(), int(shot.button)));
        for (plat::POINT p : shot.clicks) m_tool.HandleClick(p.x, p.y);
        // Moves the pointer to 700,700, which is outside both the tool window and the preview (x
        // 200 to 840, y 60 to 540).
        plat::test::MoveMouse({700, 700});
        ShowFrames({560, 90});
        // at(0) throws if the result is empty, so an unfinished figure fails here before any
        // screenshot is saved.
        ASSERT_EQ(Result().at(0), shot.firstLine);
        ASSERT_TRUE(plat::test::SaveScreenshot(ScreenshotPath(shot.file).c_str()));
    }
}

TEST_F(ScreenshotTest, TheTwoCalibrationDialogs) {
    // Queued ahead of the click that opens the input dialog: it types 40 so the screenshot shows
    // the entry, then confirms with OK.
    plat::test::QueueDialogScript([](plat::HWND dialog) {
        plat::test::TypeText("40");
        EXPECT_TRUE(plat::test::SaveScreenshot(ScreenshotPath("measure_input_dialog.png").c_str()));
        plat::test::PressDialogButton(dialog, plat::IDOK);
    });
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_ADD_LENS);
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_DEFINE);
    // Queued before the two clicks below, which define the scale and open the second dialog;
    // Escape closes it without confirming.
    plat::test::QueueDialogScript([](plat::HWND dialog) {
        EXPECT_TRUE(plat::test::SaveScreenshot(ScreenshotPath("measure_scale_dialog.png").c_str()));
        plat::test::PressKey(plat::VK_ESCAPE);
        (void)dialog;
    });
    m_tool.HandleClick(100, 100);
    m_tool.HandleClick(300, 100);
    // Both dialogs must have been recorded, in order: the input dialog first, the scale dialog
    // second.
    ASSERT_EQ(plat::test::Dialogs().size(), 2u);
    EXPECT_EQ(plat::test::Dialogs()[1].caption, "Define Scale");
}
