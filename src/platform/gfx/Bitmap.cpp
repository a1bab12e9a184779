/*
 * Bitmap keeps its pixels in a byte vector described by width, height, bit depth, row stride, row
 * order and an optional palette. Create builds a zeroed 32-bit top-down buffer, and
 * CreateDIBSection builds one from a BITMAPINFO header. Both refuse sides above MAX_SIDE or
 * buffers above MAX_BYTES. GetPixel and SetPixel bounds-check, then pass the row from Row to
 * detail::ReadPixel and detail::WritePixel. GetDIBits copies rows out in the caller's DIB format
 * and converts depth per pixel.
 */
#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gfx/PixelAccess.h"

namespace plat {

namespace {

// Larger sizes come only from broken headers; refusing them keeps a bad
// file from asking for gigabytes.
constexpr int MAX_SIDE = 65535;
// 2^30 bytes. The side limit alone is not enough: 65535 × 65535 × 4 is about 17.2e9 bytes, so that
// size is refused here.
constexpr size_t MAX_BYTES = size_t(1) << 30;

bool SupportedDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }

// Zero for depths above 8. A biClrUsed of 0 means the full table, and larger counts are capped: 4
// bits with biClrUsed 20 gives 16.
int PaletteSize(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    int full = 1 << h.biBitCount;
    return h.biClrUsed == 0 ? full : int(std::min<DWORD>(h.biClrUsed, DWORD(full)));
}

}  // namespace

namespace detail {

// Entries are stored blue, green, red. Depths other than 1, 4 and 8 leave out empty.
void DefaultPalette(int bpp, std::vector<RGBQUAD>& out) {
    out.clear();
    auto add = [&](int r, int g, int b) {
        out.push_back(RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0});
    };
    if (bpp == 1) {
        add(0, 0, 0);
        add(255, 255, 255);
    } else if (bpp == 4) {
        static const uint8_t vga[16][3] = {
            {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : vga) add(c[0], c[1], c[2]);
    } else if (bpp == 8) {
        // A 6×6×6 cube in steps of 51 gives 216 entries, and 40 greys follow, for 256 in all.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
        // Greys between the cube's own grey levels.
        for (int i = 0; i < 40; ++i) {
            int level = (i + 1) * 255 / 41;
            // A grey that lands on a cube level is moved up by one so it is not a duplicate entry.
            if (level % 51 == 0) ++level;
            add(level, level, level);
        }
    }
}

}  // namespace detail

Bitmap::Bitmap(int width, int height) { Create(width, height); }

// Zero sizes pass and give an empty buffer.
bool Bitmap::Create(int width, int height) {
    if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
    size_t bytes = size_t(width) * size_t(height) * 4;
    if (bytes > MAX_BYTES) return false;
    try {
        // The buffer is built in a temporary first. On bad_alloc the old pixels and fields are
        // left as they were.
        std::vector<uint8_t> pixels(bytes, 0);
        m_pixels = std::move(pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_bpp = 32;
    m_stride = width * 4;
    m_topDown = true;
    m_palette.clear();
    return true;
}

std::unique_ptr<Bitmap> Bitmap::CreateDIBSection(const BITMAPINFO* info, void** bits) {
    // Cleared first, so every failure leaves *bits null.
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB ||
        !SupportedDepth(h.biBitCount)) {
        return nullptr;
    }
    // A negative height marks a top-down DIB. Negating in 64 bits keeps INT_MIN from overflowing.
    int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    if (h.biWidth <= 0 || height == 0 || h.biWidth > MAX_SIDE || height > MAX_SIDE) return nullptr;
    int stride = int(DibStride(h.biWidth, h.biBitCount));
    size_t bytes = size_t(stride) * size_t(height);
    if (bytes > MAX_BYTES) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    try {
        bitmap->m_pixels.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    bitmap->m_width = h.biWidth;
    bitmap->m_height = int(height);
    bitmap->m_bpp = h.biBitCount;
    bitmap->m_stride = stride;
    bitmap->m_topDown = h.biHeight < 0;
    // For depths above 8, SetPalette returns at once and the palette stays empty.
    bitmap->SetPalette(info->bmiColors, PaletteSize(h));
    if (bits) *bits = bitmap->m_pixels.data();
    return bitmap;
}

// The palette is always resized to the full 1 << bpp entries, and entries past count stay zero.
// The count is clamped: 300 for 8 bits copies 256, and -1 copies none.
void Bitmap::SetPalette(const RGBQUAD* entries, int count) {
    if (m_bpp > 8) return;
    int full = 1 << m_bpp;
    m_palette.assign(size_t(full), RGBQUAD{});
    if (entries) std::copy(entries, entries + std::clamp(count, 0, full), m_palette.begin());
}

COLORREF Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
    return detail::ToColorRef(
        detail::ReadPixel(Row(y), x, m_bpp, m_palette.data(), int(m_palette.size())));
}

void Bitmap::SetPixel(int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    detail::WritePixel(Row(y), x, m_bpp, m_palette.data(), int(m_palette.size()),
                       detail::ToXrgb(color));
}

void Bitmap::GetObject(BITMAP* out) const {
    if (!out) return;
    out->bmType = 0;
    out->bmWidth = m_width;
    out->bmHeight = m_height;
    out->bmWidthBytes = m_stride;
    out->bmPlanes = 1;
    out->bmBitsPixel = WORD(m_bpp);
    // The const_cast hands out the pixel memory through a non-const pointer.
    out->bmBits = const_cast<uint8_t*>(m_pixels.data());
}

BITMAPINFOHEADER Bitmap::InfoHeader() const {
    BITMAPINFOHEADER h;
    h.biWidth = m_width;
    // A negative height records top-down order, matching the DIB convention.
    h.biHeight = m_topDown ? -m_height : m_height;
    h.biBitCount = WORD(m_bpp);
    h.biSizeImage = DWORD(size_t(m_stride) * size_t(m_height));
    h.biClrUsed = DWORD(m_palette.size());
    return h;
}

std::unique_ptr<Bitmap> CreateCompatibleBitmap(int width, int height) {
    auto bitmap = std::make_unique<Bitmap>();
    if (!bitmap->Create(width, height)) return nullptr;
    return bitmap;
}

int GetDIBits(const Bitmap& bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
    // Any failure returns 0 scans.
    if (!info || usage != DIB_RGB_COLORS || bitmap.IsEmpty()) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    // With no bits buffer, the header is filled with this bitmap's size and the height is
    // returned.
    if (!bits) {
        // Asked only for the format.
        h.biWidth = bitmap.Width();
        h.biHeight = bitmap.Height();
        h.biPlanes = 1;
        // A depth of 0 defaults to 32.
        if (h.biBitCount == 0) h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(DibStride(bitmap.Width(), h.biBitCount) * bitmap.Height());
        return bitmap.Height();
    }
    int bpp = h.biBitCount;
    if (!SupportedDepth(bpp) || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0) {
        return 0;
    }
    bool topDown = h.biHeight < 0;
    int64_t dibHeight = topDown ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    if (h.biWidth > MAX_SIDE || dibHeight > MAX_SIDE) return 0;
    std::vector<RGBQUAD> palette;
    if (bpp <= 8) {
        detail::DefaultPalette(bpp, palette);
        // Indexed targets get the default palette, not the bitmap's own palette. The same table is
        // used to map pixels in WritePixel.
        std::copy(palette.begin(), palette.end(), info->bmiColors);
        h.biClrUsed = 0;
    }
    int stride = int(DibStride(h.biWidth, bpp));
    // Only the narrower width is converted. The rest of each row stays zero from the memset.
    int width = std::min<int>(h.biWidth, bitmap.Width());
    // Example: startScan 10, scanLines 100 and a DIB height of 50 copy scans 10 to 49 and return
    // 40.
    int64_t end = std::min<int64_t>(int64_t(startScan) + scanLines, dibHeight);
    int copied = 0;
    auto* out = static_cast<uint8_t*>(bits);
    for (int64_t scan = startScan; scan < end; ++scan) {
        // A DIB scan counts from its first stored row: the bottom row of a
        // bottom-up DIB. The bitmap's rows map to the DIB's rows from the top.
        int64_t yTop = topDown ? scan : dibHeight - 1 - scan;
        uint8_t* dst = out + size_t(scan - startScan) * size_t(stride);
        std::memset(dst, 0, size_t(stride));
        // DIB rows below the bitmap's last row are left all zero.
        if (yTop < bitmap.Height()) {
            const uint8_t* src = bitmap.Row(int(yTop));
            // Fast path: the first three bytes of each 32-bit pixel are copied and the fourth is
            // dropped.
            if (bitmap.BitsPerPixel() == 32 && bpp == 24) {
                for (int x = 0; x < width; ++x) {
                    dst[x * 3] = src[x * 4];
                    dst[x * 3 + 1] = src[x * 4 + 1];
                    dst[x * 3 + 2] = src[x * 4 + 2];
                }
            } else {
                for (int x = 0; x < width; ++x) {
                    uint32_t v = detail::ReadPixel(src, x, bitmap.BitsPerPixel(),
                                                   bitmap.Palette().data(),
                                                   int(bitmap.Palette().size()));
                    detail::WritePixel(dst, x, bpp, palette.data(), int(palette.size()), v);
                }
            }
        }
        // Zero-filled scans count as copied too.
        ++copied;
    }
    return copied;
}

}  // namespace plat
