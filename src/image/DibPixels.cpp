/*
 * Keeps a picture as one packed block (header, palette, bottom-up rows) plus a separate
 * one-byte-per-pixel alpha plane. m_head mirrors the header at the front of m_dib; Create and the
 * DPI setters copy it back into the block, so the two agree. Row and palette positions are
 * computed from biClrUsed and the padded row width. FreeAll releases every block and clears the
 * header but leaves m_info (DPI, transparency, last error) as it was.
 */
#include "image/DibPixels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using plat::RGBQUAD;

namespace {

// 0 or less gives 1, 2 gives 4, 5 gives 8, and 16 or 32 gives 24.
int RoundBpp(int bpp) {
    if (bpp <= 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    return 24;
}

}  // namespace

CDibPixels::CDibPixels(int type) { m_info.type = type; }

CDibPixels::~CDibPixels() { FreeAll(); }

void CDibPixels::FreeAll() {
    std::free(m_dib);
    std::free(m_alpha);
    std::free(m_selection);
    m_dib = nullptr;
    m_alpha = nullptr;
    m_selection = nullptr;
    m_dibSize = 0;
    m_head = plat::BITMAPINFOHEADER{};
}

void CDibPixels::Destroy() { FreeAll(); }

void* CDibPixels::Create(int width, int height, int bpp, int type) {
    FreeAll();
    if (width <= 0 || height <= 0) {
        SetLastError("CDibImage::Create : width and height must be greater than zero");
        return nullptr;
    }
    bpp = RoundBpp(bpp);
    // Rows are padded to 32 bits: width 10 at 24 bpp gives (240 + 31) / 32 * 4 = 32 bytes.
    uint64_t stride = ((uint64_t(width) * uint64_t(bpp) + 31) / 32) * 4;
    uint64_t pixels = stride * uint64_t(height);
    // The pixel count is bounded too, because the alpha plane takes one byte per pixel even when
    // 1-bit rows are small.
    if (pixels > MAX_PIXEL_BYTES || uint64_t(width) * uint64_t(height) > MAX_PIXEL_BYTES) {
        SetLastError("CDibImage::Create : picture too large");
        return nullptr;
    }
    // 2, 16 or 256 palette entries; 24-bit has none.
    int colors = bpp <= 8 ? (1 << bpp) : 0;
    size_t size = sizeof(plat::BITMAPINFOHEADER) + size_t(colors) * sizeof(RGBQUAD) + size_t(pixels);
    // Zeroed, so every palette entry starts black and every pixel starts as index or value 0.
    m_dib = static_cast<uint8_t*>(std::calloc(1, size));
    if (!m_dib) {
        SetLastError("CDibImage::Create : no memory");
        return nullptr;
    }
    m_dibSize = size;
    m_info.type = type;
    m_head = plat::BITMAPINFOHEADER{};
    m_head.biWidth = width;
    m_head.biHeight = height;
    m_head.biBitCount = uint16_t(bpp);
    m_head.biSizeImage = uint32_t(pixels);
    m_head.biClrUsed = uint32_t(colors);
    // 72 DPI times 39.37 gives 2834.6, rounded to 2835 pixels per metre.
    m_head.biXPelsPerMeter = int32_t(m_info.xDpi * INCHES_PER_METRE + 0.5);
    m_head.biYPelsPerMeter = int32_t(m_info.yDpi * INCHES_PER_METRE + 0.5);
    std::memcpy(m_dib, &m_head, sizeof(m_head));
    return m_dib;
}

int CDibPixels::GetEffWidth() const {
    // Create keeps a row within MAX_PIXEL_BYTES, so it fits an int.
    return m_dib ? int(plat::DibStride(m_head.biWidth, m_head.biBitCount)) : 0;
}

uint8_t* CDibPixels::GetBits() const {
    if (!m_dib) return nullptr;
    // Rows follow the palette: for 8 bpp, 256 entries of 4 bytes come after the header.
    return m_dib + sizeof(plat::BITMAPINFOHEADER) + size_t(GetNumColors()) * sizeof(RGBQUAD);
}

RGBQUAD* CDibPixels::GetPalette() const {
    if (!m_dib || GetNumColors() == 0) return nullptr;
    return reinterpret_cast<RGBQUAD*>(m_dib + sizeof(plat::BITMAPINFOHEADER));
}

int CDibPixels::GetNumColors() const { return m_dib ? int(m_head.biClrUsed) : 0; }

void CDibPixels::SetPaletteColor(int index, RGBQUAD color) {
    RGBQUAD* pal = GetPalette();
    if (pal && index >= 0 && index < GetNumColors()) pal[index] = color;
}

void CDibPixels::SetGrayPalette() {
    int n = GetNumColors();
    for (int i = 0; i < n; ++i) {
        // An even ramp: 256 entries give i, 16 give i * 17.
        auto v = uint8_t(i * 255 / (n - 1));
        SetPaletteColor(i, RGBQUAD{v, v, v, 0});
    }
}

bool CDibPixels::IsGrayScale() const {
    int n = GetNumColors();
    const RGBQUAD* pal = GetPalette();
    if (!pal || n == 0) return false;
    for (int i = 0; i < n; ++i) {
        // An exact ramp is required; the reserved byte is not checked.
        if (pal[i].rgbBlue != i * 255 / (n - 1) || pal[i].rgbGreen != pal[i].rgbBlue ||
            pal[i].rgbRed != pal[i].rgbBlue)
            return false;
    }
    return true;
}

void CDibPixels::SetLastError(const char* text) {
    // Text longer than the buffer is cut off; null stores an empty string.
    std::snprintf(m_info.lastError, sizeof(m_info.lastError), "%s", text ? text : "");
}

void CDibPixels::SetXDpi(int dpi) {
    // Zero or negative falls back to 72. m_info keeps the value even with no block, and Create
    // turns it into the header.
    if (dpi <= 0) dpi = 72;
    m_info.xDpi = dpi;
    m_head.biXPelsPerMeter = int32_t(dpi * INCHES_PER_METRE + 0.5);
    if (m_dib) std::memcpy(m_dib, &m_head, sizeof(m_head));
}

void CDibPixels::SetYDpi(int dpi) {
    if (dpi <= 0) dpi = 72;
    m_info.yDpi = dpi;
    m_head.biYPelsPerMeter = int32_t(dpi * INCHES_PER_METRE + 0.5);
    if (m_dib) std::memcpy(m_dib, &m_head, sizeof(m_head));
}

RGBQUAD CDibPixels::GetTransColor() const {
    const RGBQUAD* pal = GetPalette();
    // The palette entry at the transparent index when in range, otherwise the stored background
    // colour.
    if (pal && m_info.transIndex >= 0 && m_info.transIndex < GetNumColors())
        return pal[m_info.transIndex];
    return m_info.bkgndColor;
}

bool CDibPixels::AlphaCreate() {
    if (!m_dib) return false;
    // An existing plane is reused; either way every pixel is reset to opaque (255).
    if (!m_alpha) {
        m_alpha = static_cast<uint8_t*>(std::malloc(size_t(GetWidth()) * size_t(GetHeight())));
        if (!m_alpha) return false;
    }
    std::memset(m_alpha, 255, size_t(GetWidth()) * size_t(GetHeight()));
    return true;
}

void CDibPixels::AlphaDelete() {
    std::free(m_alpha);
    m_alpha = nullptr;
}

uint8_t* CDibPixels::AlphaGetPointer(int x, int y) const {
    if (!m_alpha || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return nullptr;
    return m_alpha + size_t(y) * size_t(GetWidth()) + size_t(x);
}

uint8_t CDibPixels::AlphaGet(int x, int y) const {
    const uint8_t* p = AlphaGetPointer(x, y);
    // No plane or a point outside gives 255, fully opaque.
    return p ? *p : 255;
}

void CDibPixels::Transfer(CDibPixels& other) {
    if (&other == this) return;
    FreeAll();
    m_dib = other.m_dib;
    m_dibSize = other.m_dibSize;
    m_head = other.m_head;
    m_info = other.m_info;
    m_alpha = other.m_alpha;
    m_selection = other.m_selection;
    // Nulled before other.FreeAll so the blocks now held here are not freed.
    other.m_dib = nullptr;
    other.m_alpha = nullptr;
    other.m_selection = nullptr;
    other.FreeAll();
}


RGBQUAD CDibPixels::GetPixelColor(int x, int y) const {
    // Outside the picture or with no block: the transparent palette colour if set, otherwise the
    // background colour.
    RGBQUAD result = m_info.bkgndColor;
    const RGBQUAD* pal = GetPalette();
    if (!m_dib || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) {
        if (pal && m_info.transIndex >= 0 && m_info.transIndex < GetNumColors()) return pal[m_info.transIndex];
        return result;
    }
    const uint8_t* row = GetBits() + size_t(y) * size_t(GetEffWidth());
    int bpp = GetBpp();
    if (bpp == 24) {
        result.rgbBlue = row[3 * x];
        result.rgbGreen = row[3 * x + 1];
        result.rgbRed = row[3 * x + 2];
        // 24-bit pixels carry the background colour's reserved byte.
        result.rgbReserved = m_info.bkgndColor.rgbReserved;
        return result;
    }
    int perByte = 8 / bpp;
    // Same packing as Draw: bpp 1 and x 10 read byte 1 with shift 8 - 3 = 5.
    int shift = 8 - bpp * (x % perByte + 1);
    int index = (row[x / perByte] >> shift) & ((1 << bpp) - 1);
    // An index beyond the palette gives the background colour.
    return pal && index < GetNumColors() ? pal[index] : result;
}
