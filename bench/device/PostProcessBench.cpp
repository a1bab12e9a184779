// The still's post-process on a 3712 x 2784 quality-95 picture from the
// virtual camera (decode, mirror, flip, date and time, encode at quality
// 100, write) against the same work done by spawning djpeg -bmp and then
// cjpeg -quality 100 on the same file in the same folder. The file sync of
// the whole-file writer is left out of the comparison (the pair does not
// sync) and reported beside it as fsync_ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "camchip/emulator/VirtualCamera.h"
#include "device/DeviceClock.h"
#include "device/ProgressBar.h"
#include "device/StillCapture.h"
#include "device/VendorChannel.h"
#include "files/StateFile.h"
#include "measure/StoredOverlays.h"
#include "platform/os/FileAccess.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BOTH_TURNS = 3;
constexpr int BOTH_STAMPS = OVERLAY_DATE | OVERLAY_TIME;

class NoPause : public IDeviceClock {
public:
    void Pause(unsigned) override {}
};

// The real file calls without the file's sync, which is timed apart.
class UnsyncedFileAccess : public plat::os::IFileAccess {
public:
    int Open(const char* path, int flags, mode_t mode) override { return m_real.Open(path, flags, mode); }
    ssize_t Write(int fd, const void* data, size_t size) override { return m_real.Write(fd, data, size); }
    int Fsync(int) override { return 0; }
    int Close(int fd) override { return m_real.Close(fd); }
    int Rename(const char* from, const char* to) override { return m_real.Rename(from, to); }
    int RenameNoReplace(const char* from, const char* to) override { return m_real.RenameNoReplace(from, to); }
    int Link(const char* from, const char* to) override { return m_real.Link(from, to); }
    int Unlink(const char* path) override { return m_real.Unlink(path); }

private:
    plat::os::IFileAccess& m_real = plat::os::PosixFileAccess();
};

// A folder of its own with the camera's picture, made once.
struct Workspace {
    std::string folder;
    std::vector<uint8_t> still;
    std::string error;

    Workspace() {
        char pattern[] = "/tmp/zx-postprocess-XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "no folder";
            return;
        }
        folder = pattern;
        camchip::emu::VirtualCamera::Instance().Reset();
        std::atomic<bool> connected{true};
        NoPause clock;
        CVendorChannel channel(connected, clock);
        CProgressBar bar;
        CStillCapture capture(channel, bar);
        GetStateBlock().resolution = 0;
        std::string saved;
        if (channel.SetResolution(0) != 0 || channel.SetQuality(0) != 0 ||
            !capture.Snapshot(folder + "/camera.JPG", &saved)) {
            error = "the virtual camera gave no still";
            return;
        }
        std::ifstream in(saved, std::ios::binary);
        still.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~Workspace() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    std::string File(const char* name) const { return folder + "/" + name; }
    void PutStill(const std::string& path) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(still.data()), std::streamsize(still.size()));
    }
};

const Workspace& Work() {
    static Workspace work;
    return work;
}

bool Run(std::vector<const char*> argv) {
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// djpeg -bmp, then cjpeg -quality 100, on the camera's picture.
bool SpawnedPair(const Workspace& work) {
    const std::string in = work.File("pair.JPG"), bmp = work.File("pair.bmp"), out = work.File("pair-out.JPG");
    return Run({"djpeg", "-bmp", "-outfile", bmp.c_str(), in.c_str()}) &&
           Run({"cjpeg", "-quality", "100", "-outfile", out.c_str(), bmp.c_str()});
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Ours, without the sync; returns false when the post-process failed.
bool PostProcess(const Workspace& work, CStillCapture& capture, double* seconds) {
    const std::string path = work.File("ours.JPG");
    work.PutStill(path);
    UnsyncedFileAccess unsynced;
    plat::os::IFileAccess* previous = plat::os::SetFileAccess(&unsynced);
    const auto start = Clock::now();
    const int result = capture.PostProcessJpeg(path, BOTH_TURNS, BOTH_STAMPS);
    *seconds = Seconds(Clock::now() - start);
    plat::os::SetFileAccess(previous);
    return result == CStillCapture::POST_PROCESS_DONE;
}

// The sync the writer makes, on the file just written.
double SyncSeconds(const Workspace& work) {
    const int fd = open(work.File("ours.JPG").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const auto start = Clock::now();
    fsync(fd);
    const double s = Seconds(Clock::now() - start);
    close(fd);
    return s;
}

struct Setup {
    std::atomic<bool> connected{true};
    NoPause clock;
    CVendorChannel channel{connected, clock};
    CProgressBar bar;
    CStillCapture capture{channel, bar};
};

void BM_PostProcessStill(benchmark::State& state) {
    const Workspace& work = Work();
    if (!work.error.empty()) return state.SkipWithError(work.error.c_str());
    Setup setup;
    double sync = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!PostProcess(work, setup.capture, &seconds)) return state.SkipWithError("the post-process failed");
        state.SetIterationTime(seconds);
        sync += SyncSeconds(work);
    }
    state.counters["fsync_ms"] = sync * 1000 / double(state.iterations());
}
BENCHMARK(BM_PostProcessStill)->UseManualTime()->MinTime(3)->Unit(benchmark::kMillisecond);

void BM_DjpegThenCjpeg(benchmark::State& state) {
    const Workspace& work = Work();
    if (!work.error.empty()) return state.SkipWithError(work.error.c_str());
    work.PutStill(work.File("pair.JPG"));
    for (auto _ : state)
        if (!SpawnedPair(work)) return state.SkipWithError("djpeg or cjpeg failed (libjpeg-turbo-progs installed?)");
}
BENCHMARK(BM_DjpegThenCjpeg)->UseRealTime()->MinTime(3)->Unit(benchmark::kMillisecond);

// Both in every iteration, one after the other, so that the ratio is taken
// on the same machine state; the time column is ours.
void BM_PostProcessOverPair(benchmark::State& state) {
    const Workspace& work = Work();
    if (!work.error.empty()) return state.SkipWithError(work.error.c_str());
    Setup setup;
    work.PutStill(work.File("pair.JPG"));
    double ours = 0, pair = 0, sync = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!PostProcess(work, setup.capture, &seconds)) return state.SkipWithError("the post-process failed");
        sync += SyncSeconds(work);
        const auto start = Clock::now();
        if (!SpawnedPair(work)) return state.SkipWithError("djpeg or cjpeg failed");
        const double pairSeconds = Seconds(Clock::now() - start);
        state.SetIterationTime(seconds);
        ours += seconds;
        pair += pairSeconds;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1000 / n;
    state.counters["pair_ms"] = pair * 1000 / n;
    state.counters["ratio"] = ours / pair;
    state.counters["fsync_ms"] = sync * 1000 / n;
}
BENCHMARK(BM_PostProcessOverPair)->UseManualTime()->MinTime(5)->Unit(benchmark::kMillisecond);

}  // namespace
