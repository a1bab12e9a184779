// Builds BMP files in memory for the tests: any header field can be set,
// so refused files are as easy to make as good ones.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bmptest {

struct Bmp {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    int32_t pelsPerMeter = 2835;
    uint32_t infoSize = 40;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    // Rows top-down, each `Stride()` bytes; stored bottom-up in the file.
    std::vector<uint8_t> rows;
    // Overrides; 0 means computed.
    uint32_t pixelOffset = 0;
    int extraBytes = 0;  // negative cuts the file short

    int Stride() const { return int((int64_t(width) * bits + 7) / 8 + 3) / 4 * 4; }

    void Fill(uint8_t value) { rows.assign(size_t(Stride()) * size_t(height < 0 ? -height : height), value); }
    uint8_t* Row(int y) { return rows.data() + size_t(y) * size_t(Stride()); }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        auto put16 = [&](uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
        auto put32 = [&](uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
        uint32_t offset = pixelOffset ? pixelOffset : uint32_t(54 + palette.size() * 4);
        put16(0x4D42);
        put32(0);
        put32(0);
        put32(offset);
        put32(infoSize);
        put32(uint32_t(width));
        put32(uint32_t(height));
        put16(1);
        put16(bits);
        put32(compression);
        put32(0);
        put32(uint32_t(pelsPerMeter));
        put32(uint32_t(pelsPerMeter));
        put32(uint32_t(palette.size()));
        put32(0);
        for (uint32_t c : palette) put32(c);
        while (out.size() < offset) out.push_back(0);
        int h = height < 0 ? -height : height;
        size_t stride = size_t(Stride());
        for (int i = h - 1; i >= 0; --i) {
            if (rows.size() >= (size_t(i) + 1) * stride) out.insert(out.end(), rows.begin() + long(i * stride), rows.begin() + long((i + 1) * stride));
        }
        if (extraBytes < 0) out.resize(out.size() - size_t(-extraBytes));
        out.insert(out.end(), size_t(extraBytes > 0 ? extraBytes : 0), 0);
        return out;
    }

    void Write(const std::string& path) const {
        std::vector<uint8_t> b = Bytes();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
    }
};

// A 24-bit picture whose pixel (x, y) is blue x, green y, red `tag`.
inline Bmp Gradient24(int width, int height, uint8_t tag) {
    Bmp b;
    b.width = width;
    b.height = height;
    b.bits = 24;
    b.Fill(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            b.Row(y)[3 * x] = uint8_t(x);
            b.Row(y)[3 * x + 1] = uint8_t(y);
            b.Row(y)[3 * x + 2] = tag;
        }
    }
    return b;
}

}  // namespace bmptest
