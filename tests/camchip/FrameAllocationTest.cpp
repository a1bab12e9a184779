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

TEST_F(FrameAllocationTest, SteppingFramesAllocatesNothing) {
    camchip::emu::FrameSource source(camera());
    size_t frames = 0;
    source.SetCallback([&](const uint8_t*, size_t) { ++frames; });
    ASSERT_TRUE(source.Step());  // the first frame sizes the tables

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 3; ++i) {
        // Settings changes between frames, zoom included, rebuild tables in place.
        camera().Live().exposure = 30 + i;
        camera().Live().zoom = 100 + 100 * i;
        camera().Live().generation.fetch_add(1);
        source.Step();
    }
    g_counting = false;
    EXPECT_EQ(frames, 4u);
    EXPECT_EQ(g_allocations.load(), 0);

    // The counter does count: a still allocates.
    g_counting = true;
    std::vector<int> probe(16);
    g_counting = false;
    EXPECT_GT(g_allocations.load(), 0);
}

}  // namespace
}  // namespace camchip_test
