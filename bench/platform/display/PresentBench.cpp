// Presentation of a window's surface on the X server (scripts/with-xvfb
// sets ZX_X11_TEST_DISPLAY): the main window's 885 x 595 client area, the
// 640 x 480 preview and the 400 x 30 progress bar, each sent and waited
// for (a server round trip), plus a preview frame drawn through a window DC
// and presented by the loop's flush, as the live picture is.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/test/DisplayChoice.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

using namespace plat;

namespace {

struct Fixture {
    Window frame;
    std::shared_ptr<Surface> surface;
    bool ok = false;

    Fixture() {
        const char* name = std::getenv("ZX_X11_TEST_DISPLAY");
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

Fixture* Get(benchmark::State& state) {
    static Fixture fixture;
    if (!fixture.ok) state.SkipWithError("no X server: run under scripts/with-xvfb (ZX_X11_TEST_DISPLAY)");
    return &fixture;
}

void Present(benchmark::State& state, RECT rect) {
    Fixture* f = Get(state);
    if (!f->ok) return;
    for (auto _ : state) {
        CurrentDisplay().Present(f->surface, &rect, 1);
        CurrentDisplay().Sync();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rect.Width() * rect.Height() * 4);
}

// Client area of the dialog-framed main window: (3, 3) to (888, 598).
void BM_PresentMainWindowClient(benchmark::State& state) { Present(state, RECT{3, 3, 888, 598}); }
void BM_PresentPreviewArea(benchmark::State& state) { Present(state, RECT{11, 50, 651, 530}); }
void BM_PresentProgressBar(benchmark::State& state) { Present(state, RECT{131, 275, 531, 305}); }

// The live picture's road: a 640 x 480 bottom-up frame drawn through a
// window DC, coalesced and presented by the loop, then a round trip.
void BM_PreviewFrameThroughLoop(benchmark::State& state) {
    Fixture* f = Get(state);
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
}

BENCHMARK(BM_PresentMainWindowClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentPreviewArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentProgressBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewFrameThroughLoop)->Unit(benchmark::kMillisecond);

}  // namespace
