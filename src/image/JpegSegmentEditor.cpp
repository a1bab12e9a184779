/*
 * Parses a JPEG's marker segments, from SOI up to the start of scan, into a list of marker and
 * payload pairs, and keeps the scan and everything after it as one raw byte block. Remove,
 * InsertAfterJfif and SetJfifDensity edit that list. Build writes the list back with fresh
 * big-endian lengths, followed by the untouched block. JfifIndex finds the JFIF header for the
 * editing calls, and m_inserted counts the segments placed right after it so later inserts keep
 * their order. Parse resets all of this state and must succeed before any edit.
 */
#include "image/JpegSegmentEditor.h"

#include <cstring>

#include "common/LittleEndian.h"
#include "platform/os/RegularFile.h"
#include "platform/os/WholeFileWriter.h"

namespace {

constexpr uint8_t SOI = 0xD8;
constexpr uint8_t EOI = 0xD9;
constexpr uint8_t SOS = 0xDA;
constexpr uint8_t TEM = 0x01;
constexpr uint8_t RST0 = 0xD0;
constexpr uint8_t RST7 = 0xD7;
constexpr size_t JFIF_UNITS = 7;  // offset of the density units in the APP0 payload
constexpr size_t JFIF_MIN_PAYLOAD = 14;
// Files larger than this are no still of ours.
constexpr size_t MAX_FILE_BYTES = size_t(256) << 20;

bool Standalone(uint8_t marker) { return marker == TEM || (marker >= RST0 && marker <= RST7); }

}  // namespace

bool CJpegSegmentEditor::Segment::StartsWith(std::string_view prefix) const {
    return payload.size() >= prefix.size() && std::memcmp(payload.data(), prefix.data(), prefix.size()) == 0;
}

bool CJpegSegmentEditor::Parse(const uint8_t* data, size_t size) {
    m_segments.clear();
    m_scan.clear();
    m_inserted = 0;
    if (size < 4 || data[0] != 0xFF || data[1] != SOI) return false;
    size_t pos = 2;
    while (pos < size) {
        if (data[pos] != 0xFF) return false;
        while (pos < size && data[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= size) return false;
        const uint8_t marker = data[pos++];
        if (marker == SOS) {
            // Starts at the FF in front of the SOS marker so Build can append the block as it is;
            // any markers after the scan, EOI included, are carried along unparsed.
            m_scan.assign(data + pos - 2, data + size);
            return true;
        }
        // An end marker, a second start or FF 00 before the scan means the data cannot be edited.
        if (marker == EOI || marker == SOI || marker == 0) return false;
        if (Standalone(marker)) {
            m_segments.push_back({marker, {}});
            continue;
        }
        if (size - pos < 2) return false;
        // The length counts its own two bytes: FF E0 00 10 gives 16, so the payload is 14 bytes
        // starting at pos + 2.
        const size_t length = zx::GetBe16(data + pos);
        if (length < 2 || length > size - pos) return false;
        m_segments.push_back({marker, std::vector<uint8_t>(data + pos + 2, data + pos + length)});
        pos += length;
    }
    // Data that ends before a start of scan is refused.
    return false;
}

std::vector<uint8_t> CJpegSegmentEditor::Build() const {
    std::vector<uint8_t> out{0xFF, SOI};
    for (const Segment& s : m_segments) {
        out.push_back(0xFF);
        out.push_back(s.marker);
        if (Standalone(s.marker)) continue;
        uint8_t length[2];
        // Fill bytes skipped by Parse are not written back. Parsed payloads came from a 16-bit
        // length and inserted ones are capped at MAX_PAYLOAD, so the sum fits.
        zx::PutBe16(length, uint16_t(s.payload.size() + 2));
        out.insert(out.end(), length, length + 2);
        out.insert(out.end(), s.payload.begin(), s.payload.end());
    }
    out.insert(out.end(), m_scan.begin(), m_scan.end());
    return out;
}

size_t CJpegSegmentEditor::JfifIndex() const {
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const Segment& s = m_segments[i];
        if (s.marker == APP0 && s.payload.size() >= JFIF_MIN_PAYLOAD && s.StartsWith(std::string_view("JFIF\0", 5)))
            return i;
    }
    // The segment count stands for "no JFIF header".
    return m_segments.size();
}

void CJpegSegmentEditor::Remove(uint8_t marker, std::string_view prefix) {
    const size_t jfif = JfifIndex();
    // Walks backwards so that erasing does not shift the indices still to visit; an empty prefix
    // removes every segment of the marker.
    for (size_t i = m_segments.size(); i-- > 0;) {
        if (m_segments[i].marker != marker || !m_segments[i].StartsWith(prefix)) continue;
        // Keep the place of what was inserted after the JFIF header.
        if (jfif < m_segments.size() && i > jfif && i <= jfif + m_inserted) --m_inserted;
        m_segments.erase(m_segments.begin() + std::ptrdiff_t(i));
    }
}

bool CJpegSegmentEditor::InsertAfterJfif(uint8_t marker, std::vector<uint8_t> payload) {
    // Standalone markers are refused because Build writes no length or payload for them.
    if (payload.size() > MAX_PAYLOAD || Standalone(marker)) return false;
    const size_t jfif = JfifIndex();
    // Inserted segments take the m_inserted places after the JFIF header, or after SOI when there
    // is none. With JFIF at index 0 and two segments already inserted, the next one goes to index
    // 3, after them.
    const size_t at = (jfif < m_segments.size() ? jfif + 1 : 0) + m_inserted;
    m_segments.insert(m_segments.begin() + std::ptrdiff_t(at), Segment{marker, std::move(payload)});
    ++m_inserted;
    return true;
}

bool CJpegSegmentEditor::SetJfifDensity(uint8_t units, uint16_t x, uint16_t y) {
    const size_t jfif = JfifIndex();
    if (jfif >= m_segments.size()) return false;
    // JfifIndex accepts only payloads of at least 14 bytes, so offsets 7 to 11 (units, then the X
    // and Y densities, big-endian) are in range.
    uint8_t* p = m_segments[jfif].payload.data() + JFIF_UNITS;
    p[0] = units;
    zx::PutBe16(p + 1, x);
    zx::PutBe16(p + 3, y);
    return true;
}

bool CJpegSegmentEditor::ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    return plat::os::ReadRegularFile(path, bytes) && bytes.size() <= MAX_FILE_BYTES;
}

bool CJpegSegmentEditor::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    plat::os::WholeFileWriter file(path, plat::os::CommitMode::REPLACE);
    // Commit runs only after Open and Write have both succeeded.
    return file.Open() == plat::os::WHOLE_FILE_OK && file.Write(bytes.data(), bytes.size()) == plat::os::WHOLE_FILE_OK &&
           file.Commit() == plat::os::WHOLE_FILE_OK;
}
