// Presentation of a window's surface on the X server (scripts/with-xvfb
// sets ZX_X11_TEST_DISPLAY), through MIT-SHM and through XPutImage
// (ZX_X11_NO_SHM=1): the main window's 885 x 595 client area, the 640 x 480
// preview and the 400 x 30 progress bar, each sent and waited for (a server
// round trip), plus a preview frame drawn through a window DC and presented
// by the loop's flush, as the live picture is. The "shm" counter says which
// way the server was fed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/display/DisplaySelect.h"
#include "platform/test/DisplayChoice.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

using namespace plat;

namespace {

struct Fixture {
    bool shm = false;
    Window frame;
    std::shared_ptr<Surface> surface;
    bool ok = false;

    explicit Fixture(bool useShm) : shm(useShm) {
        const char* name = std::getenv("ZX_X11_TEST_DISPLAY");
        if (useShm) unsetenv("ZX_X11_NO_SHM");
        else setenv("ZX_X11_NO_SHM", "1", 1);
        if (!name || !UseDisplay(DisplayKind::X11, name)) return;
        RECT r{0, 0, 885, 595};
        const DWORD style = WS_POPUP | WS_DLGFRAME | WS_VISIBLE;
        AdjustWindowRectEx(&r, style, false, 0);
        if (!frame.CreateEx(0, nullptr, "bench", style, 50, 50, r.Width(), r.Height(), 0, 0)) return;
        PumpPending();
        CurrentDisplay().Sync();
        surface = detail::SurfaceOf(frame.GetSafeHwnd());
        ok = surface != nullptr;
    }
};

// One display at a time: the other way's fixture goes (window first).
Fixture* Get(benchmark::State& state, bool shm) {
    static std::unique_ptr<Fixture> fixture;
    if (!fixture || fixture->shm != shm) {
        fixture.reset();
        fixture = std::make_unique<Fixture>(shm);
    }
    if (!fixture->ok) state.SkipWithError("no X server: run under scripts/with-xvfb (ZX_X11_TEST_DISPLAY)");
    return fixture.get();
}

void Present(benchmark::State& state, RECT rect, bool shm) {
    Fixture* f = Get(state, shm);
    if (!f->ok) return;
    CurrentDisplay().Present(f->surface, &rect, 1);  // moves the surface into its segment
    CurrentDisplay().Sync();
    for (auto _ : state) {
        CurrentDisplay().Present(f->surface, &rect, 1);
        CurrentDisplay().Sync();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rect.Width() * rect.Height() * 4);
    state.counters["shm"] = PresentsWithSharedMemory(CurrentDisplay());
}

// The live picture's road: a 640 x 480 bottom-up frame drawn through a
// window DC, coalesced and presented by the loop, then a round trip.
void PreviewFrameThroughLoop(benchmark::State& state, bool shm) {
    Fixture* f = Get(state, shm);
    if (!f->ok) return;
    std::vector<uint8_t> bits(640 * 480 * 3);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 7);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 640;
    bmi.bmiHeader.biHeight = 480;
    bmi.bmiHeader.biBitCount = 24;
    DcPtr dc = GetDC(f->frame.GetSafeHwnd());
    for (auto _ : state) {
        dc->SetDIBitsToDevice(8, 47, 640, 480, 0, 0, 0, 480, bits.data(), &bmi, DIB_RGB_COLORS);
        PumpPending();
        CurrentDisplay().Sync();
    }
    state.counters["shm"] = PresentsWithSharedMemory(CurrentDisplay());
}

// Client area of the dialog-framed main window: (3, 3) to (888, 598).
constexpr RECT MAIN_CLIENT{3, 3, 888, 598};
constexpr RECT PREVIEW{11, 50, 651, 530};
constexpr RECT PROGRESS_BAR{131, 275, 531, 305};

BENCHMARK_CAPTURE(Present, MainWindowClient885x595_Shm, MAIN_CLIENT, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, Preview640x480_Shm, PREVIEW, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, ProgressBar_Shm, PROGRESS_BAR, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PreviewFrameThroughLoop, Shm, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, MainWindowClient885x595_PutImage, MAIN_CLIENT, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, Preview640x480_PutImage, PREVIEW, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Present, ProgressBar_PutImage, PROGRESS_BAR, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PreviewFrameThroughLoop, PutImage, false)->Unit(benchmark::kMicrosecond);

}  // namespace
