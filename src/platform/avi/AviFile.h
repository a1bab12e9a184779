// An AVI file being written: one uncompressed video stream, each sample one
// chunk appended with a single vectored write of its header and the caller's
// bytes. The first RIFF keeps the classic layout (hdrl, movi, idx1); past the
// segment size the file goes on in RIFF 'AVIX' segments with standard
// indexes listed by the super index. Every ten frames, and at each segment
// switch, counts, sizes and indexes are rewritten in place, so that the file
// as it stands plays every frame written until then; indexes have their room
// reserved before the frames, so a full disk never leaves frames unindexed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/avi/AviDefs.h"
#include "platform/avi/AviHead.h"
#include "platform/avi/AviStream.h"
#include "platform/avi/FileIo.h"

namespace plat::avi {

struct WriterOptions {
    FileIo* io = nullptr;                 // null: the real file calls
    uint64_t segmentSize = 1ull << 30;    // largest RIFF, its own header included (4 KiB to 4 GiB - 1)
};

class AviFile {
public:
    // Creates or truncates `path`. AVIERR_OK with *out set, or a failure with
    // *out null.
    static HRESULT Open(const char* path, const WriterOptions& options, AviFile** out);

    AviFile(const AviFile&) = delete;
    AviFile& operator=(const AviFile&) = delete;

    HRESULT CreateStream(const AVISTREAMINFOA& info, AviStream** out);
    // Lays out and writes the head; the frame format is fixed from then on.
    HRESULT SetFormat(LONG position, const void* format, LONG size);
    // Appends one sample at `position`, the next frame number.
    HRESULT Write(LONG position, LONG samples, const void* data, LONG size, DWORD flags, LONG* samplesWritten,
                  LONG* bytesWritten);

    void AddRef() { ++m_refs; }
    // Remaining references; the last one finishes the file (idx1 if the first
    // RIFF is still open, a last refresh) and closes it.
    ULONG Release();

private:
    AviFile(FileIo& io, int fd, const WriterOptions& options);
    ~AviFile() = default;

    bool Fits(uint32_t chunkBytes) const;
    bool NextSegment();
    bool WriteIdx1();
    bool Refresh();
    HRESULT Fail();
    void Finish();
    uint8_t* SegmentHead() { return m_segmentHeads[m_currentHead].data(); }
    // Writes every byte at `offset`, going on after short writes; `done`
    // counts the bytes that went out.
    bool WriteAll(const iovec* iov, int count, uint64_t offset, uint64_t* done = nullptr);
    bool WriteAll(const uint8_t* data, size_t size, uint64_t offset);
    // Writes past the end of the file. A part left by a failure becomes a
    // JUNK chunk, so that readers scanning past the last refresh skip it.
    bool Append(const iovec* iov, int count, uint64_t offset);
    bool Append(const uint8_t* data, size_t size, uint64_t offset);

    FileIo& m_io;
    int m_fd;
    WriterOptions m_options;
    ULONG m_refs = 1;
    AviStream m_stream;
    bool m_hasStream = false;
    AVISTREAMINFOA m_info;

    AviHead m_head;
    // The current later segment's head and index, and room for the next
    // one's, so that a failed switch leaves the current one whole.
    std::vector<uint8_t> m_segmentHeads[2];
    int m_currentHead = 0;
    std::vector<uint8_t> m_idx1;
    uint32_t m_firstCapacity = 0;
    uint32_t m_laterCapacity = 0;
    bool m_headWritten = false;
    bool m_failed = false;

    uint32_t m_segment = 0;       // the current RIFF: 0 is 'AVI ', later ones 'AVIX'
    uint64_t m_segmentStart = 0;
    uint64_t m_end = 0;           // end of the last complete chunk
    uint8_t* m_stdIndex = nullptr;  // the current segment's index image
    uint32_t m_segmentFrames = 0;
    uint64_t m_firstMoviEnd = 0;
    uint64_t m_firstRiffEnd = 0;
    bool m_idx1Written = false;
    uint32_t m_firstFrames = 0;
    uint32_t m_frames = 0;
    uint32_t m_largestSample = 0;
    uint32_t m_sinceRefresh = 0;
};

}  // namespace plat::avi
