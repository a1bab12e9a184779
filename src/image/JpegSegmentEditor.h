// Edits the marker segments in front of a JPEG file's scan without touching
// the compressed picture: segments are read up to the start of scan, may be
// removed, inserted after the JFIF header or changed, and the file is
// written back with the scan and everything after it byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CJpegSegmentEditor {
public:
    static constexpr uint8_t APP0 = 0xE0;
    static constexpr uint8_t APP1 = 0xE1;
    static constexpr uint8_t COM = 0xFE;
    // A segment's payload is at most this long (its length field counts itself).
    static constexpr size_t MAX_PAYLOAD = 65533;

    struct Segment {
        uint8_t marker = 0;
        std::vector<uint8_t> payload;
        bool StartsWith(std::string_view prefix) const;
    };

    // Reads the segments from SOI to the start of scan; false for anything
    // else than a JPEG whose segment lengths stay inside the data.
    bool Parse(const uint8_t* data, size_t size);
    // The file as edited.
    std::vector<uint8_t> Build() const;

    const std::vector<Segment>& Segments() const { return m_segments; }
    // Removes the segments of `marker` whose payload starts with `prefix`.
    void Remove(uint8_t marker, std::string_view prefix);
    // Inserts after the JFIF APP0 segment (after SOI when there is none) and
    // after the segments inserted there before; false when too long.
    bool InsertAfterJfif(uint8_t marker, std::vector<uint8_t> payload);
    // The JFIF header's density: units (0 none, 1 per inch, 2 per cm) and
    // the two densities; false without a JFIF header.
    bool SetJfifDensity(uint8_t units, uint16_t x, uint16_t y);

    // Reads `path`, lets `edit` change the segments and writes the file
    // back through a temporary file renamed over it. False (file
    // untouched) when it is no JPEG, `edit` declines or the write fails.
    template <typename Edit>
    static bool EditFile(const std::string& path, Edit edit) {
        std::vector<uint8_t> bytes;
        CJpegSegmentEditor editor;
        if (!ReadFile(path, bytes) || !editor.Parse(bytes.data(), bytes.size()) || !edit(editor)) return false;
        return WriteFile(path, editor.Build());
    }

private:
    static bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);
    static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
    size_t JfifIndex() const;

    std::vector<Segment> m_segments;
    std::vector<uint8_t> m_scan;  // from the start-of-scan marker to the end
    size_t m_inserted = 0;
};
