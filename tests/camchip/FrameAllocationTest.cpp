// Producing a frame must not allocate: it runs on the streaming thread at the
// frame rate. Every allocation of this test program is counted while a test
// asks for it.
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "camchip/emulator/FrameSource.h"
#include "support/CountingNew.h"

namespace camchip_test {
namespace {

class FrameAllocationTest : public CameraTest {};

// Allocations made by three steps, each after a settings change, zoom included
// (the tables are rebuilt in place).
long StepAllocations(camchip::emu::FrameSource& source, camchip::emu::VirtualCamera& camera) {
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 3; ++i) {
        camera.Live().exposure = 30 + i;
        camera.Live().zoom = 100 + 100 * i;
        camera.Live().generation.fetch_add(1);
        source.Step();
    }
    g_counting = false;
    return g_allocations.load();
}

TEST_F(FrameAllocationTest, SteppingFramesAllocatesNothing) {
    camchip::emu::FrameSource source(camera());
    size_t frames = 0;
    source.SetCallback([&](const uint8_t*, size_t) { ++frames; });
    ASSERT_TRUE(source.Step());  // the first frame sizes the tables
    EXPECT_EQ(StepAllocations(source, camera()), 0);
    EXPECT_EQ(frames, 4u);

    // The camera's own format costs one allocation when it changes, not one
    // a frame.
    camchip::emu::VideoFaults own;
    own.width = 320;
    own.height = 240;
    own.frameBytes = 300000;
    camera().SetVideoFaults(own);
    ASSERT_TRUE(source.Step());
    EXPECT_EQ(StepAllocations(source, camera()), 0);
    EXPECT_EQ(frames, 8u);

    // The counter does count: a still allocates.
    g_counting = true;
    std::vector<int> probe(16);
    g_counting = false;
    EXPECT_GT(g_allocations.load(), 0);
}

}  // namespace
}  // namespace camchip_test
