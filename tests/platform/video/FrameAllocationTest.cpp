// Nothing is allocated per frame on the streaming thread: the device's
// frame, the grabber, the application's hand-over (slot, copy) and the post
// of the frame-ready message; nor on the window's thread taking that
// message. Every allocation of this program is counted while a test asks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/test/Driver.h"
#include "platform/video/FakeDevice.h"
#include "platform/video/GraphFixture.h"
#include "platform/video/GstCamera.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "support/CountingNew.h"
// After CountingNew.h.
#include "platform/video/FrameCounting.h"

using namespace plat;
using namespace plat::video;
using namespace plat::video::testing;

namespace {

class FrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartWithWindow(m_window));
        m_slot = std::make_unique<SlotCallback>(m_window.GetSafeHwnd());
        m_window.slot = m_slot.get();
    }
    void TearDown() override { g_counting = false; }

    FrameWindow m_window;
    std::unique_ptr<SlotCallback> m_slot;
};

TEST_F(FrameAllocationTest, AHandSteppedFrameAndItsMessageAllocateNothingOnEitherSide) {
    auto device = std::make_shared<FakeDevice>(FakeDevice::Options{});
    Graph graph;
    ASSERT_EQ(graph.Build(device, m_slot.get(), m_window.GetSafeHwnd()), S_OK);
    const SideAllocations counted = CountHandOver(*device, 300);
    EXPECT_EQ(counted.stepped, 300);
    EXPECT_EQ(counted.streaming, 0);
    EXPECT_EQ(counted.window, 0);
    EXPECT_EQ(m_window.frames, 303);
    EXPECT_EQ(m_slot->posted.load(), 303);
}

TEST_F(FrameAllocationTest, TheCameraPathsStreamingThreadAllocatesNothingOfOurs) {
    // GStreamer's own buffers are its business (GLib's allocator); what is
    // counted here is every operator new of this program on any thread while
    // frames stream and the window's thread sleeps.
    auto camera = CreateElementCamera("Test Camera", "videotestsrc is-live=true ! "
                                                     "capsfilter caps=video/x-raw,width=320,height=240,framerate=200/1");
    ASSERT_NE(camera, nullptr);
    Graph graph;
    ASSERT_EQ(graph.Build(camera, m_slot.get(), m_window.GetSafeHwnd()), S_OK);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_slot->calls < 5 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    g_allocations = 0;
    g_counting = true;
    const int before = m_slot->calls;
    while (m_slot->calls < before + 30 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    g_counting = false;
    EXPECT_GE(m_slot->calls - before, 30);
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
