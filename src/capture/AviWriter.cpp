/*
 * Writes uncompressed 24-bit frames into an AVI file through the platform's AVI file functions.
 * The constructor fixes one video stream's header and bitmap format, Open creates the file and its
 * stream, WriteFrame appends each frame, and Close releases stream then file. Each writer
 * initialises the AVI library on construction and exits it on destruction.
 */
#include "capture/AviWriter.h"

#include <cstring>

using namespace plat::avi;

namespace {

constexpr char STREAM_NAME[] = "Tarn System";
constexpr plat::LONG X_PELS_PER_METER = 2834;
constexpr plat::LONG Y_PELS_PER_METER = 2843;

}  // namespace

CAviWriter::CAviWriter() {
    m_streamInfo.fccType = streamtypeVIDEO;
    m_streamInfo.dwScale = 1;
    m_streamInfo.dwRate = FRAMES_PER_SECOND;
    m_streamInfo.dwLength = 1;
    // All bits set asks for the library's default quality.
    m_streamInfo.dwQuality = plat::DWORD(-1);
    m_streamInfo.rcFrame = plat::RECT{0, 0, FRAME_WIDTH, FRAME_HEIGHT};
    // The copy includes the terminating zero.
    std::memcpy(m_streamInfo.szName, STREAM_NAME, sizeof STREAM_NAME);

    m_frameFormat.biSize = sizeof m_frameFormat;
    m_frameFormat.biWidth = FRAME_WIDTH;
    m_frameFormat.biHeight = FRAME_HEIGHT;
    m_frameFormat.biPlanes = 1;
    m_frameFormat.biBitCount = 24;
    m_frameFormat.biCompression = plat::BI_RGB;
    m_frameFormat.biSizeImage = plat::DWORD(FRAME_BYTES);
    m_frameFormat.biXPelsPerMeter = X_PELS_PER_METER;
    m_frameFormat.biYPelsPerMeter = Y_PELS_PER_METER;
    AVIFileInit();
}

CAviWriter::~CAviWriter() {
    // A writer dropped while open still finishes its file.
    if (m_file || m_stream) Close();
    AVIFileExit();
}

int CAviWriter::Open(const char* fileName) {
    if (AVIFileOpenA(&m_file, fileName, OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) return AVI_NO_FILE;
    // When this or the format step fails, m_file stays open; Close or the destructor releases it.
    if (AVIFileCreateStreamA(m_file, &m_stream, &m_streamInfo) != AVIERR_OK) return AVI_NO_STREAM;
    if (AVIStreamSetFormat(m_stream, 0, &m_frameFormat, sizeof m_frameFormat) != AVIERR_OK) return AVI_BAD_FORMAT;
    return AVI_OK;
}

int CAviWriter::WriteFrame(const void* data, plat::LONG size) {
    if (!m_file) return AVI_NO_FILE;
    if (!m_stream) return AVI_NO_STREAM;
    // Each frame is a key frame at m_frameIndex, which advances only after a successful write.
    if (AVIStreamWrite(m_stream, m_frameIndex, 1, data, size, AVIIF_KEYFRAME, nullptr, nullptr) != AVIERR_OK)
        return AVI_BAD_FORMAT;
    ++m_frameIndex;
    return AVI_OK;
}

int CAviWriter::Close() {
    // Without a stream the file is still released: a stream that could not
    // be created must not keep the file open.
    const int result = !m_stream ? AVI_NO_STREAM : !m_file ? AVI_NO_FILE : AVI_OK;
    // The stream goes before the file that holds it.
    if (m_stream) AVIStreamRelease(m_stream);
    if (m_file) AVIFileRelease(m_file);
    m_stream = nullptr;
    m_file = nullptr;
    return result;
}
