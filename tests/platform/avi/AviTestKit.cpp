/*
 * Builds recordings the way the recording code does and judges them. StreamInfo and FrameFormat
 * give a ten-frames-a-second video header and a 24-bit frame format. FillFrame and FirstDifference
 * write and check a byte pattern fixed by frame number. Record drives open, stream, format and
 * frame writes in that order. ExpectPlays and ExpectProbe hold the file against the reader's
 * structure checks, ffmpeg's decode and ffprobe's count. The pattern ties them together: a decoded
 * frame's index must select the same pattern Record wrote.
 */
#include "platform/avi/AviTestKit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/avi/FfmpegJudge.h"

namespace avi_test {

using namespace plat::avi;
using plat::DWORD;
using plat::LONG;

AVISTREAMINFOA StreamInfo(int width, int height) {
    AVISTREAMINFOA info;
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 10;
    info.dwLength = 1;
    info.dwQuality = DWORD(-1);
    info.rcFrame = plat::RECT{0, 0, width, height};
    std::strcpy(info.szName, "Tarn System");
    return info;
}

plat::BITMAPINFOHEADER FrameFormat(int width, int height) {
    plat::BITMAPINFOHEADER format;
    format.biWidth = width;
    format.biHeight = height;
    format.biBitCount = 24;
    // Each row is padded to a multiple of four bytes. Width 640 gives (1920 + 3) / 4 * 4 = 1920
    // bytes a row, times 480 rows = 921600. Width 5 would give 16 bytes a row, not 15.
    format.biSizeImage = DWORD((width * 3 + 3) / 4 * 4 * height);
    format.biXPelsPerMeter = 2834;
    format.biYPelsPerMeter = 2843;
    return format;
}

namespace {

// The byte mixes the frame number and the position, high bits included, so a shifted or swapped
// frame shows a difference. Frame 0 starts 1, 8, 15 and frame 1 starts 102, 109.
uint8_t PatternByte(uint32_t n, size_t i) { return uint8_t(i * 7 + (i >> 8) * 13 + n * 101 + (n >> 8) * 3 + 1); }

}  // namespace

void FillFrame(uint32_t n, uint8_t* out, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out[i] = PatternByte(n, i);
}

long FirstDifference(uint32_t n, const uint8_t* frame, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        if (frame[i] != PatternByte(n, i)) return long(i);
    return -1;
}

// Each stage runs only when the one before returned AVIERR_OK, so a failing stage leaves the later
// results at Recorded's initial values. The loop stops at the first failed write, which is kept in
// failure, and written counts the frames accepted before it.
Recorded Record(const std::string& path, int width, int height, uint32_t frames) {
    Recorded r;
    const AVISTREAMINFOA info = StreamInfo(width, height);
    const plat::BITMAPINFOHEADER format = FrameFormat(width, height);
    std::vector<uint8_t> frame(format.biSizeImage);
    AVIFileInit();
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    r.open = AVIFileOpenA(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr);
    if (r.open == AVIERR_OK) r.stream = AVIFileCreateStreamA(file, &stream, &info);
    if (r.stream == AVIERR_OK) r.format = AVIStreamSetFormat(stream, 0, &format, sizeof format);
    if (r.format == AVIERR_OK) {
        for (uint32_t n = 0; n < frames; ++n) {
            FillFrame(n, frame.data(), frame.size());
            r.failure = AVIStreamWrite(stream, LONG(n), 1, frame.data(), LONG(frame.size()), AVIIF_KEYFRAME, nullptr,
                                       nullptr);
            if (r.failure != AVIERR_OK) break;
            ++r.written;
        }
    }
    AVIStreamRelease(stream);
    AVIFileRelease(file);
    AVIFileExit();
    return r;
}

void ExpectPlays(const std::string& path, int width, int height, uint32_t frames, const ReadRules& rules,
                 uint32_t wholeFrames) {
    const size_t frameBytes = FrameFormat(width, height).biSizeImage;
    const AviReport report = ReadAvi(path, rules);
    // ASSERT_EQ returns from this function on a structural error, so ffmpeg never decodes a file
    // the reader rejected.
    ASSERT_EQ(report.error, "") << path;
    EXPECT_EQ(report.frames.size(), frames) << path;
    for (const AviChunk& chunk : report.frames) EXPECT_EQ(chunk.size, frameBytes);

    size_t wrong = 0;
    const Decode decode = DecodeFile(path, frameBytes, [&](size_t index, const uint8_t* frame) {
        if (FirstDifference(uint32_t(index), frame, frameBytes) >= 0) ++wrong;
    });
    EXPECT_EQ(decode.exitCode, 0) << decode.errors;
    EXPECT_EQ(decode.errors, "");
    EXPECT_GE(decode.frames, frames) << decode.errors;
    // With the default wholeFrames of 0 this bound is frames itself, so together with the line
    // above ffmpeg must return exactly frames.
    EXPECT_LE(decode.frames, std::max(frames, wholeFrames)) << decode.errors;
    EXPECT_EQ(decode.leftover, 0u);
    EXPECT_EQ(wrong, 0u) << "frames decoded unlike the ones written";
}

void ExpectProbe(const std::string& path, int width, int height, uint32_t frames) {
    const Probe probe = ProbeFile(path);
    EXPECT_EQ(probe.exitCode, 0) << probe.errors;
    char duration[32];
    // At ten frames a second, 25 frames print as 2.500000 and 10 frames as 1.000000.
    std::snprintf(duration, sizeof duration, "%u.%u00000", frames / 10, frames % 10);
    const std::map<std::string, std::string> expected = {
        {"codec_name", "rawvideo"},        {"width", std::to_string(width)}, {"height", std::to_string(height)},
        {"r_frame_rate", "10/1"},          {"duration", duration},
        {"nb_read_frames", std::to_string(frames)}};
    EXPECT_EQ(probe.stream, expected);
}

}  // namespace avi_test
