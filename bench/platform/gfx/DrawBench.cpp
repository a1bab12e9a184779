// Per-frame drawing paths of the preview: the camera frame put into the
// window, stretched to full screen, and the frame-rate text. Each benchmark
// also reports the heap allocations made per frame (expected: 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/gfx/Dc.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// GCC takes the replacement operators below for a mismatched new/free pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace plat;

constexpr int W = 640;
constexpr int H = 480;

struct Frame {
    BITMAPINFO info{};
    std::vector<uint8_t> bits;
    Frame() : bits(size_t(DibStride(W, 24)) * H) {
        info.bmiHeader.biWidth = W;
        info.bmiHeader.biHeight = H;  // bottom-up, as the camera delivers it
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biSizeImage = DWORD(bits.size());
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 7);
    }
};

// A window DC on an 885 x 595 top-level surface whose owner collects the
// changed rectangles, as the window system does.
struct Window {
    Bitmap surface{885, 595};
    Dc dc{&surface, POINT{0, 0}, Region(0, 0, 885, 595)};
    RECT dirty{};
    Window() {
        dc.SetChangeHook([this](const RECT& r) { dirty = UnionRect(dirty, r); });
    }
};

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/frame"] = benchmark::Counter(
        double(g_allocations.load() - before) / double(state.iterations()));
}

void BM_SetDIBitsToDeviceIntoWindow(benchmark::State& state) {
    Frame frame;
    Window window;
    // The first draw builds the DC's clip; frames after it reuse it.
    window.dc.SetDIBitsToDevice(8, 47, W, H, 0, 0, 0, H, frame.bits.data(), &frame.info, DIB_RGB_COLORS);
    long before = g_allocations.load();
    for (auto _ : state) {
        int rows = window.dc.SetDIBitsToDevice(8, 47, W, H, 0, 0, 0, H, frame.bits.data(), &frame.info,
                                               DIB_RGB_COLORS);
        benchmark::DoNotOptimize(rows);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.bits.size()));
}
BENCHMARK(BM_SetDIBitsToDeviceIntoWindow)->Unit(benchmark::kMicrosecond);

void BM_StretchDIBitsToFullScreen(benchmark::State& state) {
    Frame frame;
    Bitmap screen(1280, 1024);
    Dc dc;
    dc.SelectObject(&screen);
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchDIBits(0, 0, 1280, 1024, 0, 0, W, H, frame.bits.data(), &frame.info, DIB_RGB_COLORS, SRCCOPY);
    long before = g_allocations.load();
    for (auto _ : state) {
        int rows = dc.StretchDIBits(0, 0, 1280, 1024, 0, 0, W, H, frame.bits.data(), &frame.info,
                                    DIB_RGB_COLORS, SRCCOPY);
        benchmark::DoNotOptimize(rows);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(int64_t(state.iterations()) * 1280 * 1024);
}
BENCHMARK(BM_StretchDIBitsToFullScreen)->Unit(benchmark::kMicrosecond);

// Normal mode's last step: the off-screen picture copied to the preview rectangle.
void BM_BitBltPreviewIntoWindow(benchmark::State& state) {
    Bitmap offscreen(W, H);
    Dc memory;
    memory.SelectObject(&offscreen);
    Window window;
    window.dc.BitBlt(8, 47, W, H, &memory, 0, 0, SRCCOPY);
    long before = g_allocations.load();
    for (auto _ : state) {
        window.dc.BitBlt(8, 47, W, H, &memory, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BitBltPreviewIntoWindow)->Unit(benchmark::kMicrosecond);

// The frame-rate overlay: opaque text in the DC's font.
void BM_FrameRateText(benchmark::State& state) {
    Bitmap offscreen(W, H);
    Dc memory;
    memory.SelectObject(&offscreen);
    memory.SetBkColor(RGB(0, 250, 0));
    memory.SetBkMode(OPAQUE);
    memory.TextOut(4, 4, "29.97 FPS");  // warms the glyph cache
    long before = g_allocations.load();
    for (auto _ : state) {
        memory.TextOut(4, 4, "29.97 FPS");
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_FrameRateText)->Unit(benchmark::kMicrosecond);

// The preview builds its off-screen DC and picks its font afresh each frame.
void BM_MemoryDcAndFontPerFrame(benchmark::State& state) {
    Bitmap offscreen(W, H);
    for (auto _ : state) {
        Dc memory;
        memory.SelectObject(&offscreen);
        Font old = memory.SelectObject(Font("Arial", 14));
        benchmark::DoNotOptimize(old);
    }
}
BENCHMARK(BM_MemoryDcAndFontPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
