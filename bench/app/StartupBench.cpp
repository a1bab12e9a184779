// Start to first paint of the zephyrix program on the X server that
// scripts/with-xvfb starts (ZX_X11_TEST_DISPLAY): from the fork to the line
// the program writes once its first paint reached the server (XSync), in a
// copy of the runtime directory; then "close" ends it, outside the timing.
// The median of the repetitions is the figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CaptureApp.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

constexpr char PROGRAM[] = ZX_RUNTIME_DIR "/zephyrix";
const char* const DATA_FILES[] = {"Interface.trn", "Interface_tw.trn", "Interface_jp.trn", "Interface_tool.trn",
                                  "SysWb.trn",     "Model.trn",        "measureI.trn",     "USB_CAM.INI"};

struct Setup {
    std::string folder;
    std::map<std::string, std::string> env;
    bool ok = false;

    Setup() {
        const char* server = std::getenv("ZX_X11_TEST_DISPLAY");
        if (!server || !*server) return;
        env["DISPLAY"] = server;
        folder = (fs::temp_directory_path() / ("zephyrix-bench-" + std::to_string(getpid()))).string();
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* name : DATA_FILES)
            fs::copy_file(std::string(ZX_RUNTIME_DIR) + "/" + name, folder + "/" + name);
        ok = true;
    }
    ~Setup() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }

    // One start: the time to its first paint (negative on failure).
    double StartAndClose(const std::string& language) {
        ProgramRun app;
        const auto start = std::chrono::steady_clock::now();
        if (!app.Start(PROGRAM, {language}, folder, env, FIRST_PAINT_FD_VARIABLE)) return -1;
        const bool painted = app.WaitReport("painted\n", 20000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ProgramRun closer;
        closer.Start(PROGRAM, {"-close"}, folder, env, FIRST_PAINT_FD_VARIABLE);
        const bool closed = closer.WaitExit(20000) == 0 && app.WaitExit(20000) == 0;
        return painted && closed ? seconds : -1;
    }
};

void BM_StartToFirstPaint(benchmark::State& state, const char* language) {
    static Setup setup;
    if (!setup.ok) {
        state.SkipWithError("no X server: run under scripts/with-xvfb (ZX_X11_TEST_DISPLAY)");
        return;
    }
    // The first start writes the state and the user's unit file.
    static const bool warmed = setup.StartAndClose("-ENG") >= 0;
    if (!warmed) {
        state.SkipWithError("zephyrix did not start and close");
        return;
    }
    for (auto _ : state) {
        const double seconds = setup.StartAndClose(language);
        if (seconds < 0) {
            state.SkipWithError("zephyrix did not paint or close");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// Each start is one timed iteration; the median of the repetitions counts.
void Repeated(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK_CAPTURE(BM_StartToFirstPaint, English, "-ENG")->Apply(Repeated);
BENCHMARK_CAPTURE(BM_StartToFirstPaint, Japanese, "-JPN")->Apply(Repeated);
