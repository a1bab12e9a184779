/*
 * Writes one uncompressed video stream into an AVI file. Open creates the file, CreateStream
 * accepts a single video stream, and SetFormat derives the frame size, sizes each segment's index
 * capacity and writes the head with its index room reserved. Write appends chunks, moving to a new
 * segment through NextSegment when Fits refuses the next one; the first segment is closed with an
 * idx1 first. Refresh rewrites counts and indexes in place every REFRESH_FRAMES frames and at each
 * switch. A write failure sets m_failed through Fail, and the last Release finishes, closes and
 * deletes the file.
 */
#include "platform/avi/AviFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "common/LittleEndian.h"

namespace plat::avi {
namespace {

using zx::GetLe16;
using zx::GetLe32;
using zx::PutLe32;

// Frames appended between two refreshes, counted in m_sinceRefresh.
constexpr uint32_t REFRESH_FRAMES = 10;
constexpr uint32_t MIN_SEGMENT = 4096;
constexpr uint64_t MAX_SEGMENT = UINT32_MAX;  // RIFF sizes and index offsets are 32-bit
// Index room per segment stays bounded when frames are tiny.
constexpr uint32_t MAX_ENTRIES = 1u << 16;
// A BITMAPINFOHEADER with the largest colour table and bit fields fits.
constexpr LONG MAX_FORMAT = 4096;

// Frames of perFrame bytes that fit in room, capped at MAX_ENTRIES: room 1,000,000 and perFrame
// 100,032 give 9.
uint32_t Capacity(uint64_t room, uint64_t perFrame) {
    return uint32_t(std::min<uint64_t>(room / perFrame, MAX_ENTRIES));
}

}  // namespace

HRESULT AviFile::Open(const char* path, const WriterOptions& options, AviFile** out) {
    *out = nullptr;
    // A null io in the options selects the real file calls.
    FileIo& io = options.io ? *options.io : PosixFileIo();
    const int fd = io.OpenForWriting(path);
    if (fd < 0) return AVIERR_FILEOPEN;
    // On allocation failure the descriptor is closed here, since no file object will own it.
    AviFile* file = new (std::nothrow) AviFile(io, fd, options);
    if (!file) {
        io.Close(fd);
        return AVIERR_NOMEMORY;
    }
    *out = file;
    return AVIERR_OK;
}

AviFile::AviFile(FileIo& io, int fd, const WriterOptions& options)
    : m_io(io), m_fd(fd), m_options(options), m_stream(*this) {
    // A segment size of 0 becomes 4096; anything above UINT32_MAX is cut to it.
    m_options.segmentSize = std::clamp<uint64_t>(m_options.segmentSize, MIN_SEGMENT, MAX_SEGMENT);
}

HRESULT AviFile::CreateStream(const AVISTREAMINFOA& info, AviStream** out) {
    *out = nullptr;
    if (m_hasStream || info.fccType != streamtypeVIDEO) return AVIERR_UNSUPPORTED;
    if (info.dwScale == 0 || info.dwRate == 0) return AVIERR_BADPARAM;
    m_info = info;
    m_hasStream = true;
    // The stream holds a reference to the file, so the file finishes only once both the file and
    // stream handles are released.
    m_stream.AddRef();
    AddRef();
    *out = &m_stream;
    return AVIERR_OK;
}

HRESULT AviFile::SetFormat(LONG position, const void* format, LONG size) {
    // The format is set once, and never after a failure.
    if (m_headWritten || m_failed) return AVIERR_BADSTATE;
    if (position != 0) return AVIERR_UNSUPPORTED;
    if (!format || size < 40 || size > MAX_FORMAT) return AVIERR_BADFORMAT;
    const auto* bytes = static_cast<const uint8_t*>(format);
    // BITMAPINFOHEADER fields: width, height (its sign only orders the rows, so its magnitude is
    // used), bit count and image size.
    const int64_t width = int32_t(GetLe32(bytes + 4));
    const int64_t height = std::abs(int64_t(int32_t(GetLe32(bytes + 8))));
    const uint32_t bitCount = GetLe16(bytes + 14);
    uint64_t frameBytes = GetLe32(bytes + 20);
    // An image size of 0 is derived from rows padded to 4 bytes: width 641 at 24 bits gives (15384
    // + 31) / 32 * 4 = 1924 bytes per row, times height 480 = 923,520.
    if (frameBytes == 0) frameBytes = uint64_t((width * bitCount + 31) / 32 * 4) * uint64_t(height);
    if (width <= 0 || height == 0 || frameBytes == 0) return AVIERR_BADFORMAT;

    // Room for every frame of a segment, its index entries and, in the
    // first RIFF, its idx1 entries as well.
    const uint64_t chunk = 8 + frameBytes + (frameBytes & 1);
    const uint64_t before = AviHead::BytesBeforeIndex(m_info, uint32_t(size));
    const uint64_t limit = m_options.segmentSize;
    const uint64_t firstFixed = before + StdIndexBytes(0) + 8;
    // A first-segment frame costs its chunk, an 8-byte standard index entry and a 16-byte idx1
    // entry; a later one costs its chunk and the index entry only.
    m_firstCapacity = limit > firstFixed ? Capacity(limit - firstFixed, chunk + 8 + 16) : 0;
    m_laterCapacity = limit > SegmentHeadBytes(0) ? Capacity(limit - SegmentHeadBytes(0), chunk + 8) : 0;
    // A segment that cannot hold even one frame makes the format unusable.
    if (m_firstCapacity == 0 || m_laterCapacity == 0) return AVIERR_BADFORMAT;

    try {
        // Both segment-head buffers and the idx1 buffer are allocated here, so no later write has
        // to allocate.
        for (std::vector<uint8_t>& head : m_segmentHeads) head.assign(SegmentHeadBytes(m_laterCapacity), 0);
        m_idx1.assign(8 + 16 * size_t(m_firstCapacity), 0);
    } catch (const std::bad_alloc&) {
        return AVIERR_NOMEMORY;
    }
    if (!m_head.Build(m_info, bytes, uint32_t(size), m_firstCapacity)) return AVIERR_NOMEMORY;

    // Nothing follows the head yet, so every end position starts at the first chunk.
    m_end = m_firstMoviEnd = m_firstRiffEnd = m_head.FirstChunk();
    m_stdIndex = m_head.StdIndexChunk();
    m_head.SetFirstRiff(m_end, m_end, 0, false);
    m_head.SetTotals(0, 0);
    // The whole index room goes out with the head, before any frame.
    if (!WriteAll(m_head.Data(), m_head.FirstChunk(), 0)) {
        // Marked failed so every later Write returns AVIERR_FILEWRITE.
        m_failed = true;
        return AVIERR_FILEWRITE;
    }
    m_headWritten = true;
    return AVIERR_OK;
}

HRESULT AviFile::Write(LONG position, LONG samples, const void* data, LONG size, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten) {
    // Counts are zeroed first, so they read zero on every failure.
    if (samplesWritten) *samplesWritten = 0;
    if (bytesWritten) *bytesWritten = 0;
    if (!m_headWritten) return AVIERR_BADSTATE;
    if (m_failed) return AVIERR_FILEWRITE;
    // Exactly one sample at the next frame number: after 5 frames, position must be 5.
    if (samples != 1 || size < 0 || (size > 0 && !data) || position < 0 || uint32_t(position) != m_frames)
        return AVIERR_BADPARAM;
    const uint32_t chunk = 8 + EvenSize(uint32_t(size));
    // When the current segment is full, the sample is refused if the segment is still empty or a
    // fresh later segment could not hold it; otherwise the file moves to a new segment.
    if (!Fits(chunk)) {
        // A sample too big for any segment is refused without ending the stream.
        if (m_segmentFrames == 0 || uint64_t(SegmentHeadBytes(m_laterCapacity)) + chunk > m_options.segmentSize)
            return AVIERR_BADPARAM;
        if (!NextSegment()) return Fail();
    }

    uint8_t header[8];
    PutLe32(header, FRAME_CHUNK);
    PutLe32(header + 4, uint32_t(size));
    // The pad byte is sent, as a third piece, only when the size is odd.
    static const uint8_t pad = 0;
    const iovec iov[3] = {{header, sizeof header}, {const_cast<void*>(data), size_t(size)},
                          {const_cast<uint8_t*>(&pad), 1}};
    if (!Append(iov, (size & 1) ? 3 : 2, m_end)) return Fail();

    // The entry's offset is relative to the segment start and points past the 8-byte chunk header
    // at the data.
    AviHead::SetStdIndexEntry(m_stdIndex, m_segmentFrames, uint32_t(m_end + 8 - m_segmentStart), uint32_t(size),
                              (flags & AVIIF_KEYFRAME) != 0);
    // m_end moves only after the write succeeded, so it always marks the end of the last complete
    // chunk.
    m_end += chunk;
    ++m_segmentFrames;
    ++m_frames;
    // First-segment counts feed idx1 and the first RIFF's sizes.
    if (m_segment == 0) {
        ++m_firstFrames;
        m_firstMoviEnd = m_firstRiffEnd = m_end;
    }
    m_largestSample = std::max(m_largestSample, uint32_t(size));
    // The tenth frame since the last refresh triggers the next one.
    if (++m_sinceRefresh == REFRESH_FRAMES && !Refresh()) return Fail();
    if (samplesWritten) *samplesWritten = 1;
    if (bytesWritten) *bytesWritten = size;
    return AVIERR_OK;
}

// Checks entry capacity first, then bytes; in the first segment the idx1 that will close it, with
// one more entry, must fit too: start 0, end 3000, chunk 600 and 4 frames need 3600 + 8 + 80 =
// 3688 bytes.
bool AviFile::Fits(uint32_t chunkBytes) const {
    const uint32_t capacity = m_segment == 0 ? m_firstCapacity : m_laterCapacity;
    if (m_segmentFrames >= capacity) return false;
    uint64_t end = m_end + chunkBytes;
    if (m_segment == 0) end += 8 + 16 * uint64_t(m_segmentFrames + 1);  // the idx1 that closes it
    return end - m_segmentStart <= m_options.segmentSize;
}

bool AviFile::NextSegment() {
    if (m_segment == 0 && !WriteIdx1()) return false;
    // The current segment's final counts go out before the next head is written.
    if (!Refresh()) return false;
    // The super index has SUPER_INDEX_ENTRIES slots; once they are all in use no further segment
    // can be started.
    if (m_segment + 1 >= SUPER_INDEX_ENTRIES) return false;

    // After the first segment the next RIFF begins behind idx1, otherwise at the last chunk's end.
    const uint64_t start = m_segment == 0 ? m_firstRiffEnd : m_end;
    const uint32_t headBytes = SegmentHeadBytes(m_laterCapacity);
    const int next = 1 - m_currentHead;
    AviHead::BuildSegmentHead(m_segmentHeads[next].data(), m_laterCapacity, start);
    if (!Append(m_segmentHeads[next].data(), headBytes, start)) return false;
    // The head buffer in use switches only after the new head is on disk.
    m_currentHead = next;
    ++m_segment;
    m_segmentStart = start;
    m_end = start + headBytes;
    m_segmentFrames = 0;
    // The standard index sits 24 bytes into a segment head, the same offset registered with the
    // super index.
    m_stdIndex = SegmentHead() + 24;
    m_head.SetSegment(m_segment, start + 24, StdIndexBytes(m_laterCapacity), 0);
    m_head.SetSegmentsInUse(m_segment + 1);
    return Refresh();
}

bool AviFile::WriteIdx1() {
    // idx1 offsets count from the movi list's fourcc: with the list at 2032 the fourcc is at 2040,
    // and data at 2052 gives 2052 - 8 - 2040 = 4.
    const uint64_t moviFourCc = m_head.MoviList() + 8;
    uint8_t* out = m_idx1.data();
    PutLe32(out, MakeFourCc('i', 'd', 'x', '1'));
    PutLe32(out + 4, 16 * m_firstFrames);
    const uint8_t* entry = m_head.StdIndexChunk() + 32;
    for (uint32_t i = 0; i < m_firstFrames; ++i, entry += 8) {
        const uint32_t sizeAndKey = GetLe32(entry + 4);
        uint8_t* row = out + 8 + 16 * size_t(i);
        PutLe32(row, FRAME_CHUNK);
        // The standard index marks non-key frames with NOT_KEY_FRAME; idx1 marks key frames
        // instead, and the size is stored without that bit.
        PutLe32(row + 4, (sizeAndKey & NOT_KEY_FRAME) ? 0 : AVIIF_KEYFRAME);
        PutLe32(row + 8, uint32_t(GetLe32(entry) - 8 - moviFourCc));
        PutLe32(row + 12, sizeAndKey & ~NOT_KEY_FRAME);
    }
    const size_t bytes = 8 + 16 * size_t(m_firstFrames);
    if (!Append(out, bytes, m_firstMoviEnd)) return false;
    m_idx1Written = true;
    // From now on the first RIFF ends after idx1.
    m_firstRiffEnd = m_firstMoviEnd + bytes;
    return true;
}

bool AviFile::Refresh() {
    // Resets the counter whichever path called it.
    m_sinceRefresh = 0;
    m_head.SetTotals(m_frames, m_largestSample);
    m_head.SetFirstRiff(m_firstRiffEnd, m_firstMoviEnd, m_firstFrames, m_idx1Written);
    if (m_segment == 0) {
        AviHead::SetStdIndexInUse(m_stdIndex, m_segmentFrames);
        m_head.SetSegment(0, m_head.StdIndex(), StdIndexBytes(m_firstCapacity), m_segmentFrames);
        return WriteAll(m_head.Data(), m_head.BytesWithEntries(m_segmentFrames), 0);
    }
    // The segment first: a stop between the two writes leaves its index
    // ahead of the super index, never behind it.
    AviHead::SetSegmentEnd(SegmentHead(), m_segmentStart, m_end);
    AviHead::SetStdIndexInUse(m_stdIndex, m_segmentFrames);
    if (!WriteAll(SegmentHead(), SegmentHeadBytes(m_segmentFrames), m_segmentStart)) return false;
    m_head.SetSegment(m_segment, m_segmentStart + 24, StdIndexBytes(m_laterCapacity), m_segmentFrames);
    return WriteAll(m_head.Data(), m_head.HeaderBytes(), 0);
}

HRESULT AviFile::Fail() {
    m_failed = true;
    // Rewrites in place still work on a full disk: declare every complete frame.
    Refresh();
    return AVIERR_FILEWRITE;
}

void AviFile::Finish() {
    if (m_headWritten) {
        // Results are ignored here: the descriptor is closed whatever happens.
        if (m_segment == 0 && !m_idx1Written) WriteIdx1();
        Refresh();
    }
    m_io.Close(m_fd);
}

ULONG AviFile::Release() {
    // Releases beyond the last reference return 0 without wrapping the count.
    if (m_refs == 0) return 0;
    const ULONG left = --m_refs;
    if (left == 0) {
        Finish();
        delete this;
    }
    return left;
}

bool AviFile::WriteAll(const iovec* iov, int count, uint64_t offset, uint64_t* done) {
    if (done) *done = 0;
    // Room for three pieces, the most any caller passes; empty pieces are dropped.
    iovec rest[3];
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (iov[i].iov_len) rest[n++] = iov[i];
    int first = 0;
    while (first < n) {
        const ssize_t wrote = m_io.WriteAt(m_fd, rest + first, n - first, offset);
        // An interrupted write is retried; zero or any other negative result fails.
        if (wrote == -EINTR) continue;
        if (wrote <= 0) return false;
        offset += uint64_t(wrote);
        if (done) *done += uint64_t(wrote);
        // Skips the pieces fully written and trims the first partial one: pieces of 8 and 100
        // bytes with 50 written leave 58 bytes, starting 42 into the second.
        size_t left = size_t(wrote);
        while (first < n && left >= rest[first].iov_len) left -= rest[first++].iov_len;
        if (first < n) {
            rest[first].iov_base = static_cast<uint8_t*>(rest[first].iov_base) + left;
            rest[first].iov_len -= left;
        }
    }
    return true;
}

bool AviFile::WriteAll(const uint8_t* data, size_t size, uint64_t offset) {
    const iovec iov{const_cast<uint8_t*>(data), size};
    return WriteAll(&iov, 1, offset);
}

bool AviFile::Append(const iovec* iov, int count, uint64_t offset) {
    uint64_t done = 0;
    if (WriteAll(iov, count, offset, &done)) return true;
    // At least 8 written bytes are overwritten with a JUNK header covering the rest: 50 bytes give
    // a JUNK of size 42. Fewer than 8 are left as written.
    if (done >= 8) {
        uint8_t junk[8];
        PutLe32(junk, MakeFourCc('J', 'U', 'N', 'K'));
        PutLe32(junk + 4, uint32_t(done - 8));
        WriteAll(junk, sizeof junk, offset);
    }
    return false;
}

bool AviFile::Append(const uint8_t* data, size_t size, uint64_t offset) {
    const iovec iov{const_cast<uint8_t*>(data), size};
    return Append(&iov, 1, offset);
}

}  // namespace plat::avi
