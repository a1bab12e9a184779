// The menu's device-independent raster image: every background, button
// picture, mask, slideshow picture and effect image is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "autorun/PixelStore.h"
#include "platform/Types.h"
#include "platform/gfx/GfxDefs.h"

namespace plat {
class Dc;
}

// Kind codes.
constexpr int RI_GREY2 = 1;         // 1 bit, grey 0 and 255
constexpr int RI_GREY16 = 4;        // 4 bits, 16 greys
constexpr int RI_GREY256 = 8;       // 8 bits, 256 greys
constexpr int RI_GREY16_BYTE = 32;  // 8 bits, 16 greys, low 4 bits count
constexpr int RI_PALETTE2 = 1001;
constexpr int RI_PALETTE16 = 1004;
constexpr int RI_PALETTE256 = 1008;
constexpr int RI_PALETTE16_BYTE = 1032;
constexpr int RI_RGB15 = 3015;
constexpr int RI_RGB16 = 3016;
constexpr int RI_RGB24 = 3024;  // bytes blue, green, red
constexpr int RI_RGB32 = 3032;

// Bits per pixel of a kind; 0 for an unknown kind.
int RasterKindBits(int kind);

// One palette entry as the image keeps it.
struct RasterColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// An entry of the fixed palette realised on displays of 256 colours or fewer.
struct FixedPaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};
constexpr uint8_t PC_NOCOLLAPSE = 0x04;
constexpr int FIXED_PALETTE_SIZE = 236;
const FixedPaletteEntry* FixedDisplayPalette();
// True when the device shows at most 256 colours through a palette.
bool DeviceNeedsPalette(const plat::Dc& dc);

class CRasterImage {
public:
    CRasterImage();
    virtual ~CRasterImage();
    CRasterImage(const CRasterImage&) = delete;
    CRasterImage& operator=(const CRasterImage&) = delete;

    // Sets size and kind (with a new own palette for the palette kinds) and
    // discards the old pixels. False for an unknown kind.
    bool CreateImage(int width, int height, int kind);
    // Creates the pixel store for the current size and depth.
    bool Allocate();
    bool HasPixels() const { return m_pixels && m_pixels->HasBlock(); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bits; }
    int Kind() const { return m_kind; }
    int XDpi() const { return m_xDpi; }
    int YDpi() const { return m_yDpi; }
    int Stride() const { return m_pixels ? m_pixels->Stride() : 0; }
    const CPixelStore* Pixels() const { return m_pixels.get(); }

    // Own palette entries (clipped to the palette's size); false for an
    // image without own palette.
    bool SetPalette(const plat::RGBQUAD* entries, int count);
    // Entries of the palette in use (own or shared grey) as blue, green, red
    // triples into `out` (room for `maxEntries`); returns the entries written.
    int GetPaletteBgr(uint8_t* out, int maxEntries) const;
    // Entries of the palette in use; 0 for direct-colour kinds.
    int PaletteSize() const;

    // Rectangle access: x, y, width, height >= 0 and inside the image, a
    // buffer given; otherwise nothing is copied and false returned. Sub-byte
    // depths need x on a byte boundary.
    bool ReadRect(int x, int y, int width, int height, void* buffer, int bufferStride) const;
    bool WriteRect(int x, int y, int width, int height, const void* buffer, int bufferStride);

    // Rows as 3-byte blue, green, red pixels, `width * 3` bytes per row.
    // 24-bit images directly, 8-bit images through their palette; any other
    // depth shows the unsupported-depth message and fails.
    bool GetRowsRgb(int x, int y, int width, int height, uint8_t* buffer) const;
    // Only for 24-bit images.
    bool PutRowsRgb(int x, int y, int width, int height, const uint8_t* buffer);

    // Reads an uncompressed BMP file of 1, 4, 8, 24 or 32 bits.
    bool LoadBmp(const std::string& path);
    bool LoadBmp(const uint8_t* data, size_t size);

    // Copies a rectangle of the bitmap selected into `dc` into this image,
    // which becomes width x height of its kind: 3024, or 1 (then x must lie
    // on a byte boundary). Other kinds fail.
    bool CaptureFromDc(plat::Dc& dc, int x, int y, int width, int height);
    // Places the source rectangle at (xDest, yDest), unscaled.
    bool DrawUnscaled(plat::Dc& dc, int xDest, int yDest, int width, int height, int xSrc,
                      int ySrc) const;
    bool Draw(plat::Dc& dc, const plat::RECT& dest, const plat::RECT& src) const;

    // The 40-byte header (top-down rows) followed by the palette, as the
    // drawing calls take it.
    std::vector<uint8_t> DeviceHeader() const;

private:
    struct Palette {
        RasterColor entries[256];
        int size = 0;   // entries the palette holds
        int count = 0;  // entries set
    };

    bool RectInside(int x, int y, int width, int height) const;
    bool CopyRect(int x, int y, int width, int height, uint8_t* buffer, int bufferStride, bool intoImage) const;
    // Largest device header: the info header and a full 256-entry palette.
    static constexpr size_t kMaxDeviceHeaderBytes = sizeof(plat::BITMAPINFOHEADER) + 256 * sizeof(plat::RGBQUAD);
    // Writes the device header into `out` (kMaxDeviceHeaderBytes of room);
    // returns its size.
    size_t WriteDeviceHeader(uint8_t* out) const;
    // Locks the pixels and calls `draw(bits, info)`; every draw comes here,
    // so nothing in it allocates.
    template <typename DrawFn>
    bool WithDeviceBits(plat::Dc& dc, const DrawFn& draw) const;
    // Entry `index` (below PaletteSize()) of the palette in use.
    plat::RGBQUAD PaletteEntry(int index) const;

    int m_width = 0;
    int m_height = 0;
    int m_bits = 1;
    int m_kind = RI_GREY2;
    int m_xDpi = 72;
    int m_yDpi = 72;
    std::unique_ptr<CPixelStore> m_pixels;
    std::unique_ptr<Palette> m_palette;
};
