// One video picture on the UI thread, as the media window handles it: the
// picture drawn through the window's one kept DC and presented on the X
// server by the loop's flush, then a round trip. Clips of 640 x 480 and
// 1280 x 720 are made with GStreamer's test sources; "allocs" counts the
// allocations per picture after the first.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/display/DisplaySelect.h"
#include "platform/media/Pipeline.h"
#include "platform/test/DisplayChoice.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "support/CountingNew.h"
#include "support/MediaClips.h"
#include "support/TempDir.h"

using namespace plat;

namespace {

struct Fixture {
    TempDir dir;
    Window window;
    media::Pipeline pipeline;
    DcPtr dc;
    RECT client{};
    bool ok = false;

    Fixture(int width, int height) {
        const char* name = std::getenv("ZX_X11_TEST_DISPLAY");
        if (!name || !UseDisplay(DisplayKind::X11, name)) return;
        const std::string clip = dir.File("clip.avi");
        if (!mediaclips::SolidClip(clip, RGB(40, 120, 200), 2, width, height, false)) return;
        if (!window.CreateEx(0, nullptr, "video", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0)) return;
        PumpPending();
        // Paused at its start, the pipeline holds its first picture.
        if (!pipeline.Open(clip, media::Pipeline::Target{}, nullptr) || !pipeline.TakeFrame()) return;
        dc = GetDC(window.GetSafeHwnd());
        GetClientRect(window.GetSafeHwnd(), &client);
        ok = dc != nullptr;
    }
};

void VideoFrame(benchmark::State& state, int width, int height) {
    Fixture f(width, height);
    if (!f.ok) {
        state.SkipWithError("no X server or no clip: run under scripts/with-xvfb with gst-launch-1.0");
        return;
    }
    auto frame = [&] {
        RefreshDC(f.window.GetSafeHwnd(), f.dc.get());
        f.pipeline.DrawFrame(*f.dc, f.client);
        PumpPending();
        CurrentDisplay().Sync();
    };
    frame();
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) frame();
    g_counting = false;
    state.counters["allocs"] = benchmark::Counter(double(g_allocations.load()) / double(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 4);
}

BENCHMARK_CAPTURE(VideoFrame, 640x480, 640, 480)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK_CAPTURE(VideoFrame, 1280x720, 1280, 720)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
