// The virtual camera's frames through the video layer and the application's
// hand-over allocate nothing on the streaming thread nor on the window's
// thread. Every allocation of this program is counted while a test asks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "capture/VirtualVideoDevice.h"
#include "platform/test/Driver.h"
#include "platform/video/GraphFixture.h"
#include "platform/window/MessageLoop.h"
#include "support/CountingNew.h"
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
