// One AVI recording: a single uncompressed 640 x 480 stream of 24-bit
// bottom-up frames, declared at 10 frames per second whatever the preview
// rate is. Created per recording and destroyed when it ends.
#pragma once

#include "platform/avi/Avi.h"
#include "platform/gfx/GfxDefs.h"

class CAviWriter {
public:
    static constexpr int FRAME_WIDTH = 640;
    static constexpr int FRAME_HEIGHT = 480;
    static constexpr plat::LONG FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT * 3;
    static constexpr plat::DWORD FRAMES_PER_SECOND = 10;

    // Results of Open, WriteFrame and Close.
    static constexpr int AVI_OK = 0;
    static constexpr int AVI_NO_FILE = -1;     // Open: the file; WriteFrame, Close: no file
    static constexpr int AVI_NO_STREAM = -2;   // Open: the stream; WriteFrame, Close: no stream
    static constexpr int AVI_BAD_FORMAT = -3;  // Open: the format; WriteFrame: the write failed

    CAviWriter();
    ~CAviWriter();
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;

    // Creates or truncates `fileName`, its stream and its format.
    int Open(const char* fileName);
    // Appends one key frame at the frame index.
    int WriteFrame(const void* data, plat::LONG size);
    int Close();

    // Frames written so far: the position of the next one.
    plat::LONG FrameIndex() const { return m_frameIndex; }
    const plat::avi::AVISTREAMINFOA& StreamInfo() const { return m_streamInfo; }
    const plat::BITMAPINFOHEADER& FrameFormat() const { return m_frameFormat; }

private:
    plat::avi::PAVIFILE m_file = nullptr;
    plat::avi::PAVISTREAM m_stream = nullptr;
    plat::avi::AVISTREAMINFOA m_streamInfo;
    plat::BITMAPINFOHEADER m_frameFormat;
    plat::LONG m_frameIndex = 0;
};
