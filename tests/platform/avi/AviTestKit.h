// Recordings made the way the recording code makes them, frames of a known
// pattern, and the judges' verdicts on the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/avi/Avi.h"
#include "platform/avi/AviReader.h"
#include "platform/gfx/GfxDefs.h"

namespace avi_test {

// The stream header and frame format of a recording, at any frame size
// (the recording code uses 640 x 480).
plat::avi::AVISTREAMINFOA StreamInfo(int width, int height);
plat::BITMAPINFOHEADER FrameFormat(int width, int height);

// Frame `n` of a pattern in which every frame and byte position differ.
void FillFrame(uint32_t n, uint8_t* out, size_t bytes);
// The index of the first byte that differs from frame `n`, or -1.
long FirstDifference(uint32_t n, const uint8_t* frame, size_t bytes);

struct Recorded {
    plat::avi::HRESULT open = -100;
    plat::avi::HRESULT stream = -100;
    plat::avi::HRESULT format = -100;
    uint32_t written = 0;                              // frames the writer accepted
    plat::avi::HRESULT failure = plat::avi::AVIERR_OK;  // the write that ended the recording
};

// Open, stream, format, then up to `frames` frames until a write fails;
// everything released at the end.
Recorded Record(const std::string& path, int width, int height, uint32_t frames);

// The file's structure holds and it declares exactly `frames` frames of the
// pattern; ffmpeg exits 0 and plays them, and no more than `wholeFrames`
// (more than `frames` when it finds frames written after the last refresh).
void ExpectPlays(const std::string& path, int width, int height, uint32_t frames, const ReadRules& rules = {},
                 uint32_t wholeFrames = 0);

// ffprobe -count_frames finds `frames` frames of width x height at 10/1,
// playing frames / 10 seconds.
void ExpectProbe(const std::string& path, int width, int height, uint32_t frames);

// Writer options for one scope.
class ScopedWriterOptions {
public:
    explicit ScopedWriterOptions(const plat::avi::WriterOptions& options)
        : m_previous(plat::avi::SetWriterOptions(options)) {}
    ~ScopedWriterOptions() { plat::avi::SetWriterOptions(m_previous); }
    ScopedWriterOptions(const ScopedWriterOptions&) = delete;
    ScopedWriterOptions& operator=(const ScopedWriterOptions&) = delete;

private:
    plat::avi::WriterOptions m_previous;
};

}  // namespace avi_test
