// The raw picture to a colour BMP: our conversion, from reading
// "Rawdata10.dat" to the BMP committed, beside ffmpeg's bayer_gbrg16le to
// bgr24 on the same 3712 x 2784 file from the virtual camera, in the same
// folder and the same run. ffmpeg neither balances nor applies a matrix or a
// tone table, and does not sync its output; our fsync calls (file and folder)
// are timed apart and reported beside, outside the comparison.
//
// BM_RawToBmpBesideFfmpeg: time = ours without fsync; counters ours_ms,
// ffmpeg_ms, ratio (ours / ffmpeg, the target is at most 0.5) and fsync_ms.
#include <benchmark/benchmark.h>

#include <camchip/camchip.h>
#include <camchip/camchip_codes.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "camchip/emulator/VirtualCamera.h"
#include "device/CameraConnection.h"
#include "device/RawCapture.h"
#include "device/RawConvert.h"
#include "device/VendorChannel.h"
#include "platform/os/FileAccess.h"

// posix_spawnp is handed this process's environment, so ffmpeg sees the same PATH and variables as
// the benchmark.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The virtual camera, ConvertRawFile and ffmpeg's "-s" argument all take these two sizes. If they
// disagreed, ffmpeg would read the same file with the wrong geometry.
constexpr int WIDTH = 3712;
constexpr int HEIGHT = 2784;
const char* const BMP_NAME = "raw.bmp";
const char* const FFMPEG_OUT = "out.bgr";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The real file calls, with the time spent in fsync added up.
class TimedFsync : public plat::os::IFileAccess {
public:
    // The constructor installs this object as the process's file access and keeps the previous
    // one, which the destructor puts back. The timing therefore covers exactly the object's scope,
    // and nested instances must end in reverse order.
    TimedFsync() : m_real(plat::os::PosixFileAccess()) { m_previous = plat::os::SetFileAccess(this); }
    ~TimedFsync() override { plat::os::SetFileAccess(m_previous); }
    int Open(const char* path, int flags, mode_t mode) override { return m_real.Open(path, flags, mode); }
    ssize_t Write(int fd, const void* data, size_t size) override { return m_real.Write(fd, data, size); }
    // Only the real fsync is timed. spent adds up every fsync made while the object lives, whether
    // on a file or a folder.
    int Fsync(int fd) override {
        const Clock::time_point start = Clock::now();
        const int result = m_real.Fsync(fd);
        spent += Clock::now() - start;
        return result;
    }
    int Close(int fd) override { return m_real.Close(fd); }
    int Rename(const char* from, const char* to) override { return m_real.Rename(from, to); }
    int RenameNoReplace(const char* from, const char* to) override { return m_real.RenameNoReplace(from, to); }
    int Link(const char* from, const char* to) override { return m_real.Link(from, to); }
    int Unlink(const char* path) override { return m_real.Unlink(path); }

    Clock::duration spent{};

private:
    plat::os::IFileAccess& m_real;
    plat::os::IFileAccess* m_previous;
};

// A temporary folder, current while it lives, holding one raw picture from
// the virtual camera (its by-products removed) read once into the page cache.
class RawFolder {
public:
    // The old folder is saved before any change so the destructor can return to it. If mkdtemp
    // fails, m_path stays empty, the current folder is unchanged and Ready() is false.
    RawFolder() : m_previous(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "rawbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        m_path = pattern;
        fs::current_path(m_path);
        camchip::emu::CameraConfig config;
        config.rawWidth = WIDTH;
        config.rawHeight = HEIGHT;
        camchip::emu::VirtualCamera::Instance().Reset(config);
        uint8_t reply[CAMCHIP_REPLY_LENGTH];
        // Both calls must return CAMCHIP_OK for the folder to count as ready. The second one
        // writes the raw file into the current folder.
        m_ready = VendorCommandBulkRead(CAMCHIP_REQUEST_SEQUENCE, 2, 4, CAMCHIP_REPLY_LENGTH, reply) == CAMCHIP_OK &&
                  Save_DRAM_Rawdata10_Image(0, 1, nullptr) == CAMCHIP_OK;
        // std::remove on a name that is not there just fails, and that failure is ignored.
        for (const char* name : {"Rawdata10.bmp", "R_buf.bmp", "Gr_buf.bmp", "B_buf.bmp", "Gb_buf.bmp"})
            std::remove(name);
        // The file is read in 1 MiB chunks into a buffer that is thrown away. The loop stops at
        // the first short read, after the last partial chunk, so the whole file has been read
        // before the first timed conversion.
        std::ifstream in(CRawCapture::RAW_FILE_NAME, std::ios::binary);
        std::vector<char> sink(1 << 20);
        while (in.read(sink.data(), std::streamsize(sink.size()))) {
        }
    }
    ~RawFolder() {
        std::error_code ec;
        // The error_code overloads keep the destructor from throwing if the old folder or the
        // temporary one is gone.
        fs::current_path(m_previous, ec);
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    bool Ready() const { return m_ready; }

private:
    fs::path m_previous;
    std::string m_path;
    bool m_ready = false;
};

// This returns true only if the spawn worked and ffmpeg exited normally with status 0. When the
// spawn fails, waitpid is never called.
bool RunFfmpeg() {
    const std::string size = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT);
    const std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo",
                                           "-pix_fmt", "bayer_gbrg16le", "-s", size, "-i",
                                           CRawCapture::RAW_FILE_NAME, "-f", "rawvideo", "-pix_fmt", "bgr24",
                                           FFMPEG_OUT};
    std::vector<char*> args;
    // posix_spawnp takes non-const char pointers. The strings in argv outlive args, so the
    // pointers stay valid through the spawn.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int status = 0;
    return posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, args.data(), environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same fixed gains and matrix are used by both benchmarks, so the file conversion and the
// in-memory one do identical colour work.
RawColour CameraColour() {
    RawColour colour;
    const uint32_t gains[4] = {64, 67, 71, 67};
    const int matrix[9] = {80, -10, -6, -8, 78, -6, -4, -14, 82};
    std::copy(std::begin(gains), std::end(gains), colour.gains);
    std::copy(std::begin(matrix), std::end(matrix), colour.matrix);
    return colour;
}

void BM_RawToBmpBesideFfmpeg(benchmark::State& state) {
    RawFolder folder;
    if (!folder.Ready()) {
        state.SkipWithError("the virtual camera gave no raw picture");
        return;
    }
    CRawCapture capture(CVendorChannel::Instance());
    capture.SetColour(CameraColour());
    double ours = 0, ffmpeg = 0, fsync = 0;
    for (auto _ : state) {
        Clock::duration spentInFsync;
        const Clock::time_point start = Clock::now();
        bool converted;
        {
            // The scope wraps only ConvertRawFile, so ffmpeg's run is not counted. spent is read
            // before the destructor restores the previous file access.
            TimedFsync timed;
            converted = capture.ConvertRawFile(BMP_NAME, WIDTH, HEIGHT);
            spentInFsync = timed.spent;
        }
        // elapsed still includes fsync, which is taken out below. For example, 120 ms elapsed with
        // 30 ms of fsync gives an iteration time of 90 ms.
        const Clock::duration elapsed = Clock::now() - start;
        const Clock::time_point ffmpegStart = Clock::now();
        const bool ffmpegDone = RunFfmpeg();
        const Clock::duration ffmpegElapsed = Clock::now() - ffmpegStart;
        // Both tools run before the check. If both failed, the message names the conversion.
        if (!converted || !ffmpegDone) {
            state.SkipWithError(converted ? "ffmpeg failed" : "the conversion failed");
            break;
        }
        // The outputs are removed so that each iteration writes new files.
        std::remove(BMP_NAME);
        std::remove(FFMPEG_OUT);
        const double withoutFsync = Seconds(elapsed - spentInFsync);
        state.SetIterationTime(withoutFsync);
        ours += withoutFsync;
        fsync += Seconds(spentInFsync);
        ffmpeg += Seconds(ffmpegElapsed);
    }
    const double n = double(state.iterations());
    // This avoids dividing by zero when no iteration ran or ffmpeg's total time is zero.
    if (n == 0 || ffmpeg == 0) return;
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["ffmpeg_ms"] = 1000 * ffmpeg / n;
    // The ratio comes from the totals. For example, 400 ms ours against 1000 ms for ffmpeg gives
    // 0.4.
    state.counters["ratio"] = ours / ffmpeg;
    state.counters["fsync_ms"] = 1000 * fsync / n;
}
// With manual time, the reported time per iteration is the fsync-free figure passed to
// SetIterationTime.
BENCHMARK(BM_RawToBmpBesideFfmpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The conversion alone, in memory: what the two bands cost without the files.
void BM_ConvertInMemory(benchmark::State& state) {
    const int width = WIDTH, height = HEIGHT;
    std::vector<uint16_t> samples(size_t(width) * height);
    uint32_t seed = 1;
    // The fixed seed gives the same input on every run. Shifting the 32-bit state right by 22
    // keeps its top 10 bits, so each sample falls in 0..1023.
    for (uint16_t& s : samples) s = uint16_t((seed = seed * 1664525u + 1013904223u) >> 22);
    // The buffer holds the whole BMP that ConvertRawSamples writes, sized by RawBmpFileSize.
    std::vector<uint8_t> bmp(RawBmpFileSize(width, height));
    const RawColour colour = CameraColour();
    for (auto _ : state) {
        if (!ConvertRawSamples(samples.data(), width, height, colour, bmp.data())) {
            state.SkipWithError("no working memory");
            break;
        }
        benchmark::DoNotOptimize(bmp.data());
    }
    // kIsRate divides by the elapsed time. Each iteration is 3712 × 2784 = 10,334,208 pixels,
    // about 10.33 Mpixel.
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(width) * height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
