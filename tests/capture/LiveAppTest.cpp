// The live picture in the whole application, in-process on the headless
// display with the virtual camera stepped by hand: the camera connects at
// start-up and its frames reach the preview; unplugging it mid-stream ends
// the application through its close path; plugging it in while off-line
// connects it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AppFixture.h"
#include "camchip/emulator/VirtualCamera.h"
#include "capture/VirtualVideoDevice.h"
#include "device/CameraConnection.h"
#include "platform/test/Driver.h"

using camchip::emu::VirtualCamera;
using plat::video::VideoDevice;

namespace {

// The colour the preview shows with no camera connected.
constexpr plat::COLORREF OFF_LINE_GREY = plat::RGB(210, 210, 210);

class LiveApp : public TestApp {
protected:
    // Builds the application's real main frame, so the whole window path is exercised.
    std::unique_ptr<CMainFrame> MakeMainFrame() override { return std::make_unique<CMainFrame>(); }
};

class LiveAppTest : public AppTest {
protected:
    void SetUp() override {
        // Set before the base SetUp and before the virtual camera is registered.
        setenv("ZX_NO_REAL_CAMERAS", "1", 1);
        AppTest::SetUp();
        m_camera = RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
    }
    void TearDown() override {
        // The application exits before the camera is unregistered, so it lets go of the device
        // first.
        Exit(m_live);
        UnregisterVirtualCamera();
        AppTest::TearDown();
    }
    void WriteIni(const std::string& camera) {
        std::filesystem::remove(Path("USB_CAM.INI"));
        // The file is removed and rewritten with the virtual transport and the given camera line.
        std::ofstream(Path("USB_CAM.INI")) << "[Transport]\nType=Virtual\n[VirtualCamera]\n" << camera;
    }
    // Returns 0 once the main window is gone, as after the close path.
    plat::HWND Main() const { return m_live.GetMainWnd() ? m_live.GetMainWnd()->GetSafeHwnd() : 0; }
    plat::COLORREF PreviewCentre() const { return plat::test::WindowPixel(Main(), 8 + 320, 47 + 240); }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // Each Step pushes one frame. The drained messages let it reach the preview.
            EXPECT_TRUE(m_camera->Step());
            plat::test::RunUntilIdle();
        }
    }

    LiveApp m_live;
    std::shared_ptr<VirtualVideoDevice> m_camera;
};

TEST_F(LiveAppTest, UnplugMidStreamShowsTheMessageWritesTheStateAndCloses) {
    ASSERT_TRUE(Start(m_live));
    ASSERT_TRUE(CameraConnectedFlag().load());
    EXPECT_TRUE(TakeMessages().empty());
    // Read before any frame is stepped, so it can be compared with the picture afterwards.
    const plat::COLORREF background = PreviewCentre();  // no frame yet
    StepFrames(3);
    EXPECT_NE(PreviewCentre(), background);
    EXPECT_NE(PreviewCentre(), OFF_LINE_GREY);

    // Removed first, so finding the file afterwards shows the close path wrote it.
    Remove("Zephyrix.sav");
    VirtualCamera::Instance().Unplug();
    plat::test::RunUntilIdle();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"!Error occur when rendering preview stream."});
    EXPECT_FALSE(plat::IsWindow(Main()));
    EXPECT_TRUE(Exists("Zephyrix.sav"));
    // An unplugged camera refuses to step.
    EXPECT_FALSE(m_camera->Step());
}

TEST_F(LiveAppTest, PluggingTheCameraInWhileOffLineConnectsIt) {
    camchip::emu::CameraConfig unplugged;
    unplugged.plugged = false;
    // The camera starts unplugged, and the INI agrees with it.
    VirtualCamera::Instance().Reset(unplugged);
    WriteIni("Plugged=0\n");
    ASSERT_TRUE(Start(m_live));
    EXPECT_FALSE(CameraConnectedFlag().load());
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(PreviewCentre(), OFF_LINE_GREY);

    WriteIni("Plugged=1\n");
    // The INI is rewritten before the replug, so both report the camera as plugged.
    VirtualCamera::Instance().Replug();
    plat::test::RunUntilIdle();
    EXPECT_TRUE(CameraConnectedFlag().load());
    EXPECT_TRUE(TakeMessages().empty());
    StepFrames(2);
    EXPECT_NE(PreviewCentre(), OFF_LINE_GREY);
}

}  // namespace
