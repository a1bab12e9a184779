/*
 * Reads an AVI file made of OpenDML segments and checks its structure, filling an AviReport with
 * header fields and every indexed frame chunk, or with the first error found. ReadAvi opens a
 * File, which reads at fixed offsets and refuses anything past the size taken at open. It then
 * runs a Reader through five stages in order: map the RIFFs, parse the headers and super index,
 * follow each segment's standard index to its frames, and check idx1 and the frame counts against
 * those frames. Any failing check stores its message and stops the run, so the report keeps
 * whatever was read before it. ReadChunk fetches one frame's data.
 */
#include "platform/avi/AviReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/LittleEndian.h"

namespace avi_test {
namespace {

// AVIF_HASINDEX is the avih flag that says an idx1 exists; AVIIF_KEYFRAME is the key-frame flag in
// an idx1 entry.
constexpr uint32_t AVIF_HASINDEX = 0x10;
constexpr uint32_t AVIIF_KEYFRAME = 0x10;

using zx::GetLe16;
using zx::GetLe32;
// Joins two little-endian 32-bit halves, low half first.
uint64_t GetLe64(const uint8_t* p) { return uint64_t(GetLe32(p)) | uint64_t(GetLe32(p + 4)) << 32; }
// Compares exactly four bytes, so fourCc needs no terminator match and p needs only four readable
// bytes.
bool Is(const uint8_t* p, const char* fourCc) { return std::memcmp(p, fourCc, 4) == 0; }

class File {
public:
    // Takes the size once at open; if open or fstat fails, the size stays 0 and any read of more
    // than zero bytes is refused.
    explicit File(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (m_fd >= 0 && fstat(m_fd, &st) == 0) m_size = uint64_t(st.st_size);
    }
    ~File() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }
    uint64_t Size() const { return m_size; }
    bool Read(uint64_t offset, size_t size, std::vector<uint8_t>& out) const {
        // Written as size > m_size - offset so offset + size cannot overflow; a short pread also
        // counts as failure.
        if (offset > m_size || size > m_size - offset) return false;
        out.resize(size);
        return ::pread(m_fd, out.data(), size, off_t(offset)) == ssize_t(size);
    }

private:
    int m_fd;
    uint64_t m_size = 0;
};

struct Riff {
    uint64_t start = 0;
    // start + 8 + the declared size, without the pad byte.
    uint64_t end = 0;       // past the declared size
    uint64_t moviList = 0;  // offset of the movi list's 'LIST'
    // Past the movi list's declared size; frames and standard indexes must end by here.
    uint64_t moviEnd = 0;
};

class Reader {
public:
    Reader(const File& file, const ReadRules& rules, AviReport& report)
        : m_file(file), m_rules(rules), m_report(report) {}

    bool Run() {
        if (!ReadRiffs()) return false;
        if (!ReadHead()) return false;
        if (!ReadSegments()) return false;
        if (!CheckIdx1()) return false;
        return CheckCounts();
    }

private:
    bool Fail(const std::string& message) {
        m_report.error = message;
        return false;
    }

    // Each RIFF and its movi list; what follows the last whole RIFF is left
    // over from writes no refresh declared.
    bool ReadRiffs() {
        std::vector<uint8_t> b;
        uint64_t pos = 0;
        // Stops when fewer than 12 bytes remain or the next bytes do not begin a RIFF.
        while (m_file.Read(pos, 12, b) && Is(b.data(), "RIFF")) {
            Riff riff;
            riff.start = pos;
            riff.end = pos + 8 + GetLe32(b.data() + 4);
            const bool first = m_riffs.empty();
            // The first RIFF must be AVI and each later one AVIX; a later RIFF of another type
            // only ends the scan, as leftover data.
            if (!Is(b.data() + 8, first ? "AVI " : "AVIX")) return first ? Fail("not an AVI file") : true;
            // A later RIFF cut short is treated as writes no refresh declared and dropped; the
            // first one must be whole.
            if (riff.end > m_file.Size()) {
                if (first) return Fail("first RIFF runs past the end of the file");
                break;
            }
            if (riff.end - riff.start > m_rules.segmentSize) return Fail("RIFF larger than the segment size");
            for (uint64_t at = pos + 12; at + 8 <= riff.end;) {
                // Near the RIFF's end fewer than 12 bytes may be read; resize pads with zeros so
                // the list-type test below reads defined bytes.
                if (!m_file.Read(at, size_t(std::min<uint64_t>(12, riff.end - at)), b)) return Fail("chunk header past the end");
                b.resize(12);
                // Odd chunk sizes take one pad byte: a chunk of size 5 at offset 100 is followed
                // by the next at 114.
                const uint64_t next = at + 8 + GetLe32(b.data() + 4) + (GetLe32(b.data() + 4) & 1);
                if (next > riff.end) return Fail("chunk runs past its RIFF");
                if (Is(b.data(), "LIST") && Is(b.data() + 8, "movi")) {
                    riff.moviList = at;
                    riff.moviEnd = at + 8 + GetLe32(b.data() + 4);
                } else if (first && Is(b.data(), "LIST") && Is(b.data() + 8, "hdrl")) {
                    m_hdrl = at;
                } else if (first && Is(b.data(), "LIST") && Is(b.data() + 8, "odml")) {
                    m_odml = at;
                } else if (first && Is(b.data(), "idx1")) {
                    // idx1 must come after the first RIFF's movi list has ended.
                    if (!riff.moviList || at < riff.moviEnd) return Fail("idx1 before the movi list");
                    m_idx1 = at;
                }
                at = next;
            }
            if (!riff.moviList) return Fail("RIFF without a movi list");
            m_report.riffBytes.push_back(riff.end - riff.start);
            m_riffs.push_back(riff);
            // The next RIFF starts on an even offset.
            pos = riff.end + (riff.end & 1);
        }
        if (m_riffs.empty()) return Fail("not a RIFF file");
        return true;
    }

    // The chunks of a list as (id, data offset, size), bounded by the list.
    bool ListChunks(uint64_t list, std::vector<uint8_t>& bytes, const char* type) {
        std::vector<uint8_t> b;
        if (!m_file.Read(list, 12, b) || !Is(b.data() + 8, type)) return Fail(std::string("no ") + type + " list");
        const uint32_t size = GetLe32(b.data() + 4);
        // The size counts the 4-byte list type, hence the body of size - 4; the 16 MiB cap bounds
        // the allocation.
        if (size < 4 || size > (1u << 24)) return Fail(std::string("bad ") + type + " size");
        // Fail runs only when the read fails, and it returns false.
        return m_file.Read(list + 12, size - 4, bytes) || Fail(std::string(type) + " past the end");
    }

    // Calls visit with each chunk's header, its size and the offset of its data in bytes, skipping
    // pad bytes; visit returning false ends the walk, and a tail under 8 bytes is ignored.
    template <typename Visit>
    bool Walk(const std::vector<uint8_t>& bytes, Visit visit) {
        for (size_t at = 0; at + 8 <= bytes.size();) {
            const uint32_t size = GetLe32(bytes.data() + at + 4);
            if (size > bytes.size() - at - 8) return Fail("chunk runs past its list");
            if (!visit(bytes.data() + at, size, at + 8)) return false;
            at += 8 + size + (size & 1);
        }
        return true;
    }

    bool ReadHead() {
        if (!m_hdrl) return Fail("no hdrl list");
        std::vector<uint8_t> hdrl;
        if (!ListChunks(m_hdrl, hdrl, "hdrl")) return false;
        bool avih = false, strl = false;
        const bool walked = Walk(hdrl, [&](const uint8_t* c, uint32_t size, size_t) {
            if (Is(c, "avih")) {
                // 56 bytes is the main AVI header; from its data start the flags are at 12, total
                // frames at 16, suggested buffer at 28, and width and height at 32 and 36.
                if (size < 56) return Fail("short avih");
                avih = true;
                m_report.microSecPerFrame = GetLe32(c + 8);
                m_report.avihFlags = GetLe32(c + 8 + 12);
                m_report.avihFrames = GetLe32(c + 8 + 16);
                m_report.avihSuggested = GetLe32(c + 8 + 28);
                m_report.width = GetLe32(c + 8 + 32);
                m_report.height = GetLe32(c + 8 + 36);
            } else if (Is(c, "LIST") && size >= 4 && Is(c + 8, "strl")) {
                // A second strl list is an error, so the report describes exactly one stream.
                if (strl) return Fail("more than one stream");
                strl = true;
                // Passes the strl body after its 4-byte list type.
                return ReadStrl(std::vector<uint8_t>(c + 12, c + 8 + size));
            }
            return true;
        });
        if (!walked) return false;
        if (!avih || !strl) return Fail("hdrl without avih or strl");
        if (!m_odml) return Fail("no odml list");
        std::vector<uint8_t> odml;
        if (!ListChunks(m_odml, odml, "odml")) return false;
        bool dmlh = false;
        if (!Walk(odml, [&](const uint8_t* c, uint32_t size, size_t) {
                if (Is(c, "dmlh") && size >= 4) {
                    dmlh = true;
                    // dmlh's first field is the total frame count across all RIFFs.
                    m_report.dmlhFrames = GetLe32(c + 8);
                }
                return true;
            }))
            return false;
        return dmlh || Fail("no dmlh");
    }

    bool ReadStrl(const std::vector<uint8_t>& strl) {
        bool strh = false;
        const bool walked = Walk(strl, [&](const uint8_t* c, uint32_t size, size_t) {
            const uint8_t* d = c + 8;
            if (Is(c, "strh")) {
                if (size < 56) return Fail("short strh");
                strh = true;
                m_report.fccType = GetLe32(d);
                m_report.fccHandler = GetLe32(d + 4);
                m_report.scale = GetLe32(d + 20);
                m_report.rate = GetLe32(d + 24);
                m_report.length = GetLe32(d + 32);
                m_report.suggestedBufferSize = GetLe32(d + 36);
                m_report.quality = GetLe32(d + 40);
                // rcFrame is four signed 16-bit values at offset 48 of the stream header.
                for (int i = 0; i < 4; ++i) m_report.frameRect[i] = int16_t(GetLe16(d + 48 + 2 * i));
            } else if (Is(c, "strf")) {
                m_report.format.assign(d, d + size);
            } else if (Is(c, "strn")) {
                m_report.name.assign(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), size));
            } else if (Is(c, "indx")) {
                // The super index needs 4 longs per entry, index type 0 (an index of indexes) and
                // chunk id 00db; its entries follow the 24-byte header, 16 bytes each.
                if (size < 24 || GetLe16(d) != 4 || d[3] != 0 || !Is(d + 8, "00db")) return Fail("bad super index");
                const uint32_t inUse = GetLe32(d + 4);
                // With size 536 there is room for (536 - 24) / 16 = 32 entries, so nEntriesInUse
                // up to 32 passes.
                if (inUse > (size - 24) / 16) return Fail("super index lists more than its room");
                m_superIndex.assign(d + 24, d + 24 + 16 * size_t(inUse));
                m_report.segments = inUse;
                m_hasIndx = true;
            }
            return true;
        });
        if (!walked) return false;
        // strf must hold at least a 40-byte BITMAPINFOHEADER.
        if (!strh || m_report.format.size() < 40) return Fail("strl without strh or strf");
        return m_hasIndx || Fail("no super index");
    }

    // Every segment the super index lists, its standard index and the frame
    // chunks that one lists.
    bool ReadSegments() {
        // Super index entry s must describe the standard index in RIFF s, so there cannot be more
        // entries than RIFFs.
        if (m_report.segments == 0) return Fail("super index lists no segment");
        if (m_report.segments > m_riffs.size()) return Fail("super index lists a segment beyond the file");
        std::vector<uint8_t> b;
        for (uint32_t s = 0; s < m_report.segments; ++s) {
            const uint8_t* entry = m_superIndex.data() + 16 * size_t(s);
            const uint64_t at = GetLe64(entry);
            const uint32_t bytes = GetLe32(entry + 8);
            const uint32_t duration = GetLe32(entry + 12);
            const Riff& riff = m_riffs[s];
            // The standard index must lie in this RIFF's movi list, after its 12-byte LIST header.
            if (at < riff.moviList + 12 || at + 8 > riff.moviEnd) return Fail("standard index outside its movi list");
            if (!m_file.Read(at, 32, b) || !Is(b.data(), "ix00")) return Fail("super index entry misses ix00");
            const uint32_t cb = GetLe32(b.data() + 4);
            // The super entry's size counts the 8-byte chunk header on top of cb.
            if (bytes != cb + 8 || at + 8 + cb > riff.moviEnd) return Fail("standard index size disagrees");
            // The standard index needs 2 longs per entry, index type 1 (an index of chunks) and
            // chunk id 00db; its 8-byte entries follow 32 bytes of header, with the entry count at
            // 12 and the base offset at 20.
            if (GetLe16(b.data() + 8) != 2 || b[11] != 1 || !Is(b.data() + 16, "00db"))
                return Fail("bad standard index header");
            const uint32_t inUse = GetLe32(b.data() + 12);
            const uint64_t base = GetLe64(b.data() + 20);
            // Testing cb < 24 first keeps cb - 24 from wrapping.
            if (cb < 24 || inUse > (cb - 24) / 8) return Fail("standard index lists more than its room");
            const bool last = s + 1 == m_report.segments;
            // Only the last segment, and only when the rules allow it, may list more frames than
            // its super entry's duration: entries in use 10 with duration 5 passes only there.
            if (inUse != duration && !(last && m_rules.lastSegmentMayLead && inUse > duration))
                return Fail("segment duration disagrees with its index");
            std::vector<uint8_t> entries;
            if (!m_file.Read(at + 32, 8 * size_t(inUse), entries)) return Fail("standard index past the end");
            uint64_t previous = 0;
            for (uint32_t i = 0; i < inUse; ++i) {
                AviChunk chunk;
                // Entry offsets are relative to the base and point at frame data, past the 8-byte
                // chunk header; bit 31 of the size set marks a frame that is not a key frame.
                chunk.offset = base + GetLe32(entries.data() + 8 * i);
                const uint32_t sizeAndKey = GetLe32(entries.data() + 8 * i + 4);
                chunk.size = sizeAndKey & 0x7FFFFFFFu;
                chunk.key = (sizeAndKey & 0x80000000u) == 0;
                // moviList + 20 is the first place frame data can start: 12 bytes of LIST header
                // plus 8 of chunk header.
                if (chunk.offset < riff.moviList + 20 || chunk.offset + chunk.size > riff.moviEnd)
                    return Fail("frame outside its movi list");
                // Offsets must rise strictly within a segment; previous restarts at zero for each
                // one.
                if (chunk.offset <= previous) return Fail("frames out of order");
                previous = chunk.offset;
                // The 8 bytes before the data must be a 00db header whose size matches the entry.
                if (!m_file.Read(chunk.offset - 8, 8, b) || !Is(b.data(), "00db") || GetLe32(b.data() + 4) != chunk.size)
                    return Fail("index entry does not point at its frame chunk");
                m_report.frames.push_back(chunk);
            }
            if (s == 0) m_report.firstRiffFrames = inUse;
        }
        return true;
    }

    bool CheckIdx1() {
        m_report.hasIdx1 = m_idx1 != 0;
        // The flag and the presence of idx1 must agree, whichever way.
        if (((m_report.avihFlags & AVIF_HASINDEX) != 0) != m_report.hasIdx1)
            return Fail("AVIF_HASINDEX disagrees with idx1");
        if (!m_idx1) return true;
        std::vector<uint8_t> b;
        if (!m_file.Read(m_idx1, 8, b)) return Fail("idx1 past the end");
        const uint32_t size = GetLe32(b.data() + 4);
        // idx1 must list exactly the first RIFF's frames, 16 bytes per entry, which also keeps
        // frames[i] below in range.
        if (size % 16 || size / 16 != m_report.firstRiffFrames) return Fail("idx1 does not list the first RIFF's frames");
        if (!m_file.Read(m_idx1 + 8, size, b)) return Fail("idx1 past the end");
        // idx1 offsets count from the movi fourcc and point at chunk headers: with the list at
        // 2048, offset 4 gives a header at 2060 and data at 2068.
        const uint64_t moviFourCc = m_riffs[0].moviList + 8;
        for (uint32_t i = 0; i < size / 16; ++i) {
            const uint8_t* e = b.data() + 16 * size_t(i);
            const AviChunk& frame = m_report.frames[i];
            if (!Is(e, "00db") || ((GetLe32(e + 4) & AVIIF_KEYFRAME) != 0) != frame.key ||
                moviFourCc + GetLe32(e + 8) + 8 != frame.offset || GetLe32(e + 12) != frame.size)
                return Fail("idx1 entry " + std::to_string(i) + " disagrees with the frame");
        }
        return true;
    }

    bool CheckCounts() {
        const uint32_t total = uint32_t(m_report.frames.size());
        uint32_t largest = 0;
        for (const AviChunk& f : m_report.frames) largest = std::max(largest, f.size);
        if (m_report.avihFrames != m_report.firstRiffFrames) return Fail("avih frames disagree with the first RIFF");
        // When the last segment may lead and there are several, the dmlh and strh counts are not
        // compared with the frames found.
        if (!m_rules.lastSegmentMayLead || m_report.segments == 1) {
            if (m_report.dmlhFrames != total) return Fail("dmlh frames disagree with the indexes");
            if (m_report.length != total) return Fail("strh length disagrees with the indexes");
        }
        // The suggested buffer must hold the largest frame listed in any index.
        if (m_report.suggestedBufferSize < largest) return Fail("suggested buffer smaller than a frame");
        return true;
    }

    const File& m_file;
    const ReadRules& m_rules;
    AviReport& m_report;
    std::vector<Riff> m_riffs;
    uint64_t m_hdrl = 0;
    uint64_t m_odml = 0;
    uint64_t m_idx1 = 0;
    bool m_hasIndx = false;
    std::vector<uint8_t> m_superIndex;
};

}  // namespace

AviReport ReadAvi(const std::string& path, const ReadRules& rules) {
    AviReport report;
    File file(path);
    if (!file.Ok()) {
        report.error = "cannot open " + path;
        return report;
    }
    // Run's result is ignored because a failure already left its message in report.error.
    Reader(file, rules, report).Run();
    return report;
}

// Reads only the frame's data, chunk.size bytes at chunk.offset; it fails if that runs past the
// file's size at open.
bool ReadChunk(const std::string& path, const AviChunk& chunk, std::vector<uint8_t>& out) {
    File file(path);
    return file.Ok() && file.Read(chunk.offset, chunk.size, out);
}

}  // namespace avi_test
