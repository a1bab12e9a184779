// A pixel surface. Device bitmaps (window surfaces, compatible bitmaps) are
// 32-bit BGRX with rows top-down; DIB sections keep the caller's format
// (1, 4, 8, 24 or 32 bits, bottom-up or top-down rows, colour table) so the
// caller may read and write their bits directly, as with Windows DIB sections.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"
#include "platform/gfx/GfxDefs.h"

namespace plat {

class Bitmap {
public:
    Bitmap() = default;
    // A 32-bit device bitmap, black.
    Bitmap(int width, int height);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    Bitmap(Bitmap&& other) noexcept { *this = std::move(other); }
    Bitmap& operator=(Bitmap&& other) noexcept;

    // Replaces the pixels with a black 32-bit surface; false for a negative
    // size or when memory runs out. A 0 x 0 bitmap is valid and draws nothing.
    bool Create(int width, int height);
    // A 32-bit device bitmap over width x height x 4 bytes the caller
    // provides (a display's shared memory segment); `keep` holds that memory
    // for as long as the bitmap uses it. The pixels are left as they are.
    void CreateOver(int width, int height, uint8_t* pixels, std::shared_ptr<void> keep);

    // A DIB section from a header (and colour table for <= 8 bits). Returns
    // null for an unsupported format (compressed, bit count not 1/4/8/24/32,
    // zero or absurd size). *bits, when given, receives the pixel pointer.
    static std::unique_ptr<Bitmap> CreateDIBSection(const BITMAPINFO* info, void** bits);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bpp; }
    // Bytes between stored rows.
    int Stride() const { return m_stride; }
    // Storage order of a DIB section; device bitmaps are top-down.
    bool TopDown() const { return m_topDown; }
    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }

    // First stored row (the bottom row of a bottom-up DIB).
    uint8_t* Bits() { return m_data; }
    const uint8_t* Bits() const { return m_data; }
    // Row y counted from the top, whatever the storage order.
    uint8_t* Row(int y) { return m_data + RowOffset(y); }
    const uint8_t* Row(int y) const { return m_data + RowOffset(y); }

    // Colour table of a <= 8-bit DIB section (empty otherwise).
    const std::vector<RGBQUAD>& Palette() const { return m_palette; }
    void SetPalette(const RGBQUAD* entries, int count);

    // Pixel access in COLORREF; outside the bitmap Get gives CLR_INVALID and
    // Set does nothing.
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);

    // GetObject: size, row bytes, bit depth and bits.
    void GetObject(BITMAP* out) const;

    // A header describing this bitmap as a DIB (top-down when stored so).
    BITMAPINFOHEADER InfoHeader() const;

private:
    // A 32-bit top-down surface of that size, without a colour table.
    void SetDeviceLayout(int width, int height);
    size_t RowOffset(int y) const {
        int stored = m_topDown ? y : m_height - 1 - y;
        return size_t(stored) * size_t(m_stride);
    }

    int m_width = 0;
    int m_height = 0;
    int m_bpp = 32;
    int m_stride = 0;
    bool m_topDown = true;
    std::vector<uint8_t> m_pixels;
    uint8_t* m_data = nullptr;    // m_pixels, or memory given to CreateOver
    std::shared_ptr<void> m_keep;  // holds that memory
    std::vector<RGBQUAD> m_palette;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A 32-bit bitmap, as CreateCompatibleBitmap gives for every DC here.
std::unique_ptr<Bitmap> CreateCompatibleBitmap(int width, int height);

// Copies rows of `bitmap` into `bits` in the format `info` asks for (1, 4, 8,
// 24 or 32 bits; rows bottom-up unless biHeight is negative). `startScan` and
// `scanLines` count DIB rows from the DIB's first stored row. With bits null,
// fills in the header (size, 32 bits, image size) and returns the height.
// For 1, 4 and 8 bits the colour table is written (black/white, 16 colours,
// a 6x6x6 cube with greys) and pixels take the nearest entry.
// Returns the rows copied, 0 on failure.
int GetDIBits(const Bitmap& bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage);

}  // namespace plat
