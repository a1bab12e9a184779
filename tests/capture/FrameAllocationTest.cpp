// The virtual camera's frames through the video layer and the application's
// hand-over allocate nothing on the streaming thread nor on the window's
// thread. Every allocation of this program is counted while a test asks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "LiveFixture.h"
#include "capture/VideoRecorder.h"
#include "capture/ViewOptions.h"
#include "capture/VirtualVideoDevice.h"
#include "platform/test/Driver.h"
#include "platform/video/GraphFixture.h"
#include "platform/window/MessageLoop.h"
#include "support/CountingNew.h"
#include "support/TempDir.h"
// After CountingNew.h.
#include "platform/video/FrameCounting.h"

using namespace plat;
using namespace plat::video;
using namespace plat::video::testing;

TEST(VirtualCameraAllocationTest, SteppedFramesAndTheirMessagesAllocateNothing) {
    camchip::emu::VirtualCamera::Instance().Reset();
    FrameWindow window;
    ASSERT_TRUE(StartWithWindow(window));
    SlotCallback slot(window.GetSafeHwnd());
    window.slot = &slot;
    auto camera = RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
    {
        Graph graph;
        ASSERT_EQ(graph.Build(camera, &slot, window.GetSafeHwnd()), S_OK);
        const SideAllocations counted = CountHandOver(*camera, 60);
        EXPECT_EQ(counted.stepped, 60);
        EXPECT_EQ(counted.streaming, 0);
        EXPECT_EQ(counted.window, 0);
        EXPECT_EQ(window.frames, 63);
    }
    UnregisterVirtualCamera();
}

namespace {
class SilentDisplay : public IRecordingDisplay {
public:
    int times = 0;
    int resets = 0;
    void ShowRecordingTime(int) override { ++times; }
    void ResetCapturePanel() override { ++resets; }
};
}  // namespace

// Past refreshes (every 10 frames) and free-space checks (every 20).
TEST(RecordingAllocationTest, RecordedFramesAllocateNothing) {
    TempDir dir;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    std::vector<uint8_t> display(CAviWriter::FRAME_BYTES, 0x33);
    SilentDisplay shown;
    {
        CVideoRecorder recorder(shown);
        recorder.Start(0);
        ASSERT_TRUE(recorder.IsRecording());
        recorder.RecordFrame(display.data(), 0);
        g_allocations = 0;
        g_counting = true;
        for (int i = 0; i < 44; ++i) recorder.RecordFrame(display.data(), 0);
        g_counting = false;
        EXPECT_EQ(g_allocations.load(), 0);
        EXPECT_TRUE(recorder.IsRecording());
    }
    EXPECT_EQ(shown.times, 4);
    EXPECT_EQ(shown.resets, 0);
    ASSERT_EQ(chdir(previous), 0);
}

namespace {
plat::DWORD g_now = 0;
}  // namespace

// A frame rate showing digits it never showed before draws them without
// allocating: the overlays and the frame-rate text over the live picture.
TEST(FrameProcessorAllocationTest, NewFrameRateDigitsAllocateNothing) {
    plat::test::UseHeadlessDisplay();
    SetStateDefaults();
    GetViewOptions() = ViewOptions();
    GetStateBlock().crossLine = 1;
    GetStateBlock().autoExposure = 0;
    FpsOverlayFlag() = true;
    LiveWindow window;
    ASSERT_TRUE(window.Create(nullptr, "live", WS_POPUP | WS_VISIBLE, RECT{0, 0, 700, 560}, 0, 0));
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = 640;
    header.bmiHeader.biHeight = 480;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    CFrameCallback callback;
    RecordingClient client;
    CFrameProcessor processor(callback, &header, client);
    callback.SetNotifyWindow(window.GetSafeHwnd());
    window.processor = &processor;
    g_now = 0;
    processor.SetClock([] { return g_now; });
    processor.StartFpsClock();
    const std::vector<uint8_t> frame(640 * 480 * 3, 0x40);
    // The window DC and the picture are made, "0 FPS" is drawn; the
    // headless display's log of presented rectangles (the picture's bands)
    // grows to room for the counted frames' too.
    for (int i = 0; i < 40; ++i) {
        callback.BufferCB(0, frame.data(), long(frame.size()));
        plat::test::RunUntilIdle();
    }
    ASSERT_STREQ(processor.FpsText(), "0 FPS");
    g_allocations = 0;
    g_counting = true;
    for (int i = 1; i <= 12; ++i) {
        // One frame a second and a bit more each time: 0.89, 0.80, 0.73 ... FPS.
        g_now += plat::DWORD(1000 + 123 * i);
        callback.BufferCB(0, frame.data(), long(frame.size()));
        plat::test::RunUntilIdle();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_STREQ(processor.FpsText(), "0.40 FPS");
    processor.ReleaseWindowDc();
    FpsOverlayFlag() = false;
}
