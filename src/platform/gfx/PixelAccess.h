// Internal: reading and writing pixels of any bitmap format as 0x00RRGGBB
// (the BGRX byte order of a 32-bit surface read as a little-endian word).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Types.h"
#include "platform/gfx/GfxDefs.h"

namespace plat::detail {

inline uint32_t ToXrgb(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t xrgb) {
    return ((xrgb >> 16) & 0xFF) | (xrgb & 0xFF00) | ((xrgb & 0xFF) << 16);
}
inline uint32_t QuadToXrgb(const RGBQUAD& q) {
    return uint32_t(q.rgbBlue) | (uint32_t(q.rgbGreen) << 8) | (uint32_t(q.rgbRed) << 16);
}

// Index of the palette entry nearest to a colour (squared distance).
inline int NearestIndex(const RGBQUAD* palette, int count, uint32_t xrgb) {
    int r = int((xrgb >> 16) & 0xFF), g = int((xrgb >> 8) & 0xFF), b = int(xrgb & 0xFF);
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < count; ++i) {
        int dr = r - palette[i].rgbRed, dg = g - palette[i].rgbGreen, db = b - palette[i].rgbBlue;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

// Reads pixel x of a row in the given depth. Palette entries missing from a
// short colour table read as black.
inline uint32_t ReadPixel(const uint8_t* row, int x, int bpp, const RGBQUAD* palette,
                          int paletteCount) {
    int index;
    switch (bpp) {
    case 32: {
        uint32_t v;
        std::memcpy(&v, row + size_t(x) * 4, 4);
        return v & 0x00FFFFFF;
    }
    case 24: {
        const uint8_t* p = row + size_t(x) * 3;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    }
    case 16: {
        // 5-5-5, the only 16-bit layout without bit fields.
        uint32_t v = uint32_t(row[size_t(x) * 2]) | (uint32_t(row[size_t(x) * 2 + 1]) << 8);
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return ((b << 3) | (b >> 2)) | (((g << 3) | (g >> 2)) << 8) | (((r << 3) | (r >> 2)) << 16);
    }
    case 8: index = row[x]; break;
    case 4: index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F; break;
    case 1: index = (row[x / 8] >> (7 - (x & 7))) & 1; break;
    default: return 0;
    }
    return index < paletteCount ? QuadToXrgb(palette[index]) : 0;
}

inline void WritePixel(uint8_t* row, int x, int bpp, const RGBQUAD* palette, int paletteCount,
                       uint32_t xrgb) {
    switch (bpp) {
    case 32: {
        uint32_t v = xrgb & 0x00FFFFFF;
        std::memcpy(row + size_t(x) * 4, &v, 4);
        return;
    }
    case 24: {
        uint8_t* p = row + size_t(x) * 3;
        p[0] = uint8_t(xrgb);
        p[1] = uint8_t(xrgb >> 8);
        p[2] = uint8_t(xrgb >> 16);
        return;
    }
    default: break;
    }
    int index = paletteCount > 0 ? NearestIndex(palette, paletteCount, xrgb) : 0;
    switch (bpp) {
    case 8: row[x] = uint8_t(index); break;
    case 4: {
        uint8_t& byte = row[x / 2];
        byte = (x & 1) ? uint8_t((byte & 0xF0) | index) : uint8_t((byte & 0x0F) | (index << 4));
        break;
    }
    case 1: {
        uint8_t mask = uint8_t(0x80 >> (x & 7));
        row[x / 8] = index ? uint8_t(row[x / 8] | mask) : uint8_t(row[x / 8] & ~mask);
        break;
    }
    default: break;
    }
}

// The colour tables GetDIBits writes for 1, 4 and 8 bits.
void DefaultPalette(int bpp, std::vector<RGBQUAD>& out);

}  // namespace plat::detail
