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

using namespace plat;
using namespace plat::video;
using namespace plat::video::testing;

TEST(VirtualCameraAllocationTest, SteppedFramesAndTheirMessagesAllocateNothing) {
    setenv("ZX_NO_REAL_CAMERAS", "1", 1);
    camchip::emu::VirtualCamera::Instance().Reset();
    test::UseHeadlessDisplay();
    FrameWindow window;
    ASSERT_TRUE(window.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, 0, 0));
    SlotCallback slot(window.GetSafeHwnd());
    window.slot = &slot;
    auto camera = RegisterVirtualCamera(VideoDevice::Pacing::Stepped);
    {
        Graph graph;
        ASSERT_EQ(graph.Build(camera, &slot, window.GetSafeHwnd()), S_OK);
        for (int i = 0; i < 3; ++i) {
            camera->Step();
            PumpPending();
        }
        long streaming = 0;
        long windowSide = 0;
        for (int i = 0; i < 60; ++i) {
            g_allocations = 0;
            g_counting = true;
            ASSERT_TRUE(camera->Step());
            g_counting = false;
            streaming += g_allocations;
            g_allocations = 0;
            g_counting = true;
            PumpPending();
            g_counting = false;
            windowSide += g_allocations;
        }
        EXPECT_EQ(streaming, 0);
        EXPECT_EQ(windowSide, 0);
        EXPECT_EQ(window.frames, 63);
    }
    UnregisterVirtualCamera();
}
