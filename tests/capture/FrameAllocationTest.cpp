// The virtual camera's frames through the video layer and the application's
// hand-over allocate nothing on the streaming thread nor on the window's
// thread. Every allocation of this program is counted while a test asks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "capture/VideoRecorder.h"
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
