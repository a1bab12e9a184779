#include <benchmark/benchmark.h>

#include <camchip/camchip.h>
#include <camchip/camchip_codes.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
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

// A frame right after a zoom change, which resamples the view's slide rows
// again: what each step of a dragged zoom slider costs the streaming thread.
void BM_FrameAfterZoomChange(benchmark::State& state) {
    VirtualCamera& camera = VirtualCamera::Instance();
    camera.Reset();
    FrameSource source(camera);
    int zoom = 100;
    for (auto _ : state) {
        zoom = zoom >= 400 ? 100 : zoom + 7;
        camera.Live().zoom = zoom;
        camera.Live().generation.fetch_add(1);
        source.Step();
    }
}
BENCHMARK(BM_FrameAfterZoomChange)->Unit(benchmark::kMillisecond);

// A 3712 x 2784 raw picture, from the prepare step to the sample file and its
// by-products in a temporary folder, as the raw capture gets it.
void BM_LargestRaw(benchmark::State& state) {
    namespace fs = std::filesystem;
    VirtualCamera& camera = VirtualCamera::Instance();
    camchip::emu::CameraConfig config;
    config.rawWidth = 3712;
    config.rawHeight = 2784;
    camera.Reset(config);
    const fs::path old = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("camchip-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    uint8_t reply[64];
    for (auto _ : state) {
        if (VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, 2, 4, 64, reply) != CAMCHIP_OK ||
            Save_DRAM_Rawdata10_Image(0, 1, nullptr) != CAMCHIP_OK) {
            state.SkipWithError("the raw picture failed");
            break;
        }
    }
    state.counters["sample_bytes"] = double(fs::file_size("Rawdata10.dat"));
    fs::current_path(old);
    fs::remove_all(dir);
}
BENCHMARK(BM_LargestRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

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
