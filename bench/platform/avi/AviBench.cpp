// Recording 640 x 480 BGR frames: our writer (refreshes included) beside
// ffmpeg writing the same frames as rawvideo AVI from a raw file in the page
// cache, both into the same folder. Each iteration is a recording of 100
// frames (92 MB); compare bytes_per_second. The writer's run also reports the
// per-frame cost (median and worst over every frame written) and the heap
// allocations made per frame (expected: 0).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/LittleEndian.h"
#include "platform/avi/Avi.h"
#include "support/CountingNew.h"

// Declared here so that posix_spawnp can hand this process's environment to ffmpeg.
extern char** environ;

namespace {

using namespace plat::avi;
using plat::LONG;

constexpr int W = 640;
constexpr int H = 480;
// 640 × 3 = 1920 bytes per row, already a multiple of 4, so a 24-bit frame has no row padding:
// 921,600 bytes a frame.
constexpr size_t FRAME_BYTES = size_t(W) * H * 3;
// Each recording is 100 × 921,600 = 92,160,000 bytes.
constexpr int FRAMES = 100;

// The folder both recordings write into, and the raw input ffmpeg reads.
struct Folder {
    std::string path;
    std::string raw;
    // Four distinct patterns, cycled: frame n of a recording is pattern n % 4.
    std::vector<std::vector<uint8_t>> frames;

    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "avibench-XXXXXX").string();
        // mkdtemp fills in the X's in place. If it fails, path stays empty and the destructor
        // removes nothing.
        if (mkdtemp(pattern.data())) path = pattern;
        frames.assign(4, std::vector<uint8_t>(FRAME_BYTES));
        // Byte i of pattern f is (i × 7 + f × 101) mod 256; for example, byte 0 of pattern 1 is
        // 101.
        for (size_t f = 0; f < frames.size(); ++f)
            for (size_t i = 0; i < FRAME_BYTES; ++i) frames[f][i] = uint8_t(i * 7 + f * 101);
        raw = path + "/frames.raw";
        std::ofstream out(raw, std::ios::binary);
        // The raw file holds the same 100 frames in the same order the writer is given, so both
        // benchmarks record identical pictures.
        for (int n = 0; n < FRAMES; ++n)
            out.write(reinterpret_cast<const char*>(frames[n % frames.size()].data()), FRAME_BYTES);
        out.close();
        // Read it once so that ffmpeg's input comes from the page cache.
        std::ifstream in(raw, std::ios::binary);
        std::vector<char> sink(1 << 20);
        // Reads 1 MiB chunks and discards them; the loop ends when a read comes up short at end of
        // file.
        while (in.read(sink.data(), std::streamsize(sink.size()))) {
        }
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal at exit from throwing.
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

Folder& TheFolder() {
    // Built on first use and shared by both benchmarks, so the raw file is written once; it is
    // removed at program exit.
    static Folder folder;
    return folder;
}

AVISTREAMINFOA StreamInfo() {
    AVISTREAMINFOA info;
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    // dwRate / dwScale gives 10 frames per second, matching ffmpeg's -r 10.
    info.dwRate = 10;
    info.dwLength = 1;
    info.dwQuality = plat::DWORD(-1);
    info.rcFrame = plat::RECT{0, 0, W, H};
    std::snprintf(info.szName, sizeof info.szName, "Tarn System");
    return info;
}

// BITMAPINFOHEADER of a 640 x 480 bottom-up BGR frame, as 40 bytes.
std::vector<uint8_t> FrameFormat() {
    std::vector<uint8_t> f(40, 0);
    // Offsets 16 (compression) and 32–36 stay zero. The height is positive, marking the frame
    // bottom-up.
    zx::PutLe32(&f[0], 40);
    zx::PutLe32(&f[4], W);
    zx::PutLe32(&f[8], H);
    zx::PutLe16(&f[12], 1);
    zx::PutLe16(&f[14], 24);
    zx::PutLe32(&f[20], uint32_t(FRAME_BYTES));
    zx::PutLe32(&f[24], 2834);
    zx::PutLe32(&f[28], 2843);
    return f;
}

void BM_AviWriterRecording(benchmark::State& state) {
    Folder& folder = TheFolder();
    const std::string out = folder.path + "/ours.avi";
    const AVISTREAMINFOA info = StreamInfo();
    const std::vector<uint8_t> format = FrameFormat();
    std::vector<double> perFrame;
    // Only 65,536 timings are kept. push_back happens only below capacity, so the vector never
    // reallocates inside the counted, timed loop.
    perFrame.reserve(1 << 16);
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        PAVIFILE file = nullptr;
        PAVISTREAM stream = nullptr;
        // If the open, the stream or the format fails, the benchmark is skipped and no recording
        // is attempted.
        if (AVIFileOpenA(&file, out.c_str(), OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK ||
            AVIFileCreateStreamA(file, &stream, &info) != AVIERR_OK ||
            AVIStreamSetFormat(stream, 0, format.data(), LONG(format.size())) != AVIERR_OK) {
            state.SkipWithError("cannot open the recording");
            break;
        }
        // The counter is reset for each recording, and its count is added to the running total
        // afterwards.
        g_allocations = 0;
        g_counting = true;
        for (int n = 0; n < FRAMES; ++n) {
            const auto start = std::chrono::steady_clock::now();
            const HRESULT hr = AVIStreamWrite(stream, n, 1, folder.frames[n % folder.frames.size()].data(),
                                              LONG(FRAME_BYTES), AVIIF_KEYFRAME, nullptr, nullptr);
            const auto end = std::chrono::steady_clock::now();
            // A failed write marks the run as an error, but the remaining frames are still written
            // and timed.
            if (hr != AVIERR_OK) state.SkipWithError("write failed");
            if (perFrame.size() < perFrame.capacity())
                perFrame.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        g_counting = false;
        allocations += g_allocations;
        frames += FRAMES;
        AVIStreamRelease(stream);
        AVIFileRelease(file);
        // Deleting the file is left out of the timing; each iteration then creates its recording
        // afresh.
        state.PauseTiming();
        unlink(out.c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FRAMES * int64_t(FRAME_BYTES));
    if (!perFrame.empty()) {
        std::sort(perFrame.begin(), perFrame.end());
        // With 100 timings, the median is index 50 and p99 is index 99, the same value as the
        // worst.
        state.counters["frame_median_us"] = perFrame[perFrame.size() / 2];
        state.counters["frame_p99_us"] = perFrame[perFrame.size() * 99 / 100];
        state.counters["frame_worst_us"] = perFrame.back();
    }
    // frames stays 0 if the first open failed, and the guard avoids dividing by it.
    state.counters["allocs/frame"] = frames ? double(allocations) / double(frames) : 0.0;
}

void BM_FfmpegRawvideoRecording(benchmark::State& state) {
    Folder& folder = TheFolder();
    const std::string out = folder.path + "/ffmpeg.avi";
    // The raw file has no header, so its format, size and rate are all given on the command line;
    // -y overwrites any leftover output.
    const std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo",
                                           "-pix_fmt", "bgr24", "-s", "640x480", "-r", "10", "-i", folder.raw,
                                           "-c:v", "rawvideo", out};
    std::vector<char*> args;
    // The strings in argv outlive args, so these pointers stay valid; exec-style argv needs char*.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = -1;
        int status = 0;
        // A spawn failure, a wait failure, death by a signal or a nonzero exit all count as
        // failure.
        if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, args.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        state.PauseTiming();
        unlink(out.c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FRAMES * int64_t(FRAME_BYTES));
}

// Wall time, so the child process's work and time spent waiting on the disk are both counted.
BENCHMARK(BM_AviWriterRecording)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FfmpegRawvideoRecording)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
