// The user-interface thread's cost of recording one 640 x 480 frame: the
// recorder's step (one vectored write of the frame, the index refresh every
// 10 frames, the free-space query every 20) into a file in the page cache
// (ZX_BENCH_DIR, else the temporary folder). Compare it with the preview
// path of capture_frame_bench; both run on the same thread per frame.
// Counters: median and worst frame in microseconds, allocations per frame.
// Every CLIP frames the recording is restarted and its file removed, outside
// the timing, so that the disk never fills.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "capture/VideoRecorder.h"
#include "support/CountingNew.h"

namespace {

constexpr int CLIP = 200;

class QuietDisplay : public IRecordingDisplay {
public:
    int shown = 0;
    void ShowRecordingTime(int seconds) override { shown = seconds; }
    void ResetCapturePanel() override {}
};

std::filesystem::path BenchFolder() {
    const char* dir = std::getenv("ZX_BENCH_DIR");
    std::filesystem::path base = dir && *dir ? dir : std::filesystem::temp_directory_path();
    base /= "zx-recording-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(base);
    return base;
}

void RecordFrame640x480(benchmark::State& state) {
    const std::filesystem::path folder = BenchFolder();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::vector<uint8_t> display(CAviWriter::FRAME_BYTES);
    for (size_t i = 0; i < display.size(); ++i) display[i] = uint8_t(i * 7 + i / 1920);
    std::vector<double> micros;
    micros.reserve(1 << 20);
    QuietDisplay shown;
    CVideoRecorder recorder(shown);
    int inClip = 0;
    long allocations = 0;
    bool failed = false;
    for (auto _ : state) {
        if (inClip == 0) {
            state.PauseTiming();
            recorder.Stop();
            if (!recorder.FileName().empty()) std::filesystem::remove(recorder.FileName());
            recorder.Start(0);
            failed = failed || !recorder.IsRecording();
            state.ResumeTiming();
        }
        g_allocations = 0;
        g_counting = true;
        const auto start = std::chrono::steady_clock::now();
        recorder.RecordFrame(display.data(), 0);
        const auto end = std::chrono::steady_clock::now();
        g_counting = false;
        allocations += g_allocations.load();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        failed = failed || !recorder.IsRecording();
        inClip = (inClip + 1) % CLIP;
    }
    recorder.Stop();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    if (failed) state.SkipWithError("the recording did not start or stopped (disk space?)");
    std::sort(micros.begin(), micros.end());
    state.SetBytesProcessed(int64_t(state.iterations()) * CAviWriter::FRAME_BYTES);
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["worst_us"] = micros.back();
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(std::max<int64_t>(1, state.iterations()));
}

BENCHMARK(RecordFrame640x480)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
