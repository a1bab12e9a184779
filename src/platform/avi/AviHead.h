// The head of an AVI file as it stands on disk: the first RIFF's header
// lists (hdrl with the stream's strl and super index, odml), the opening of
// its movi list and the room of that list's standard index. The writer keeps
// it in memory, updates counts and indexes in place, and writes it over the
// file's first bytes with one call, so that a refresh is never half done.
// Every later segment (RIFF 'AVIX') opens with the same movi list and index
// room, laid out by `BuildSegmentHead`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/avi/AviDefs.h"

namespace plat::avi {

// Frame chunks of the one video stream, and the index flag of a delta frame.
constexpr FOURCC FRAME_CHUNK = MakeFourCc('0', '0', 'd', 'b');
constexpr DWORD NOT_KEY_FRAME = 0x80000000u;
// Chunks are padded to an even size.
constexpr uint32_t EvenSize(uint32_t n) { return n + (n & 1); }

// Size of a standard index chunk ('ix00') with room for `entries` frames,
// chunk header included.
constexpr uint32_t StdIndexBytes(uint32_t entries) { return 32 + 8 * entries; }
// Bytes before a later segment's first frame chunk: RIFF and movi list
// openings and the standard index room.
constexpr uint32_t SegmentHeadBytes(uint32_t entries) { return 24 + StdIndexBytes(entries); }
// Entries of the super index: the number of RIFF segments a file can hold.
constexpr uint32_t SUPER_INDEX_ENTRIES = 1024;

class AviHead {
public:
    // Lays out the head for one video stream of `format` (at least 40 bytes)
    // whose first movi list indexes up to `firstCapacity` frames. False when
    // memory runs out.
    bool Build(const AVISTREAMINFOA& info, const uint8_t* format, uint32_t formatSize, uint32_t firstCapacity);
    // The head's size without the standard index room.
    static uint32_t BytesBeforeIndex(const AVISTREAMINFOA& info, uint32_t formatSize);

    const uint8_t* Data() const { return m_bytes.data(); }
    // Bytes up to the end of the super index and odml list: what changes once
    // the first segment is closed.
    size_t HeaderBytes() const { return m_moviList; }
    // Bytes up to and including the first `frames` standard index entries.
    size_t BytesWithEntries(uint32_t frames) const { return size_t(m_stdIndex) + 32 + 8 * size_t(frames); }
    // Where the first frame chunk goes.
    uint64_t FirstChunk() const { return m_bytes.size(); }
    uint64_t MoviList() const { return m_moviList; }
    uint64_t StdIndex() const { return m_stdIndex; }
    uint8_t* StdIndexChunk() { return m_bytes.data() + m_stdIndex; }

    // The first RIFF: its end (frame chunks and idx1 if written), frame
    // count and whether idx1 is there.
    void SetFirstRiff(uint64_t riffEnd, uint64_t moviEnd, uint32_t frames, bool hasIdx1);
    // Frames in the whole file and the largest sample.
    void SetTotals(uint32_t frames, uint32_t largestSample);
    // Super index entry of segment `n` (its standard index chunk), and the
    // number of segments in use.
    void SetSegment(uint32_t n, uint64_t stdIndexOffset, uint32_t stdIndexBytes, uint32_t frames);
    void SetSegmentsInUse(uint32_t segments);

    // Standard index chunks, in the head or a later segment's.
    static void InitStdIndex(uint8_t* chunk, uint32_t capacity, uint64_t baseOffset);
    static void SetStdIndexEntry(uint8_t* chunk, uint32_t n, uint32_t offsetFromBase, uint32_t size, bool key);
    static void SetStdIndexInUse(uint8_t* chunk, uint32_t entries);
    // A later segment's head with an empty index, laid out at `out`
    // (SegmentHeadBytes(capacity) bytes) for a segment that starts at `start`.
    static void BuildSegmentHead(uint8_t* out, uint32_t capacity, uint64_t start);
    // A later segment's RIFF and movi sizes for frame chunks up to `end`.
    static void SetSegmentEnd(uint8_t* head, uint64_t start, uint64_t end);

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_avih = 0;      // offsets of chunk data
    uint32_t m_strh = 0;
    uint32_t m_indx = 0;
    uint32_t m_dmlh = 0;
    uint32_t m_moviList = 0;  // offset of 'LIST' of the first movi
    uint32_t m_stdIndex = 0;  // offset of its 'ix00'
    DWORD m_scale = 1;
    DWORD m_rate = 1;
};

}  // namespace plat::avi
