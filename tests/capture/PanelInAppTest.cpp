// The capture panel inside the capture application's main window on the
// headless display: recording start and stop reach the main window's
// recording seams, the lock reaches the other panels, the series settings
// reach the state file through the close path, and screenshots of the
// panel (Capture mode with the date box ticked, Auto capture mid-series)
// land in build/screenshots.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "AppFixture.h"
#include "capture/CapturePanel.h"
#include "device/CameraConnection.h"
#include "files/StateFile.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/ToolTip.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"

namespace {

// Runs the whole application and drives the capture panel that lives in its main frame.
class PanelInAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Start must succeed and the frame exist before anything below uses m_frame.
        ASSERT_TRUE(Start());
        m_frame = m_app.Frame();
        ASSERT_NE(m_frame, nullptr);
        plat::ShowWindow(MainWindow(), plat::SW_SHOW);
        plat::test::RunUntilIdle();
        // Replaced after Start so every series tick reads the test's m_now.
        m_frame->GetCapturePanel().SetSeriesClock([this] { return m_now; });
    }

    CCapturePanel& Panel() { return m_frame->GetCapturePanel(); }
    bool Click(int id) { return plat::test::ClickControl(Panel().GetSafeHwnd(), id); }
    // True only when both the adjustment and the view panel are enabled; a recording or a running
    // series disables both.
    bool OtherPanelsEnabled() {
        return plat::IsWindowEnabled(m_frame->GetAdjustPanel().GetSafeHwnd()) &&
               plat::IsWindowEnabled(m_frame->GetViewPanel().GetSafeHwnd());
    }
    // Returns {-1, -1} when the state file does not have STATE_FILE_SIZE bytes, else the 4-byte
    // interval and picture count read at their StateBlock offsets, so the file is expected to hold
    // StateBlock's layout.
    std::pair<int32_t, int32_t> StoredSeries() {
        const std::vector<uint8_t> saved = ReadFile("Zephyrix.sav");
        std::pair<int32_t, int32_t> series{-1, -1};
        if (saved.size() != STATE_FILE_SIZE) return series;
        std::memcpy(&series.first, saved.data() + offsetof(StateBlock, interval), 4);
        std::memcpy(&series.second, saved.data() + offsetof(StateBlock, pictureCount), 4);
        return series;
    }
    // Captures the whole main window, not just the panel.
    void Screenshot(const char* name) {
        std::filesystem::create_directories(ZX_SCREENSHOT_DIR);
        const std::string path = std::string(ZX_SCREENSHOT_DIR "/") + name;
        EXPECT_TRUE(plat::test::SaveWindowScreenshot(MainWindow(), path.c_str()));
    }

    TestFrame* m_frame = nullptr;
    int64_t m_now = 0;
};

TEST_F(PanelInAppTest, RecordAndStopReachTheMainWindowsRecordingAndLockTheOtherPanels) {
    // The camera is marked connected before Video mode and Record are used.
    CameraConnectedFlag() = true;
    ASSERT_TRUE(Click(CCapturePanel::ID_VIDEO_TAG));
    // Queued before the click: it runs when the confirmation dialog appears, takes its picture,
    // checks the question text and presses OK.
    plat::test::QueueDialogScript([](plat::HWND dialog) {
        plat::test::SaveScreenshot(ZX_SCREENSHOT_DIR "/capture-panel-record-question.png");
        EXPECT_EQ(plat::GetWindowText(plat::GetDlgItem(dialog, 1029)), "It will start to recording clip.");
        plat::test::PressDialogButton(dialog, plat::IDOK);
    });
    // Created here because the dialog script saves into the folder before Screenshot would create
    // it.
    std::filesystem::create_directories(ZX_SCREENSHOT_DIR);
    ASSERT_TRUE(Click(CCapturePanel::ID_RECORD));
    EXPECT_EQ(m_frame->Count("StartRecording"), 1);
    EXPECT_FALSE(OtherPanelsEnabled());
    // 3725 seconds is 1 h 2 min 5 s, the time shown in the recording screenshot.
    Panel().SetElapsedSeconds(3725);
    plat::test::RunUntilIdle();
    Screenshot("capture-panel-recording.png");
    ASSERT_TRUE(Click(CCapturePanel::ID_STOP));
    EXPECT_EQ(m_frame->Count("StopRecording"), 1);
    EXPECT_TRUE(OtherPanelsEnabled());
    EXPECT_FALSE(Panel().IsRecording());
}

// No series is started here, so the stored values come straight from the boxes.
TEST_F(PanelInAppTest, CloseStoresTheBoxesButMidSeriesTheValuesTheSeriesStartedWith) {
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    Panel().MinutesBox().SetValue(2);
    Panel().SecondsBox().SetValue(5);
    Panel().PicturesBox().SetValue(7);
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_CLOSE));
    // 2 minutes and 5 seconds give an interval of 2 * 60 + 5 = 125, with 7 pictures.
    EXPECT_EQ(StoredSeries(), std::make_pair(125, 7));
}

TEST_F(PanelInAppTest, ClosingMidSeriesKeepsTheStartValues) {
    CameraConnectedFlag() = true;
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    Panel().MinutesBox().SetValue(1);
    Panel().SecondsBox().SetValue(30);
    Panel().PicturesBox().SetValue(3);
    // Capture in Auto capture mode starts the series with the boxes' values.
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    ASSERT_TRUE(Panel().IsSeriesRunning());
    EXPECT_FALSE(OtherPanelsEnabled());
    // A tick at 2000 on the series clock takes the seconds box from 30 to 28.
    m_now = 2000;
    plat::SendMessage(Panel().GetSafeHwnd(), plat::WM_TIMER, CCapturePanel::TIMER_SERIES, 0);
    plat::test::RunUntilIdle();
    EXPECT_EQ(Panel().SecondsBox().GetValue(), 28);
    Screenshot("capture-panel-series.png");
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_CLOSE));
    // The boxes now show the countdown, yet the stored values are the start values: 1 * 60 + 30 =
    // 90 and 3 pictures.
    EXPECT_EQ(StoredSeries(), std::make_pair(90, 3));
}

TEST_F(PanelInAppTest, DateBoxLocksTheRawCaptureThroughTheMainWindow) {
    // Ticking the date box turns raw capture off and disables its button; the second click turns
    // it back on.
    ASSERT_TRUE(Click(CCapturePanel::ID_DATE));
    EXPECT_FALSE(Panel().IsRawCaptureEnabled());
    EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(Panel().GetSafeHwnd(), CCapturePanel::ID_RAW_CAPTURE)));
    Screenshot("capture-panel-date.png");
    ASSERT_TRUE(Click(CCapturePanel::ID_DATE));
    EXPECT_TRUE(Panel().IsRawCaptureEnabled());
}

TEST_F(PanelInAppTest, ControlsShowTheirStringAsToolTip) {
    // Each control id with the tooltip text it should show.
    const std::pair<int, const char*> tips[] = {{CCapturePanel::ID_CAPTURE, "Snap"},
                                                {CCapturePanel::ID_RAW_CAPTURE, "Capture RGB bitmap Image"},
                                                {CCapturePanel::ID_AUTO_CAPTURE_TAG, "Interval"},
                                                {CCapturePanel::ID_BROWSE, "Browse"}};
    for (const auto& [id, tip] : tips) {
        SCOPED_TRACE(tip);
        plat::test::MoveMouse(plat::test::ControlCenter(Panel().GetSafeHwnd(), id));
        // Waits 300 beyond the tooltip delay so the tip has surely appeared.
        plat::test::RunFor(plat::TOOLTIP_DELAY_MS + 300);
        EXPECT_EQ(plat::test::ShownToolTip(), tip);
        // Moving off the control lets the next one's tip be shown fresh.
        plat::test::MoveMouse(Screen(300, 300));
    }
}

}  // namespace
