/*
 * Builds, in one zero-filled vector, the head of a one-video-stream AVI: RIFF 'AVI ' with hdrl
 * (avih, strl with strh, strf, optional strn and the super index indx), odml with dmlh, and a
 * first movi list holding only an empty ix00. Build records each chunk's offset, and the Set
 * methods patch counts and index entries at those offsets, so Build must run before any of them.
 * The static helpers write ix00 chunks and 'AVIX' segment heads into caller buffers with the same
 * layout.
 */
#include "platform/avi/AviHead.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/LittleEndian.h"

namespace plat::avi {
namespace {

using zx::GetLe32;
using zx::PutLe16;
using zx::PutLe32;

constexpr DWORD AVIF_HASINDEX = 0x10;
constexpr uint8_t AVI_INDEX_OF_INDEXES = 0;
constexpr uint8_t AVI_INDEX_OF_CHUNKS = 1;
constexpr uint32_t AVIH_BYTES = 56;
constexpr uint32_t STRH_BYTES = 56;
constexpr uint32_t DMLH_BYTES = 248;

void PutLe64(uint8_t* p, uint64_t v) {
    PutLe32(p, uint32_t(v));
    PutLe32(p + 4, uint32_t(v >> 32));
}

// Appends chunks to the head image; sizes of lists are set when they close.
class Cursor {
public:
    explicit Cursor(uint8_t* base) : m_base(base) {}
    uint32_t Pos() const { return m_pos; }
    void FourCc(FOURCC v) { Dword(v); }
    void Dword(uint32_t v) {
        PutLe32(m_base + m_pos, v);
        m_pos += 4;
    }
    // Chunk header; returns where its data starts.
    uint32_t Chunk(FOURCC id, uint32_t size) {
        FourCc(id);
        Dword(size);
        const uint32_t data = m_pos;
        // Skips the data padded to even: a 5-byte chunk advances 6, and its pad byte stays as zero
        // fill.
        m_pos += EvenSize(size);
        return data;
    }
    // The size is written as 0 and patched by CloseList at the returned offset.
    uint32_t OpenList(FOURCC kind, FOURCC type) {
        const uint32_t at = m_pos;
        FourCc(kind);
        Dword(0);
        FourCc(type);
        return at;
    }
    // The size counts everything after the 8-byte header, list type included: a list holding only
    // its type gets 4.
    void CloseList(uint32_t at) { PutLe32(m_base + at + 4, m_pos - at - 8); }

private:
    uint8_t* m_base;
    uint32_t m_pos = 0;
};

// At most sizeof szName - 1 characters, so the name plus its terminator fits the strn room.
uint32_t NameLength(const AVISTREAMINFOA& info) { return uint32_t(strnlen(info.szName, sizeof info.szName - 1)); }

}  // namespace

// Must match exactly what Build writes before the ix00 chunk; a 4-character name adds 8 +
// EvenSize(5) = 14 bytes.
uint32_t AviHead::BytesBeforeIndex(const AVISTREAMINFOA& info, uint32_t formatSize) {
    const uint32_t nameLength = NameLength(info);
    const uint32_t nameBytes = nameLength ? EvenSize(nameLength + 1) + 8 : 0;
    const uint32_t hdrl = 12 + 8 + AVIH_BYTES + 12 + 8 + STRH_BYTES + 8 + EvenSize(formatSize) + nameBytes +
                          8 + 24 + 16 * SUPER_INDEX_ENTRIES;
    return 12 + hdrl + 12 + 8 + DMLH_BYTES + 12;
}

bool AviHead::Build(const AVISTREAMINFOA& info, const uint8_t* format, uint32_t formatSize,
                    uint32_t firstCapacity) {
    const uint32_t nameLength = NameLength(info);
    const size_t total = BytesBeforeIndex(info, formatSize) + StdIndexBytes(firstCapacity);
    try {
        // The zero fill covers every field Build leaves unset, the pad bytes and the strn
        // terminator; bad_alloc becomes a false return.
        m_bytes.assign(total, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_scale = info.dwScale;
    m_rate = info.dwRate;

    Cursor c(m_bytes.data());
    const uint32_t riff = c.OpenList(MakeFourCc('R', 'I', 'F', 'F'), MakeFourCc('A', 'V', 'I', ' '));
    const uint32_t hdrlList = c.OpenList(MakeFourCc('L', 'I', 'S', 'T'), MakeFourCc('h', 'd', 'r', 'l'));
    m_avih = c.Chunk(MakeFourCc('a', 'v', 'i', 'h'), AVIH_BYTES);
    uint8_t* avih = m_bytes.data() + m_avih;
    // Microseconds per frame, rounded to nearest: scale 1 and rate 25 give (1000000 + 12) / 25 =
    // 40000.
    PutLe32(avih, uint32_t((uint64_t(1000000) * m_scale + m_rate / 2) / m_rate));
    PutLe32(avih + 24, 1);  // streams
    // Width and height come from the format's bytes 4 and 8; the height is made positive because a
    // negative one marks a top-down bitmap.
    PutLe32(avih + 32, GetLe32(format + 4));
    PutLe32(avih + 36, uint32_t(std::abs(int32_t(GetLe32(format + 8)))));

    const uint32_t strl = c.OpenList(MakeFourCc('L', 'I', 'S', 'T'), MakeFourCc('s', 't', 'r', 'l'));
    m_strh = c.Chunk(MakeFourCc('s', 't', 'r', 'h'), STRH_BYTES);
    uint8_t* strh = m_bytes.data() + m_strh;
    PutLe32(strh, info.fccType);
    PutLe32(strh + 4, info.fccHandler);
    PutLe32(strh + 8, info.dwFlags);
    PutLe16(strh + 12, info.wPriority);
    PutLe16(strh + 14, info.wLanguage);
    PutLe32(strh + 16, info.dwInitialFrames);
    PutLe32(strh + 20, info.dwScale);
    PutLe32(strh + 24, info.dwRate);
    PutLe32(strh + 28, info.dwStart);
    PutLe32(strh + 40, info.dwQuality);
    PutLe32(strh + 44, info.dwSampleSize);
    PutLe16(strh + 48, uint16_t(info.rcFrame.left));
    PutLe16(strh + 50, uint16_t(info.rcFrame.top));
    PutLe16(strh + 52, uint16_t(info.rcFrame.right));
    PutLe16(strh + 54, uint16_t(info.rcFrame.bottom));

    const uint32_t strf = c.Chunk(MakeFourCc('s', 't', 'r', 'f'), formatSize);
    std::memcpy(m_bytes.data() + strf, format, formatSize);
    if (nameLength) {
        const uint32_t strn = c.Chunk(MakeFourCc('s', 't', 'r', 'n'), nameLength + 1);
        std::memcpy(m_bytes.data() + strn, info.szName, nameLength);
    }
    m_indx = c.Chunk(MakeFourCc('i', 'n', 'd', 'x'), 24 + 16 * SUPER_INDEX_ENTRIES);
    uint8_t* indx = m_bytes.data() + m_indx;
    // Super index header: 4 dwords per entry, entries in use at byte 4, chunk id at byte 8,
    // entries from byte 24.
    PutLe16(indx, 4);  // longs per entry
    indx[3] = AVI_INDEX_OF_INDEXES;
    PutLe32(indx + 8, FRAME_CHUNK);
    c.CloseList(strl);
    c.CloseList(hdrlList);

    const uint32_t odml = c.OpenList(MakeFourCc('L', 'I', 'S', 'T'), MakeFourCc('o', 'd', 'm', 'l'));
    m_dmlh = c.Chunk(MakeFourCc('d', 'm', 'l', 'h'), DMLH_BYTES);
    c.CloseList(odml);

    m_moviList = c.OpenList(MakeFourCc('L', 'I', 'S', 'T'), MakeFourCc('m', 'o', 'v', 'i'));
    // Stepping back 8 from the data makes m_stdIndex the offset of the 'ix00' header itself, which
    // InitStdIndex then rewrites.
    m_stdIndex = c.Chunk(MakeFourCc('i', 'x', '0', '0'), StdIndexBytes(firstCapacity) - 8) - 8;
    InitStdIndex(m_bytes.data() + m_stdIndex, firstCapacity, 0);
    // Both lists close around only the empty index here; SetFirstRiff later widens them over the
    // frame chunks.
    c.CloseList(m_moviList);
    c.CloseList(riff);
    // The head starts the file, so this vector offset is also the file offset for super index
    // entry 0.
    SetSegment(0, m_stdIndex, StdIndexBytes(firstCapacity), 0);
    SetSegmentsInUse(1);
    return c.Pos() == total;
}

void AviHead::SetFirstRiff(uint64_t riffEnd, uint64_t moviEnd, uint32_t frames, bool hasIdx1) {
    // The RIFF starts at offset 0, so its size is its end minus the 8-byte header.
    PutLe32(m_bytes.data() + 4, uint32_t(riffEnd - 8));
    PutLe32(m_bytes.data() + m_moviList + 4, uint32_t(moviEnd - m_moviList - 8));
    PutLe32(m_bytes.data() + m_avih + 12, hasIdx1 ? AVIF_HASINDEX : 0);
    PutLe32(m_bytes.data() + m_avih + 16, frames);
}

void AviHead::SetTotals(uint32_t frames, uint32_t largestSample) {
    // Largest sample times frames per second, clamped to 32 bits: 100000 bytes at rate 25, scale 1
    // gives 2500000.
    uint64_t perSecond = uint64_t(largestSample) * m_rate / m_scale;
    if (perSecond > UINT32_MAX) perSecond = UINT32_MAX;
    PutLe32(m_bytes.data() + m_avih + 4, uint32_t(perSecond));
    PutLe32(m_bytes.data() + m_avih + 28, largestSample);
    PutLe32(m_bytes.data() + m_strh + 32, frames);
    PutLe32(m_bytes.data() + m_strh + 36, largestSample);
    PutLe32(m_bytes.data() + m_dmlh, frames);
}

void AviHead::SetSegment(uint32_t n, uint64_t stdIndexOffset, uint32_t stdIndexBytes, uint32_t frames) {
    uint8_t* entry = m_bytes.data() + m_indx + 24 + 16 * n;
    PutLe64(entry, stdIndexOffset);
    PutLe32(entry + 8, stdIndexBytes);
    PutLe32(entry + 12, frames);
}

void AviHead::SetSegmentsInUse(uint32_t segments) { PutLe32(m_bytes.data() + m_indx + 4, segments); }

void AviHead::InitStdIndex(uint8_t* chunk, uint32_t capacity, uint64_t baseOffset) {
    // After zeroing: the dwords-per-entry count (2) at byte 8, index type at 11, entries in use at
    // 12, chunk id at 16, base offset at 20, entries from 32.
    std::memset(chunk, 0, StdIndexBytes(capacity));
    PutLe32(chunk, MakeFourCc('i', 'x', '0', '0'));
    PutLe32(chunk + 4, StdIndexBytes(capacity) - 8);
    PutLe16(chunk + 8, 2);  // longs per entry
    chunk[11] = AVI_INDEX_OF_CHUNKS;
    PutLe32(chunk + 16, FRAME_CHUNK);
    PutLe64(chunk + 20, baseOffset);
}

void AviHead::SetStdIndexEntry(uint8_t* chunk, uint32_t n, uint32_t offsetFromBase, uint32_t size, bool key) {
    // The size_t cast keeps 8 * n from wrapping in 32 bits.
    uint8_t* entry = chunk + 32 + 8 * size_t(n);
    PutLe32(entry, offsetFromBase);
    PutLe32(entry + 4, key ? size : size | NOT_KEY_FRAME);
}

void AviHead::SetStdIndexInUse(uint8_t* chunk, uint32_t entries) { PutLe32(chunk + 12, entries); }

void AviHead::BuildSegmentHead(uint8_t* out, uint32_t capacity, uint64_t start) {
    // RIFF at 0 (size at 4), 'AVIX' at 8, movi LIST at 12 (size at 16), 'movi' at 20, ix00 at 24
    // with the segment's start as its base offset.
    PutLe32(out, MakeFourCc('R', 'I', 'F', 'F'));
    PutLe32(out + 8, MakeFourCc('A', 'V', 'I', 'X'));
    PutLe32(out + 12, MakeFourCc('L', 'I', 'S', 'T'));
    PutLe32(out + 20, MakeFourCc('m', 'o', 'v', 'i'));
    InitStdIndex(out + 24, capacity, start);
    SetSegmentEnd(out, start, start + SegmentHeadBytes(capacity));
}

void AviHead::SetSegmentEnd(uint8_t* head, uint64_t start, uint64_t end) {
    // Capacity 0 gives a 56-byte head: RIFF size 48, movi size 36.
    PutLe32(head + 4, uint32_t(end - start - 8));
    PutLe32(head + 16, uint32_t(end - start - 20));
}

}  // namespace plat::avi
