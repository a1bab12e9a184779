// The virtual camera's pictures, pinned byte for byte: checksums of frames
// and renders taken from the renderer as it was first written, so that making
// it faster cannot change what the camera shows. A deliberate change of the
// slide or its optics replaces these numbers (the failure prints the new ones).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CameraFixture.h"
#include "camchip/emulator/FrameSource.h"
#include "camchip/emulator/StillPicture.h"
#include "camchip/emulator/ViewRenderer.h"

namespace camchip_test {
namespace {

using camchip::emu::FrameSource;
using camchip::emu::ToneTables;
using camchip::emu::ViewRenderer;

uint64_t Fnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

class GoldenPictureTest : public CameraTest {};

TEST_F(GoldenPictureTest, LiveFramesAreUnchanged) {
    struct Case {
        const char* name;
        int zoom;
        int focusOffset;
        int exposure;
        int brightness;
        int contrast;
        int gainR;
        int frames;  // checksummed in order from the source's first frame
        uint64_t expected[2];
    };
    const Case cases[] = {
        {"default view, first two frames", 100, 0, 40, 0, 32, 64, 2, {0x43b442bc27b6c6baull, 0xaffa9bf0be356cd8ull}},
        {"half blurred", 100, 100, 40, 0, 32, 64, 1, {0xbf7dfc74c61e0220ull}},
        {"fully blurred", 100, 256, 40, 0, 32, 64, 1, {0x32ba03b3e104748eull}},
        {"zoom 150, settings changed", 150, 40, 55, -20, 44, 90, 1, {0x4982535aa159431cull}},
        {"zoom 250 on level 0", 250, 180, 25, 30, 20, 40, 1, {0xda05c13b03d5bb05ull}},
        {"zoom 400", 400, 0, 40, 0, 32, 64, 1, {0x0ebd402a04b4bfb2ull}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera().Reset();
        auto& live = camera().Live();
        live.zoom = c.zoom;
        live.focusOffset = c.focusOffset;
        live.exposure = c.exposure;
        live.brightness = c.brightness;
        live.contrast = c.contrast;
        live.gainR = c.gainR;
        live.generation.fetch_add(1);
        FrameSource source(camera());
        std::vector<uint64_t> sums;
        source.SetCallback([&](const uint8_t* buffer, size_t length) { sums.push_back(Fnv1a(buffer, length)); });
        for (int i = 0; i < c.frames; ++i) ASSERT_TRUE(source.Step());
        for (int i = 0; i < c.frames; ++i)
            EXPECT_EQ(sums[size_t(i)], c.expected[i]) << "0x" << std::hex << sums[size_t(i)] << "ull";
    }
}

TEST_F(GoldenPictureTest, StillRendersAreUnchanged) {
    // An odd size and a band that starts mid-picture, as stills are encoded.
    ViewRenderer renderer;
    renderer.Prepare(1001, 751, 130);
    const ToneTables tones = ToneTables::ForSettings(70, 64, 80, 45, 5, 36);
    const ptrdiff_t stride = 1001 * 3;
    std::vector<uint8_t> band(size_t(stride) * 40);
    renderer.Render(tones, 90, 7, 700, 740, band.data() + 39 * stride, -stride);
    const uint64_t partial = Fnv1a(band.data(), band.size());
    EXPECT_EQ(partial, 0x3788279a8a714d16ull) << "0x" << std::hex << partial << "ull";

    std::vector<uint8_t> whole(size_t(1001) * 751 * 3);
    renderer.Render(tones, 0, 0, 0, 751, whole.data(), stride);
    const uint64_t sharp = Fnv1a(whole.data(), whole.size());
    EXPECT_EQ(sharp, 0xb6e15aa9c5832abfull) << "0x" << std::hex << sharp << "ull";

    camchip::emu::ShotParams shot;
    shot.width = 322;
    shot.height = 240;
    shot.zoom = 100;
    shot.defocus = 30;
    shot.noiseSeed = 3;
    const std::vector<uint16_t> raw = camchip::emu::CaptureRaw(shot, 50);
    const uint64_t rawSum = Fnv1a(reinterpret_cast<const uint8_t*>(raw.data()), raw.size() * 2);
    EXPECT_EQ(rawSum, 0xe933576cdfd108a1ull) << "0x" << std::hex << rawSum << "ull";
}

}  // namespace
}  // namespace camchip_test
