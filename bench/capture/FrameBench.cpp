// One live frame's road on the X server that scripts/with-xvfb names
// (ZX_X11_TEST_DISPLAY). The window thread's part is timed: the slot, the
// meter, the display copy (channels, flips), the focus value, the overlays
// and the frame rate, the blit into the window, and the presentation until
// the server has read it; through MIT-SHM and through XPutImage
// (ZX_X11_NO_SHM=1), in the 640 x 480 preview and stretched over a full
// screen. The streaming thread's hand-over (its copy into the frame buffer)
// is timed on its own. Beside them a memcpy of the 4,608,000 bytes the
// window thread's path moves (the display buffer's 921,600; the off-screen,
// window and server copies' 1,228,800 each) and a bare round trip to the
// server. "allocs_per_frame" counts operator new on every thread while the
// frames run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "capture/FrameCallback.h"
#include "capture/FrameProcessor.h"
#include "capture/PreviewClient.h"
#include "capture/ViewOptions.h"
#include "files/StateFile.h"
#include "platform/display/DisplaySelect.h"
#include "platform/test/DisplayChoice.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "support/CountingNew.h"

using namespace plat;

namespace {

constexpr size_t FRAME_BYTES = 640 * 480 * 3;
constexpr size_t PATH_BYTES = 921600 + 3 * 1228800;

// The panels and the tool window as the frame handling finds them with
// nothing to do: no recording, no tool selected.
class QuietClient : public IPreviewClient {
public:
    float focus = 0;
    void ResetResolution() override {}
    void PushAdjustSettings() override {}
    void ApplyExposurePosition(int) override {}
    void ShowFocusValue(float value) override { focus = value; }
    void RecordFrame(const uint8_t*) override {}
    void DrawMeasurements(Dc&) override {}
    bool IsMeasureToolSelected() override { return false; }
    void ProbeColour(int, int, Dc&, COLORREF) override {}
    void DrawPendingShape(Dc&) override {}
    void StopRecordingForLostStream() override {}
};

class FrameWindow : public Window {
public:
    CFrameProcessor* processor = nullptr;
    bool fullScreen = false;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_USER + 7) return Window::OnMessage(message, wParam, lParam);
        processor->ProcessFrame(GetSafeHwnd(), fullScreen);
        return 0;
    }
};

struct Fixture {
    bool shm;
    bool fullScreen;
    BITMAPINFO header{};
    QuietClient client;
    CFrameCallback callback;
    CFrameProcessor processor{callback, &header, client};
    FrameWindow window;
    std::vector<uint8_t> frame = std::vector<uint8_t>(FRAME_BYTES);
    bool ok = false;

    Fixture(bool useShm, bool full) : shm(useShm), fullScreen(full) {
        const char* name = std::getenv("ZX_X11_TEST_DISPLAY");
        if (useShm) unsetenv("ZX_X11_NO_SHM");
        else setenv("ZX_X11_NO_SHM", "1", 1);
        if (!name || !UseDisplay(DisplayKind::X11, name)) return;
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = 640;
        header.bmiHeader.biHeight = 480;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 24;
        const int w = full ? GetSystemMetrics(SM_CXSCREEN) : 891, h = full ? GetSystemMetrics(SM_CYSCREEN) : 601;
        window.processor = &processor;
        window.fullScreen = full;
        if (!window.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, w, h, 0, 0)) return;
        callback.SetNotifyWindow(window.GetSafeHwnd());
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7 + i / 1920);
        // Everything the handling can draw over a frame is on.
        GetViewOptions().focusOn = true;
        GetStateBlock().crossLine = 1;
        GetStateBlock().autoExposure = 1;
        GetStateBlock().exposure = 60;
        FpsOverlayFlag() = true;
        processor.StartFpsClock();
        PumpPending();
        CurrentDisplay().Sync();
        presentSyncs = PresentsWithSharedMemory(CurrentDisplay());
        ok = true;
    }
    // The streaming thread's part: the slot, the copy into the frame
    // buffer and the post of UM_FRAME_READY.
    void Deliver() { callback.BufferCB(0, frame.data(), long(frame.size())); }
    // The window's part: the loop takes the message, handles the frame and
    // flushes the window; through MIT-SHM the flush returns once the server
    // has read the pixels (a round trip), otherwise a round trip follows.
    void Handle() {
        PumpPending();
        if (!presentSyncs) CurrentDisplay().Sync();
    }
    void Frame() {
        Deliver();
        Handle();
    }
    bool presentSyncs = false;
};

Fixture* Get(benchmark::State& state, bool shm, bool full) {
    static std::unique_ptr<Fixture> fixture;
    if (!fixture || fixture->shm != shm || fixture->fullScreen != full) {
        fixture.reset();
        fixture = std::make_unique<Fixture>(shm, full);
    }
    if (!fixture->ok) state.SkipWithError("no X server: run under scripts/with-xvfb (ZX_X11_TEST_DISPLAY)");
    return fixture.get();
}

// The window thread's time per frame; the streaming thread's hand-over runs
// between the timed parts, as it does on its own thread in the program.
void UiPathPerFrame(benchmark::State& state, bool shm, bool full, int flip) {
    Fixture* f = Get(state, shm, full);
    if (!f->ok) return;
    GetViewOptions().flip = flip;
    for (int i = 0; i < 10; ++i) f->Frame();  // DC, pictures and glyphs made once
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        state.PauseTiming();
        f->Deliver();
        state.ResumeTiming();
        f->Handle();
    }
    g_counting = false;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PATH_BYTES));
    state.counters["allocs_per_frame"] = double(g_allocations.load()) / double(state.iterations());
    state.counters["shm"] = f->presentSyncs;
    benchmark::DoNotOptimize(f->client.focus);
}

// The streaming thread's hand-over alone, the frame slot freed after it as
// the window does.
void StreamingHandOver(benchmark::State& state) {
    Fixture* f = Get(state, true, false);
    if (!f->ok) return;
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        f->Deliver();
        state.PauseTiming();
        f->Handle();
        state.ResumeTiming();
    }
    g_counting = false;
    state.counters["allocs_per_frame"] = double(g_allocations.load()) / double(state.iterations());
}

void Memcpy4608000(benchmark::State& state) {
    std::vector<uint8_t> from(PATH_BYTES, 1), to(PATH_BYTES);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), PATH_BYTES);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        from[0] = uint8_t(from[0] + 1);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PATH_BYTES));
}

// The floor under every X case: one round trip to the server with nothing
// drawn.
void XRoundTrip(benchmark::State& state) {
    Fixture* f = Get(state, true, false);
    if (!f->ok) return;
    for (auto _ : state) CurrentDisplay().Sync();
}

BENCHMARK(Memcpy4608000)->Unit(benchmark::kMicrosecond);
BENCHMARK(XRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(StreamingHandOver)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiPathPerFrame, Preview_Shm, true, false, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiPathPerFrame, PreviewMirrorFlip_Shm, true, false, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiPathPerFrame, FullScreen_Shm, true, true, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiPathPerFrame, Preview_PutImage, false, false, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UiPathPerFrame, FullScreen_PutImage, false, true, 0)->Unit(benchmark::kMicrosecond);

}  // namespace
