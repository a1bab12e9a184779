// Video recording in the whole application, in-process on the headless
// display with the virtual camera stepped by hand: Record and Stop in the
// capture panel's Video mode, every frame drawn going into the file, the
// playing time in the panel, and each end (stop, low disk, write error,
// lost stream) leaving the panel reset and a file that ffprobe and ffmpeg
// accept with exactly the frames recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "AppFixture.h"
#include "camchip/emulator/VirtualCamera.h"
#include "capture/AppMessages.h"
#include "capture/CapturePanel.h"
#include "capture/ViewOptions.h"
#include "capture/VirtualVideoDevice.h"
#include "device/CameraConnection.h"
#include "platform/avi/FaultyFileIo.h"
#include "platform/avi/AviTestKit.h"
#include "platform/avi/FfmpegJudge.h"
#include "platform/os/DiskSpace.h"
#include "platform/controls/MessageBox.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/MessageLoop.h"

using camchip::emu::VirtualCamera;
using plat::video::VideoDevice;

namespace {

// 921600 bytes, one 24-bit 640 x 480 frame.
constexpr size_t FRAME_BYTES = 640 * 480 * 3;
// The names a recording at FixedTime gets; each further start in the same second takes the next
// suffix.
constexpr char NAME[] = "090307-140509.AVI";
constexpr char NAME_2[] = "090307-140509_2.AVI";
// The texts TakeMessages is expected to return for a refused start on low disk and for a failed
// write.
constexpr char LOW_DISK[] = "!Insufficient disk space.";
constexpr char WRITE_ERROR[] = "!Error occur when recording AVI file.";

// The recorder's local time in every test, so the file names are always NAME, NAME_2 and so on.
std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 109;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

// The disk as the recording sees it.
uint64_t g_freeBytes = 0;
// When set, the disk query fails whatever the free space.
bool g_queryFails = false;
// Reports g_freeBytes as available, leaves the other outputs alone, and returns false when
// g_queryFails is set.
bool FakeDiskQuery(const char*, uint64_t* available, uint64_t*, uint64_t*) {
    if (g_queryFails) return false;
    if (available) *available = g_freeBytes;
    return true;
}

// The main window keeping the display buffers it was given.
class RecordingFrame : public CMainFrame {
public:
    // A copy of every buffer given to RecordFrame, in order; ExpectFile compares the decoded file
    // against these.
    std::vector<std::vector<uint8_t>> displays;

    void UseFixedTime() { GetVideoRecorder().SetLocalTimeSource(FixedTime); }

protected:
    // The buffer is copied before the base handles it, so frames drawn while not recording are
    // kept as well.
    void RecordFrame(const uint8_t* display) override {
        displays.emplace_back(display, display + FRAME_BYTES);
        CMainFrame::RecordFrame(display);
    }
};

class RecordingApp : public TestApp {
public:
    // The cast holds because MakeMainFrame always makes a RecordingFrame.
    RecordingFrame* Main() const { return static_cast<RecordingFrame*>(GetMainWnd()); }

protected:
    std::unique_ptr<CMainFrame> MakeMainFrame() override { return std::make_unique<RecordingFrame>(); }
};

class RecordingAppTest : public AppTest {
protected:
    void SetUp() override {
        // Set before AppTest::SetUp, so the application sees only the virtual camera.
        setenv("ZX_NO_REAL_CAMERAS", "1", 1);
        AppTest::SetUp();
        // Stepped pacing: the camera makes a frame only when Step is called.
        m_camera = RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
        // 2^40 free bytes, plenty unless a test lowers it.
        g_freeBytes = 1ull << 40;
        g_queryFails = false;
        // The previous query is kept and put back in TearDown.
        m_previousQuery = plat::os::SetDiskFreeSpaceQuery(FakeDiskQuery);
        ASSERT_TRUE(Start(m_live));
        ASSERT_TRUE(CameraConnectedFlag().load());
        // Only possible after Start, since the main frame exists only then.
        Frame().UseFixedTime();
        plat::ShowWindow(Main(), plat::SW_SHOW);
        plat::test::RunUntilIdle();
        // Every test works in Video mode.
        ASSERT_TRUE(plat::test::ClickControl(Panel().GetSafeHwnd(), CCapturePanel::ID_VIDEO_TAG));
    }
    void TearDown() override {
        Exit(m_live);
        UnregisterVirtualCamera();
        plat::os::SetDiskFreeSpaceQuery(m_previousQuery);
        GetViewOptions() = ViewOptions{};
        AppTest::TearDown();
    }
    RecordingFrame& Frame() const { return *m_live.Main(); }
    CCapturePanel& Panel() const { return Frame().GetCapturePanel(); }
    // Record in Video mode, confirmed.
    void Record() {
        // The script is queued before the click and presses OK on the confirmation.
        plat::test::QueueDialogScript([](plat::HWND dialog) { plat::test::PressDialogButton(dialog, plat::IDOK); });
        ASSERT_TRUE(plat::test::ClickControl(Panel().GetSafeHwnd(), CCapturePanel::ID_RECORD));
        plat::test::RunUntilIdle();
    }
    void Stop() {
        ASSERT_TRUE(plat::test::ClickControl(Panel().GetSafeHwnd(), CCapturePanel::ID_STOP));
        plat::test::RunUntilIdle();
    }
    // The panel back to idle and the other panels enabled.
    bool PanelReset() const {
        return !Panel().IsRecording() && plat::IsWindowEnabled(Frame().GetAdjustPanel().GetSafeHwnd()) &&
               plat::IsWindowEnabled(Frame().GetViewPanel().GetSafeHwnd());
    }
    // 0 once the main window is gone, as after an unplug or a close.
    plat::HWND Main() const { return m_live.GetMainWnd() ? m_live.GetMainWnd()->GetSafeHwnd() : 0; }
    void Post(plat::UINT message) {
        plat::PostMessage(Main(), message, 0, 0);
        plat::test::RunUntilIdle();
    }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // Each Step must give a frame, and RunUntilIdle carries it through drawing and
            // recording before the next.
            ASSERT_TRUE(m_camera->Step());
            plat::test::RunUntilIdle();
        }
    }
    // Records `frames` frames into a new file and stops.
    void RecordClip(int frames) {
        Record();
        StepFrames(frames);
        Stop();
    }
    // Sorting puts NAME before NAME_2 before _3, since '.' sorts below '_'.
    std::vector<std::string> AviFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Home()))
            if (entry.path().extension() == ".AVI") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // ffprobe counts `frames` frames at 10/1 and ffmpeg gives back, byte for
    // byte, the display buffers from `first` on.
    void ExpectFile(const std::string& name, size_t frames, size_t first = 0) {
        SCOPED_TRACE(name);
        const avi_test::Probe probe = avi_test::ProbeFile(Path(name));
        ASSERT_EQ(probe.exitCode, 0) << probe.errors;
        EXPECT_EQ(probe.stream.at("nb_read_frames"), std::to_string(frames));
        EXPECT_EQ(probe.stream.at("width"), "640");
        EXPECT_EQ(probe.stream.at("height"), "480");
        EXPECT_EQ(probe.stream.at("r_frame_rate"), "10/1");
        EXPECT_DOUBLE_EQ(std::stod(probe.stream.at("duration")), double(frames) / 10);
        size_t differing = 0;
        const avi_test::Decode decode =
            avi_test::DecodeFile(Path(name), FRAME_BYTES, [&](size_t i, const uint8_t* frame) {
                const std::vector<uint8_t>& kept = Frame().displays.at(first + i);
                if (std::memcmp(frame, kept.data(), FRAME_BYTES) != 0) ++differing;
            });
        EXPECT_EQ(decode.exitCode, 0) << decode.errors;
        EXPECT_EQ(decode.frames, frames);
        EXPECT_EQ(decode.leftover, 0u);
        EXPECT_EQ(differing, 0u);
    }

    RecordingApp m_live;
    std::shared_ptr<VirtualVideoDevice> m_camera;
    plat::os::DiskFreeSpaceQuery m_previousQuery = nullptr;
};

TEST_F(RecordingAppTest, EveryFrameDrawnIsRecordedAtTenPerSecondWithThePlayingTimeShown) {
    struct Case {
        int frames;
        bool channels;
        std::vector<int> times;  // shown at frames 9, 10, 19, 20
    };
    // The elapsed time is whole seconds of frames at ten per second: frame 9 shows 0 and frames 10
    // and 19 show 1; one frame samples nothing.
    const Case cases[] = {
        {25, true, {0, 1, 1, 2}},  // 2.5 s; 00:00:02 at the 20th frame
        {1, true, {}},
        {10, false, {0, 1}},  // all channels hidden: black frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // Each case starts without the file, so it gets NAME again.
        Remove(NAME);
        GetViewOptions().red = GetViewOptions().green = GetViewOptions().blue = c.channels;
        // Drawn before Record, so not in the file; clearing displays afterwards makes index 0 the
        // first recorded frame.
        StepFrames(2);  // not recorded
        Frame().displays.clear();
        Record();
        std::vector<int> times;
        for (int i = 1; i <= c.frames; ++i) {
            StepFrames(1);
            if (i == 9 || i == 10 || i == 19 || i == 20) times.push_back(Panel().ElapsedSeconds());
        }
        EXPECT_TRUE(Panel().IsRecording());
        Stop();
        // These come after Stop; the file must still hold only c.frames frames.
        StepFrames(2);  // not recorded
        EXPECT_EQ(times, c.times);
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_TRUE(PanelReset());
        ASSERT_EQ(AviFiles(), std::vector<std::string>{NAME});
        ExpectFile(NAME, size_t(c.frames));
        // With every channel hidden the drawn buffers, and so the recorded frames, are all zero.
        if (!c.channels) {
            for (size_t i = 0; i < size_t(c.frames); ++i) {
                EXPECT_EQ(Frame().displays[i], std::vector<uint8_t>(FRAME_BYTES, 0));
            }
        }
    }
}

TEST_F(RecordingAppTest, StartNeedsRoomForAHundredFrames) {
    struct Case {
        uint64_t freeBytes;
        bool queryFails;
        bool starts;
    };
    const Case cases[] = {
        {92'159'999, false, false},
        {92'160'000, false, true},
        {1ull << 40, true, false},  // a failed query fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeBytes);
        Remove(NAME);
        g_freeBytes = c.freeBytes;
        g_queryFails = c.queryFails;
        Record();
        EXPECT_EQ(Panel().IsRecording(), c.starts);
        // Stepped even when no recording started, to show that nothing gets written then.
        StepFrames(3);
        if (c.starts) {
            Stop();
            EXPECT_TRUE(TakeMessages().empty());
            ASSERT_EQ(AviFiles(), std::vector<std::string>{NAME});
            // displays is not cleared between cases, so the last three buffers are the recorded
            // ones.
            ExpectFile(NAME, 3, Frame().displays.size() - 3);
        } else {
            EXPECT_EQ(TakeMessages(), std::vector<std::string>{LOW_DISK});
            EXPECT_TRUE(AviFiles().empty());
        }
        EXPECT_TRUE(PanelReset());
    }
}

TEST_F(RecordingAppTest, LowDiskIsNoticedAtTheTwentyFrameCheck) {
    Frame().displays.clear();
    Record();
    // Free space drops after frame 11; frames 12 to 19 pass without a check.
    StepFrames(11);
    g_freeBytes = 92'159'999;  // too little from now on
    StepFrames(8);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(Panel().IsRecording());
    StepFrames(1);  // the 20th frame checks
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{LOW_DISK});
    EXPECT_TRUE(PanelReset());
    // Frames after the stop stay out of the file, which keeps the 20 frames recorded.
    StepFrames(5);
    ExpectFile(NAME, 20);
}

TEST_F(RecordingAppTest, TwoStartsInOneSecondTakeASecondName) {
    // NAME gets 3 frames; the next start in the same second takes NAME_2.
    RecordClip(3);
    Record();
    StepFrames(4);
    Post(UM_AVI_START);  // a start while recording ends the running one
    StepFrames(2);
    Stop();
    EXPECT_TRUE(TakeMessages().empty());
    ASSERT_EQ(AviFiles(), (std::vector<std::string>{NAME, NAME_2, "090307-140509_3.AVI"}));
    ExpectFile(NAME, 3);
    // NAME_2's frames start at display 3 and _3's at 3 + 4 = 7.
    ExpectFile(NAME_2, 4, 3);
    ExpectFile("090307-140509_3.AVI", 2, 7);
}

TEST_F(RecordingAppTest, UnplugMidRecordingStopsTheRecordingAndTheFilePlays) {
    Frame().displays.clear();
    Record();
    StepFrames(12);
    // Unplugging ends the recording, shows the stream error and closes the main window; the 12
    // frames already written stay playable.
    VirtualCamera::Instance().Unplug();
    plat::test::RunUntilIdle();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"!Error occur when rendering preview stream."});
    EXPECT_FALSE(plat::IsWindow(Main()));
    EXPECT_FALSE(Panel().IsRecording());
    ASSERT_EQ(AviFiles(), std::vector<std::string>{NAME});
    ExpectFile(NAME, 12);
}

TEST_F(RecordingAppTest, ClosingTheWindowOrARefusedStartEndsTheRecording) {
    Record();
    StepFrames(4);
    // No free space makes the posted start fail; the panel goes idle and the running recording
    // ends with 4 frames.
    g_freeBytes = 0;
    Post(UM_AVI_START);  // refused: the panel goes idle, so the running one ends
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{LOW_DISK});
    EXPECT_TRUE(PanelReset());
    StepFrames(2);
    ExpectFile(NAME, 4);

    g_freeBytes = 1ull << 40;
    Record();
    StepFrames(6);
    ASSERT_TRUE(plat::test::ClickControl(Main(), CMainFrame::ID_CLOSE));
    plat::test::RunUntilIdle();
    EXPECT_FALSE(plat::IsWindow(Main()));
    // Four recorded and two idle frames come first, so the second clip's 6 frames start at display
    // 6.
    ExpectFile(NAME_2, 6, 6);
}

TEST_F(RecordingAppTest, AFullDiskEndsTheRecordingWithTheMessageAndAPlayableFile) {
    // The write calls of a clean recording: which of them append frames.
    std::vector<int> frameWrites;
    // The first growing write that is not a frame write and comes after a frame write; the
    // assertion below needs it to come after all 25 frames.
    int stopAppend = 0;  // the first append of the stop (the classic index)
    {
        avi_test::FaultyFileIo io;
        avi_test::ScopedWriterOptions options({&io, 1ull << 30});
        RecordClip(25);
        for (size_t i = 0; i < io.Calls().size(); ++i) {
            // Frame writes are the growing writes of a frame plus eight bytes; their positions are
            // stored counted from 1.
            if (io.Calls()[i].grows && io.Calls()[i].bytes == FRAME_BYTES + 8) frameWrites.push_back(int(i) + 1);
            if (io.Calls()[i].grows && !frameWrites.empty() && frameWrites.back() < int(i) + 1 && !stopAppend)
                stopAppend = int(i) + 1;
        }
    }
    ASSERT_EQ(frameWrites.size(), 25u);
    ASSERT_GT(stopAppend, frameWrites.back());
    {
        // Inside Stop nothing is shown, and the file keeps every frame.
        Remove(NAME);
        Frame().displays.clear();
        // The disk fills at the first append of the stop: no message is shown, the panel resets,
        // and the file still has all 25 frames.
        avi_test::FaultyFileIo io(avi_test::Fault::NoSpace, stopAppend);
        avi_test::ScopedWriterOptions options({&io, 1ull << 30});
        RecordClip(25);
        EXPECT_TRUE(io.DiskFull());
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_TRUE(PanelReset());
        ExpectFile(NAME, 25);
    }
    // The 2nd, 10th and 17th frame write fail, each by no space and by a short write; the file
    // keeps the frames before the failing one.
    for (const size_t failing : {size_t(2), size_t(10), size_t(17)}) {
        for (const avi_test::Fault fault : {avi_test::Fault::NoSpace, avi_test::Fault::ShortWrite}) {
            SCOPED_TRACE(failing);
            Remove(NAME);
            Frame().displays.clear();
            // frameWrites[failing - 1] is the position of the failing-th frame's write.
            avi_test::FaultyFileIo io(fault, frameWrites[failing - 1]);
            avi_test::ScopedWriterOptions options({&io, 1ull << 30});
            Record();
            StepFrames(25);
            EXPECT_EQ(TakeMessages(), std::vector<std::string>{WRITE_ERROR});
            EXPECT_TRUE(PanelReset());
            ExpectFile(NAME, failing - 1);
        }
    }
}

}  // namespace
