#include <benchmark/benchmark.h>

#include <camchip/camchip.h>
#include <camchip/camchip_codes.h>

#include <cstring>
#include <vector>

#include "camchip/emulator/FrameSource.h"
#include "camchip/emulator/TissueSlide.h"
#include "camchip/emulator/VirtualCamera.h"

namespace {

using camchip::emu::FrameSource;
using camchip::emu::VirtualCamera;

// One 640 x 480 frame with the live settings; zoom and defocus change which
// pyramid levels are read and whether the blurred copy is blended in.
void BM_Frame(benchmark::State& state) {
    VirtualCamera& camera = VirtualCamera::Instance();
    camera.Reset();
    camchip::emu::TissueSlide::Get();
    camera.Live().zoom = int(state.range(0));
    camera.Live().focusOffset = int(state.range(1));
    camera.Live().generation.fetch_add(1);
    FrameSource source(camera);
    size_t bytes = 0;
    source.SetCallback([&](const uint8_t*, size_t length) { bytes += length; });
    for (auto _ : state) source.Step();
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["fps_one_core"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->Args({100, 0})->Args({100, 120})->Args({200, 120})->Args({400, 0})->Unit(benchmark::kMillisecond);

// A 3712 x 2784 still, from the capture request to the last block in a
// buffer, as the application fetches it.
void BM_LargestStill(benchmark::State& state) {
    VirtualCamera& camera = VirtualCamera::Instance();
    camera.Reset();
    camchip::emu::TissueSlide::Get();
    uint8_t reply[64];
    uint8_t block[12];
    const uint32_t w = 3712, h = 2784;
    std::memcpy(block, "SIZE", 4);
    std::memcpy(block + 4, &w, 4);
    std::memcpy(block + 8, &h, 4);
    DnloadBuffer2Dram(block, CAMCHIP_MAILBOX_ADDRESS, 12, nullptr);
    VendorCommandBulkRead(CAMCHIP_REQUEST_SETTING, 33, 0x4000, 64, reply);
    VendorCommandBulkRead(CAMCHIP_REQUEST_SETTING, 17, uint16_t(state.range(0)), 64, reply);
    std::vector<uint8_t> buffer(CAMCHIP_BLOCK_SIZE);
    uint32_t total = 0;
    for (auto _ : state) {
        VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, 0, 0, 64, reply);
        VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, 0, 1, 64, reply);
        std::memcpy(&total, reply + 14, 4);
        uint32_t blocks;
        std::memcpy(&blocks, reply + 18, 4);
        VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, 0, 4, 64, reply);
        uint32_t address;
        std::memcpy(&address, reply + 1, 4);
        for (uint32_t i = 0; i < blocks; ++i) {
            VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, 0, 5, 64, reply);
            UploadDram2Buffer(buffer.data(), address, CAMCHIP_BLOCK_SIZE, nullptr);
        }
        VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, 0, 3, 64, reply);
    }
    state.counters["jpeg_bytes"] = double(total);
    state.counters["blocks"] = double((total + CAMCHIP_BLOCK_SIZE - 1) / CAMCHIP_BLOCK_SIZE);
}
BENCHMARK(BM_LargestStill)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
