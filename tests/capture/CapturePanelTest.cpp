// The capture panel through clicks on the headless display: its modes and
// lock, the stamp and viewer switches, still and raw pictures written by
// the virtual camera and judged by djpeg, the timed series on a test clock
// with late and merged ticks, the save folder and the video start and stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "PanelFixture.h"
#include "device/Djpeg.h"
#include "device/StillFixture.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/MessageBox.h"
#include "platform/os/CaptureName.h"
#include "platform/os/ProgramStart.h"

using namespace capture_test;
using device_test::Djpeg;
using device_test::DjpegResult;

namespace {

// Box texts as the panel shows them, compared exactly.
const char* const NOT_CONNECTED = "The driver is not ready or\nthe camera is not connected";
const char* const INTERVAL_TOO_SHORT = "Interval may not less than 10 seconds";
const char* const TOO_FEW_PICTURES = "Number of pictures may not less than 1";

using Posted = std::vector<std::pair<plat::UINT, plat::WPARAM>>;

// For each tag: the mode it selects, which of the seven mode-dependent controls are visible, and
// whether the three number boxes show (only in auto capture). Only the clicked tag is active. The
// save box and the browse button show in every mode.
TEST_F(CapturePanelTest, EachModeShowsItsControlsAndItsTagActive) {
    struct Case {
        int tag;
        CCapturePanel::Mode mode;
        std::set<int> shown;  // of the mode-dependent controls with ids
        bool boxes;
    };
    const std::vector<int> dependent = {CCapturePanel::ID_CAPTURE, CCapturePanel::ID_RAW_CAPTURE,
                                        CCapturePanel::ID_DATE,    CCapturePanel::ID_TIME,
                                        CCapturePanel::ID_VIEWER,  CCapturePanel::ID_STOP,
                                        CCapturePanel::ID_RECORD};
    const Case cases[] = {
        {CCapturePanel::ID_AUTO_CAPTURE_TAG, CCapturePanel::MODE_AUTO_CAPTURE,
         {CCapturePanel::ID_CAPTURE, CCapturePanel::ID_STOP}, true},
        {CCapturePanel::ID_VIDEO_TAG,
         CCapturePanel::MODE_VIDEO,
         {CCapturePanel::ID_RECORD, CCapturePanel::ID_STOP},
         false},
        {CCapturePanel::ID_CAPTURE_TAG, CCapturePanel::MODE_CAPTURE,
         {CCapturePanel::ID_CAPTURE, CCapturePanel::ID_RAW_CAPTURE, CCapturePanel::ID_DATE, CCapturePanel::ID_TIME,
          CCapturePanel::ID_VIEWER},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(Click(c.tag));
        EXPECT_EQ(m_panel.GetMode(), c.mode);
        // A control that is not listed for the mode must be hidden.
        for (int id : dependent) EXPECT_EQ(Visible(Control(id)), c.shown.count(id) == 1) << id;
        for (CImageEdit* box : {&m_panel.MinutesBox(), &m_panel.SecondsBox(), &m_panel.PicturesBox()})
            EXPECT_EQ(Visible(box->GetSafeHwnd()), c.boxes);
        for (int tag : {CCapturePanel::ID_CAPTURE_TAG, CCapturePanel::ID_AUTO_CAPTURE_TAG, CCapturePanel::ID_VIDEO_TAG})
            EXPECT_EQ(static_cast<CImageButton*>(plat::Window::FromHandle(Control(tag)))->GetActive(), tag == c.tag);
        EXPECT_TRUE(Visible(m_panel.SaveToBox().GetSafeHwnd()));
        EXPECT_TRUE(Visible(Control(CCapturePanel::ID_BROWSE)));
    }
}

TEST_F(CapturePanelTest, StampBoxesFlipTheirBitAndTellTheMainWindow) {
    struct Step {
        int box;
        int flags;
    };
    // Date and time are switched in turn, so the flags go 0 → DATE → DATE|TIME → TIME → 0. Each
    // click must post exactly one UM_OVERLAY_CHANGED with wParam 0, and both check boxes must
    // mirror the bits.
    const Step steps[] = {{CCapturePanel::ID_DATE, STAMP_DATE},
                          {CCapturePanel::ID_TIME, STAMP_DATE | STAMP_TIME},
                          {CCapturePanel::ID_DATE, STAMP_TIME},
                          {CCapturePanel::ID_TIME, 0}};
    for (const Step& s : steps) {
        ASSERT_TRUE(Click(s.box));
        EXPECT_EQ(StampFlags(), s.flags);
        EXPECT_EQ(plat::SendMessage(Control(CCapturePanel::ID_DATE), plat::BM_GETCHECK, 0, 0),
                  (s.flags & STAMP_DATE) ? plat::BST_CHECKED : plat::BST_UNCHECKED);
        EXPECT_EQ(plat::SendMessage(Control(CCapturePanel::ID_TIME), plat::BM_GETCHECK, 0, 0),
                  (s.flags & STAMP_TIME) ? plat::BST_CHECKED : plat::BST_UNCHECKED);
        EXPECT_EQ(m_main.Take(), (Posted{{UM_OVERLAY_CHANGED, 0}}));
    }
    // The main window disables the raw capture while a stamp is on.
    m_panel.EnableRawCapture(false);
    EXPECT_FALSE(Enabled(Control(CCapturePanel::ID_RAW_CAPTURE)));
    // The click on the disabled button still succeeds, but it sends no vendor request and writes
    // no file.
    ASSERT_TRUE(Click(CCapturePanel::ID_RAW_CAPTURE));
    EXPECT_TRUE(device_test::VendorRequests().empty());
    EXPECT_TRUE(Files().empty());
}

TEST_F(CapturePanelTest, StillPicturesArePostProcessedNeverReplacedAndOpenedWhenAsked) {
    // Both flips are set, so the post-process has work to do on the picture.
    GetViewOptions().flip = FLIP_MIRROR | FLIP_UPSIDE_DOWN;
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    EXPECT_EQ(Files(), std::set<std::string>{PICTURE});
    // Committed by the capture, then again by the post-process.
    EXPECT_EQ(m_saved, (std::vector<std::string>{PICTURE, PICTURE}));
    // djpeg must decode the result at the full 640 × 480 size.
    const DjpegResult first = Djpeg(PICTURE);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(first.height, 480);
    EXPECT_TRUE(Opened().empty());

    // The same second again, now opened after capture.
    ASSERT_TRUE(Click(CCapturePanel::ID_VIEWER));
    EXPECT_TRUE(m_panel.OpenAfterCapture());
    EXPECT_TRUE(static_cast<CImageButton*>(plat::Window::FromHandle(Control(CCapturePanel::ID_VIEWER)))->GetCheck());
    // The queued answer lets the open of the viewer count as started, so it appears in Opened.
    plat::test::QueueProgramStartAnswer(plat::os::EXEC_STARTED);
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    // The fixture's clock stays in the same second, so the second picture gets the _2 name instead
    // of replacing the first.
    EXPECT_EQ(Files(), (std::set<std::string>{PICTURE, PICTURE_2}));
    EXPECT_EQ(Opened(), std::vector<std::string>{PICTURE_2});
    EXPECT_EQ(Djpeg(PICTURE_2).status, 0);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CapturePanelTest, AWaitingPictureIsFetchedInsteadOfASnapshot) {
    // The shutter leaves a picture waiting in the camera. The request log is cleared so that only
    // the click's requests are inspected.
    device_test::Camera().PressShutter();
    device_test::Camera().ClearRequests();
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    bool snapshot = false, waiting = false;
    // The loop only notes whether any request carried the value the test reads as a snapshot, and
    // whether any carried the value it reads as a fetch of the waiting picture.
    for (const auto& r : device_test::VendorRequests()) {
        snapshot |= r.value == 0;
        waiting |= r.value == 4;
    }
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(snapshot);
    // The fetch used up the waiting picture.
    EXPECT_FALSE(device_test::Camera().PictureWaiting());
    EXPECT_EQ(Djpeg(PICTURE).status, 0);
}

TEST_F(CapturePanelTest, AFailedCaptureLeavesNothingAndOpensNothing) {
    // The viewer is on, so an open after a failed capture would show up in the program starts.
    ASSERT_TRUE(Click(CCapturePanel::ID_VIEWER));
    CameraConnectedFlag() = false;
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{NOT_CONNECTED});
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(m_saved.empty());
    EXPECT_TRUE(plat::test::ProgramStarts().empty());
}

// The first raw picture is written but not opened. With the viewer on, a second one in the same
// second gets the _2 name and is opened.
TEST_F(CapturePanelTest, RawButtonWritesANamedBmpAndOpensItWhenAsked) {
    ASSERT_TRUE(Click(CCapturePanel::ID_RAW_CAPTURE));
    EXPECT_EQ(Files(), std::set<std::string>{RAW_PICTURE});
    EXPECT_TRUE(Opened().empty());
    ASSERT_TRUE(Click(CCapturePanel::ID_VIEWER));
    plat::test::QueueProgramStartAnswer(plat::os::EXEC_STARTED);
    ASSERT_TRUE(Click(CCapturePanel::ID_RAW_CAPTURE));
    EXPECT_EQ(Files(), (std::set<std::string>{RAW_PICTURE, "090307-140509_2.BMP"}));
    ASSERT_EQ(Opened().size(), 1u);
    // Only the file name is compared, since Opened holds a full path.
    EXPECT_EQ(std::filesystem::path(Opened()[0]).filename(), "090307-140509_2.BMP");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CapturePanelTest, ASeriesStartsOnlyWithACameraTenSecondsAndOnePicture) {
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    struct Case {
        bool connected;
        int minutes, seconds, pictures;
        const char* message;  // null: starts
    };
    // Connection is checked before anything else: 0:30 × 5 is valid yet still fails when no camera
    // is connected. Intervals under 10 s and counts under 1 (0 and -3) are refused. 0:10 × 1 and
    // 2:05 × 3 start.
    const Case cases[] = {
        {false, 0, 30, 5, NOT_CONNECTED},   {true, 0, 9, 5, INTERVAL_TOO_SHORT}, {true, 0, 10, 0, TOO_FEW_PICTURES},
        {true, 0, 10, -3, TOO_FEW_PICTURES}, {true, 0, 10, 1, nullptr},           {true, 2, 5, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << ":" << c.seconds << " x" << c.pictures);
        CameraConnectedFlag() = c.connected;
        Series(c.minutes, c.seconds, c.pictures);
        // Boxes left by earlier cases are cleared, so only this click's boxes are checked.
        plat::test::ClearMessageBoxes();
        ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
        EXPECT_EQ(m_panel.IsSeriesRunning(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
            EXPECT_TRUE(m_main.Take().empty());
            // The boxes keep what was typed.
            EXPECT_EQ(Countdown(), std::make_pair(c.minutes, c.seconds));
            continue;
        }
        EXPECT_TRUE(BoxTexts().empty());
        // The stored interval is minutes × 60 + seconds, for example 2 × 60 + 5 = 125.
        EXPECT_EQ(GetStateBlock().interval, c.minutes * 60 + c.seconds);
        EXPECT_EQ(GetStateBlock().pictureCount, c.pictures);
        EXPECT_EQ(m_main.Take(), (Posted{{UM_PANELS_ENABLE, PANELS_DISABLE}}));
        ASSERT_TRUE(Click(CCapturePanel::ID_STOP));
        EXPECT_FALSE(m_panel.IsSeriesRunning());
        EXPECT_EQ(m_main.Take(), (Posted{{UM_PANELS_ENABLE, PANELS_ENABLE}}));
    }
    // No tick ever came, so none of the started series took a picture.
    EXPECT_TRUE(Files().empty());
}

TEST_F(CapturePanelTest, TheSeriesLocksThePanelButStop) {
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    ASSERT_TRUE(m_panel.IsSeriesRunning());
    // Everything the series locks: the three tags, browse, capture and the three number boxes.
    // Stop alone stays enabled.
    const std::vector<plat::HWND> locked = {
        Control(CCapturePanel::ID_CAPTURE_TAG), Control(CCapturePanel::ID_AUTO_CAPTURE_TAG),
        Control(CCapturePanel::ID_VIDEO_TAG),   Control(CCapturePanel::ID_BROWSE),
        Control(CCapturePanel::ID_CAPTURE),     m_panel.MinutesBox().GetSafeHwnd(),
        m_panel.SecondsBox().GetSafeHwnd(),     m_panel.PicturesBox().GetSafeHwnd()};
    for (plat::HWND h : locked) EXPECT_FALSE(Enabled(h));
    EXPECT_TRUE(Enabled(Control(CCapturePanel::ID_STOP)));
    // A click on a locked tag changes nothing.
    ASSERT_TRUE(Click(CCapturePanel::ID_VIDEO_TAG));
    EXPECT_EQ(m_panel.GetMode(), CCapturePanel::MODE_AUTO_CAPTURE);
    ASSERT_TRUE(Click(CCapturePanel::ID_STOP));
    for (plat::HWND h : locked) EXPECT_TRUE(Enabled(h));
}

TEST_F(CapturePanelTest, OnePictureSeriesTakesItAfterTheIntervalWaitsASecondAndEnds) {
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    Series(0, 10, 1);
    // The viewer switch shows only in capture mode, so the test goes there to turn it on and then
    // returns to auto capture.
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE_TAG));
    ASSERT_TRUE(Click(CCapturePanel::ID_VIEWER));
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    ASSERT_TRUE(m_panel.OpenAfterCapture());
    // The series starts at 1000 ms on the test clock, so its picture is due at 11000.
    m_now = 1000;
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    m_main.Take();

    // 1 s has passed, so the countdown shows 0:09 and the action icon has turned once.
    TickAt(2000);
    EXPECT_EQ(Countdown(), std::make_pair(0, 9));
    EXPECT_EQ(m_panel.AnimationCounter(), 1);
    // Ticks that came late and merged: the countdown follows the clock.
    TickAt(7600);
    // 6.6 s have passed, so 3.4 s remain and 0:03 shows.
    EXPECT_EQ(Countdown(), std::make_pair(0, 3));
    // At 9.9 s the picture is not due yet. At exactly 10 s it is taken.
    TickAt(10900);
    EXPECT_TRUE(Files().empty());
    TickAt(11000);
    EXPECT_EQ(Files(), std::set<std::string>{PICTURE});
    // Series pictures are not post-processed.
    EXPECT_EQ(m_saved, std::vector<std::string>{PICTURE});
    // The pictures box counts down to 0 remaining, yet the series still runs until the end wait is
    // over.
    EXPECT_EQ(m_panel.PicturesBox().GetValue(), 0);
    EXPECT_TRUE(m_panel.IsSeriesRunning());
    EXPECT_TRUE(Opened().empty());

    plat::test::QueueProgramStartAnswer(plat::os::EXEC_STARTED);
    // The run goes 300 ms past the end wait. The picture is opened only when the series ends, not
    // when it is taken.
    plat::test::RunFor(CCapturePanel::SERIES_END_WAIT_MS + 300);
    EXPECT_FALSE(m_panel.IsSeriesRunning());
    EXPECT_EQ(Opened(), std::vector<std::string>{PICTURE});
    EXPECT_EQ(m_main.Take(), (Posted{{UM_PANELS_ENABLE, PANELS_ENABLE}}));
    // The boxes show the stored settings again.
    EXPECT_EQ(Countdown(), std::make_pair(0, 10));
    EXPECT_EQ(m_panel.PicturesBox().GetValue(), 1);
    EXPECT_EQ(m_panel.AnimationCounter(), 0);
    EXPECT_EQ(Files(), std::set<std::string>{PICTURE});
}

TEST_F(CapturePanelTest, TheNextCountdownStartsWhenThePictureIsSavedAndNoPictureIsLost) {
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    Series(0, 10, 3);
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    // Each transfer takes 2.5 s of the test clock.
    device_test::Camera().SetUploadPacketHook([this](uint32_t done, uint32_t) {
        if (done <= 65536) m_now += 2500;
        return camchip::emu::VirtualCamera::PacketAction::Continue;
    });
    // One tick 4 s late takes the first picture, once.
    TickAt(14000);
    // The first transfer ran from 14 s to 16.5 s. The pictures box shows 2 left, and the countdown
    // is full again because it starts from the save, not from when the picture was due.
    TickAt(16500);
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_EQ(m_panel.PicturesBox().GetValue(), 2);
    EXPECT_EQ(Countdown(), std::make_pair(0, 10));
    // Due 10 s after the transfer ended at 16.5 s.
    TickAt(26400);
    EXPECT_EQ(Files().size(), 1u);
    // This is the first tick at 26.5 s, 10 s after the first save. Its transfer moves the clock to
    // 29 s, so the third picture is due at 39 s.
    TickAt(26500);
    EXPECT_EQ(Files(), (std::set<std::string>{PICTURE, PICTURE_2}));
    TickAt(39000);
    EXPECT_EQ(Files().size(), 3u);
    EXPECT_EQ(m_panel.PicturesBox().GetValue(), 0);
    // Ticks after the last picture take nothing more.
    TickAt(60000);
    EXPECT_EQ(Files().size(), 3u);
    // The hook is cleared so that later transfers take no test time.
    device_test::Camera().SetUploadPacketHook(nullptr);
}

TEST_F(CapturePanelTest, WithTheLoopBusyAtThirtyFramesTheSecondPictureStartsTenSecondsAfterTheFirstIsSaved) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    // The series reads the real clock; the read of the tick that takes a
    // picture is when that picture starts.
    std::vector<Clock::time_point> reads, saved;
    // Every clock read is recorded. The first read is taken as the start of the series.
    m_panel.SetSeriesClock([&] {
        reads.push_back(Clock::now());
        return int64_t(ms(reads.back().time_since_epoch()));
    });
    // Records when each picture has been saved.
    m_still.SetSavedPictureHook([&](const std::string&) { saved.push_back(Clock::now()); });
    // VGA pictures come from the preview frame, so the camera's own time
    // to compress a picture does not enter the measurement.
    device_test::FixedFrame frame;
    m_still.SetPreviewFrame(&frame);
    GetStateBlock().resolution = CStillCapture::VGA_RESOLUTION;
    // The preview's frame messages keep the queue busy, as a streaming camera does.
    std::atomic<bool> streaming{true};
    const plat::HWND main = m_main.GetSafeHwnd();
    std::thread frames([&] {
        while (streaming.load()) {
            plat::PostMessage(main, UM_FRAME_READY, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    });
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    Series(0, 10, 2);
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    // 23 s of loop time covers two 10 s intervals, the saves and a margin. The frame thread is
    // stopped and joined, and the preview frame detached, before the local frame goes away.
    plat::test::RunFor(23000);
    streaming = false;
    frames.join();
    m_still.SetPreviewFrame(nullptr);

    EXPECT_FALSE(m_panel.IsSeriesRunning());
    EXPECT_EQ(Files(), (std::set<std::string>{PICTURE, PICTURE_2}));
    ASSERT_EQ(saved.size(), 2u);
    ASSERT_FALSE(reads.empty());
    const Clock::time_point seriesStart = reads.front();
    // Finds the last clock read at or before a save, which is the read of the tick that started
    // that picture.
    const auto startOf = [&](Clock::time_point savedAt) {
        Clock::time_point last = reads.front();
        for (Clock::time_point r : reads)
            if (r <= savedAt) last = r;
        return last;
    };
    const Clock::time_point first = startOf(saved[0]), second = startOf(saved[1]);
    // Both gaps must be within 500 ms of 10 s: from the start to the first picture, and from the
    // first save to the second picture.
    EXPECT_NEAR(ms(first - seriesStart), 10000, 500);
    EXPECT_NEAR(ms(second - saved[0]), 10000, 500);
    // Prints the measured gaps to the test log.
    std::printf("first picture started %lld ms after the start, saved %lld ms later; the second started %lld ms "
                "after the first was saved\n",
                static_cast<long long>(ms(first - seriesStart)), static_cast<long long>(ms(saved[0] - first)),
                static_cast<long long>(ms(second - saved[0])));
}

TEST_F(CapturePanelTest, TheActionIconTurnsEveryTickWhileTheSeriesRuns) {
    // Samples every second pixel of the 30 × 30 area at x 8 to 37 and y 129 to 158 of the panel,
    // where the action icon is drawn.
    const auto icon = [this] {
        std::vector<plat::COLORREF> pixels;
        for (int y = 129; y < 159; y += 2)
            for (int x = 8; x < 38; x += 2) pixels.push_back(plat::test::WindowPixel(Panel(), x, y));
        return pixels;
    };
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    const auto idle = icon();
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    std::vector<std::vector<plat::COLORREF>> shown;
    for (int64_t t : {1000, 2000, 3000, 4000}) {
        TickAt(t);
        shown.push_back(icon());
    }
    // The icon changes at each tick and repeats after three images, so the fourth tick matches the
    // first. Stop restores the idle image.
    EXPECT_NE(shown[0], idle);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_EQ(shown[3], shown[0]);
    ASSERT_TRUE(Click(CCapturePanel::ID_STOP));
    EXPECT_EQ(icon(), idle);
}

TEST_F(CapturePanelTest, StopEndsTheSeriesAndRefillsTheStoredSettings) {
    ASSERT_TRUE(Click(CCapturePanel::ID_AUTO_CAPTURE_TAG));
    Series(1, 30, 4);
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    // With a 1:30 interval, a tick 5 s in leaves 1:25.
    TickAt(5000);
    EXPECT_EQ(Countdown(), std::make_pair(1, 25));
    ASSERT_TRUE(Click(CCapturePanel::ID_STOP));
    EXPECT_FALSE(m_panel.IsSeriesRunning());
    EXPECT_EQ(Countdown(), std::make_pair(1, 30));
    EXPECT_EQ(m_panel.PicturesBox().GetValue(), 4);
    // Neither a stray tick nor the real timer takes a picture now.
    TickAt(90000);
    plat::test::RunFor(1200);
    EXPECT_TRUE(Files().empty());
}

TEST_F(CapturePanelTest, DestructionStoresTheBoxesUnlessASeriesRuns) {
    struct Case {
        int minutes, seconds, pictures;
        bool running;
        int interval, count;  // stored afterwards
    };
    // Stored values are raised to the least allowed: an interval of 0:04 becomes 10 s, and counts
    // of 0 or -2 become 1. A running series stores the values it started with, 90 s and 3, even
    // though its boxes are counting down.
    const Case cases[] = {
        {2, 5, 7, false, 125, 7},
        {0, 4, 0, false, 10, 1},       // raised to the least allowed
        {0, 20, -2, false, 20, 1},
        {1, 30, 3, true, 90, 3},       // what the series started with
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        // Each case starts from the default state and builds its own panel on the test clock, so
        // the fixture's panel is not involved.
        SetStateDefaults();
        CCapturePanel panel;
        panel.SetSeriesClock([this] { return m_now; });
        ASSERT_TRUE(panel.Create(655, 419, m_main.GetSafeHwnd(), 113));
        // The commands are sent straight to the panel's window instead of through clicks.
        plat::SendMessage(panel.GetSafeHwnd(), plat::WM_COMMAND, CCapturePanel::ID_AUTO_CAPTURE_TAG, 0);
        panel.MinutesBox().SetValue(c.minutes);
        panel.SecondsBox().SetValue(c.seconds);
        panel.PicturesBox().SetValue(c.pictures);
        if (c.running) {
            plat::SendMessage(panel.GetSafeHwnd(), plat::WM_COMMAND, CCapturePanel::ID_CAPTURE, 0);
            ASSERT_TRUE(panel.IsSeriesRunning());
            // 3 s after the start, the seconds box has counted down from 30 to 27.
            m_now = 3000;
            plat::SendMessage(panel.GetSafeHwnd(), plat::WM_TIMER, CCapturePanel::TIMER_SERIES, 0);
            ASSERT_EQ(panel.SecondsBox().GetValue(), 27);
        }
        panel.DestroyWindow();
        EXPECT_EQ(GetStateBlock().interval, c.interval);
        EXPECT_EQ(GetStateBlock().pictureCount, c.count);
    }
}

TEST_F(CapturePanelTest, BrowseMakesTheChosenFolderTheSaveFolderAndCurrent) {
    TempDir other;
    // A cancelled folder dialog leaves both the save folder and the current directory at the
    // fixture's folder. A chosen folder becomes both, shows in the save box and receives the next
    // capture.
    plat::test::QueueFolderCancel();
    ASSERT_TRUE(Click(CCapturePanel::ID_BROWSE));
    EXPECT_EQ(GetSaveFolder(), m_save.Path());
    EXPECT_EQ(std::filesystem::current_path(), m_save.Path());

    plat::test::QueueFolderAnswer(other.Path());
    ASSERT_TRUE(Click(CCapturePanel::ID_BROWSE));
    EXPECT_EQ(GetSaveFolder(), other.Path());
    EXPECT_EQ(std::filesystem::current_path(), other.Path());
    EXPECT_EQ(plat::GetWindowText(m_panel.SaveToBox().GetSafeHwnd()), other.Path());
    ASSERT_TRUE(Click(CCapturePanel::ID_CAPTURE));
    EXPECT_TRUE(std::filesystem::exists(other.File(PICTURE)));
}

TEST_F(CapturePanelTest, RecordAsksFirstThenLocksAndStopTellsTheMainWindow) {
    ASSERT_TRUE(Click(CCapturePanel::ID_VIDEO_TAG));
    CameraConnectedFlag() = false;
    // Without a connected camera, only the NOT_CONNECTED box shows and recording does not start.
    ASSERT_TRUE(Click(CCapturePanel::ID_RECORD));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{NOT_CONNECTED});
    EXPECT_FALSE(m_panel.IsRecording());

    CameraConnectedFlag() = true;
    plat::test::ClearDialogs();
    // Nothing answers the question: it ends as Cancel.
    ASSERT_TRUE(Click(CCapturePanel::ID_RECORD));
    ASSERT_EQ(plat::test::Dialogs().size(), 1u);
    EXPECT_EQ(plat::test::Dialogs()[0].caption, "Recording ?");
    EXPECT_FALSE(m_panel.IsRecording());
    EXPECT_TRUE(m_main.Take().empty());

    // The dialog is answered with OK, so recording starts. The panel posts PANELS_DISABLE before
    // UM_AVI_START, and on stop it posts UM_AVI_STOP before PANELS_ENABLE.
    plat::test::QueueDialogScript([](plat::HWND dialog) { plat::test::PressDialogButton(dialog, plat::IDOK); });
    ASSERT_TRUE(Click(CCapturePanel::ID_RECORD));
    EXPECT_TRUE(m_panel.IsRecording());
    EXPECT_EQ(m_main.Take(), (Posted{{UM_PANELS_ENABLE, PANELS_DISABLE}, {UM_AVI_START, 0}}));
    EXPECT_FALSE(Enabled(Control(CCapturePanel::ID_RECORD)));
    EXPECT_FALSE(Enabled(Control(CCapturePanel::ID_CAPTURE_TAG)));
    EXPECT_TRUE(Enabled(Control(CCapturePanel::ID_STOP)));
    // The elapsed seconds set by the main window are read back unchanged.
    m_panel.SetElapsedSeconds(3725);
    EXPECT_EQ(m_panel.ElapsedSeconds(), 3725);

    ASSERT_TRUE(Click(CCapturePanel::ID_STOP));
    EXPECT_FALSE(m_panel.IsRecording());
    EXPECT_EQ(m_main.Take(), (Posted{{UM_AVI_STOP, 0}, {UM_PANELS_ENABLE, PANELS_ENABLE}}));
    EXPECT_TRUE(Enabled(Control(CCapturePanel::ID_RECORD)));
}

TEST(CaptureFileNameTest, NamesFollowTheLocalTime) {
    // Names take the form yymmdd-hhmmss followed by the extension.
    EXPECT_EQ(plat::os::CaptureFileName(PanelTime(), ".JPG"), "090307-140509.JPG");
    std::tm late = PanelTime();
    // tm_year counts from 1900, so 123 gives the digits 23. tm_mon is zero-based, so 11 gives 12.
    late.tm_year = 123;
    late.tm_mon = 11;
    late.tm_mday = 31;
    late.tm_hour = 23;
    late.tm_min = 59;
    late.tm_sec = 59;
    EXPECT_EQ(plat::os::CaptureFileName(late, ".AVI"), "231231-235959.AVI");
}

}  // namespace
