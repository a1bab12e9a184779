// Drawing a CDibImage onto a device context, and taking one from a bitmap.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "image/DibImage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"

using plat::RECT;
using plat::RGBQUAD;

namespace {

// Positive height makes the 24-bit section bottom-up like the picture's own rows; every field not
// set here stays zero.
plat::BITMAPINFO Info24(int width, int height) {
    plat::BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = 24;
    return info;
}

// Positions and sizes may be any ints; their sums are taken in 64 bits and
// brought back into the int range, where no device reaches.
int SumInRange(int a, int b) { return int(std::clamp<int64_t>(int64_t(a) + b, INT_MIN, INT_MAX)); }

// Overlap of two rectangles; if they do not overlap, the result is the all-zero rectangle, which
// IsEmpty reports as empty.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) r = RECT{};
    return r;
}

}  // namespace

int CDibImage::Draw(plat::Dc* dc, int x, int y, int cx, int cy, const RECT* clip) {
    // A disabled picture, a missing block or device, or a zero width or height draws nothing.
    if (!m_dib || !dc || cx == 0 || cy == 0 || !m_info.enabled) return 0;
    const int width = GetWidth(), height = GetHeight();
    if (cx < 0) cx = width;
    if (cy < 0) cy = height;

    // The caller's clip and stretch mode come back as they were.
    plat::DcStateSaver saver(*dc);
    // The caller's rectangle is ANDed into the device's current clip, and the saver undoes this on
    // return.
    if (clip) {
        plat::Region limit(*clip);
        dc->ExtSelectClipRgn(&limit, plat::RGN_AND);
    }

    RECT clipBox{};
    dc->GetClipBox(&clipBox);
    // Only the part of the destination inside the clip box is worked on; SumInRange keeps x + cx
    // from wrapping, e.g. x = INT_MAX - 5, cx = 10 gives INT_MAX.
    RECT block = Intersect(clipBox, RECT{x, y, SumInRange(x, cx), SumInRange(y, cy)});
    // Blending is needed for a transparent palette index, an alpha plane, or per-entry palette
    // alpha.
    const bool composite = (m_info.transIndex >= 0 && GetNumColors() > 0) || m_alpha || m_info.alphaPaletteEnabled;
    const bool unscaled = cx == width && cy == height;

    // Opaque and unscaled: the whole DIB goes straight to the device, which clips it itself. Any
    // rows drawn count as success.
    if (!composite && unscaled) {
        dc->SetStretchBltMode(plat::COLORONCOLOR);
        int rows = dc->SetDIBitsToDevice(x, y, plat::DWORD(width), plat::DWORD(height), 0, 0, 0, plat::UINT(height),
                                         GetBits(), reinterpret_cast<const plat::BITMAPINFO*>(m_dib),
                                         plat::DIB_RGB_COLORS);
        return rows ? 1 : 0;
    }
    if (block.IsEmpty()) return 0;

    const int bw = block.Width(), bh = block.Height();
    plat::BITMAPINFO info = Info24(bw, bh);
    void* bitsPtr = nullptr;
    std::unique_ptr<plat::Bitmap> section = plat::Bitmap::CreateDIBSection(&info, &bitsPtr);
    if (!section || !bitsPtr) {
        SetLastError("CDibImage::Draw : no memory");
        return 0;
    }
    auto* bits = static_cast<uint8_t*>(bitsPtr);
    const size_t stride = size_t(plat::DibStride(bw, 24));
    // Composite drawing blends onto what is already on the device, so that background is first
    // copied into the section.
    if (composite) {
        plat::Dc memory;
        memory.SelectObject(section.get());
        memory.BitBlt(0, 0, bw, bh, dc, block.left, block.top, plat::SRCCOPY);
        memory.SelectObject(static_cast<plat::Bitmap*>(nullptr));
    }

    // Source pixels per destination pixel; width 200 drawn with cx 100 gives fx = 2.
    const float fx = float(width) / float(cx);
    const float fy = float(height) / float(cy);
    const RGBQUAD trans = GetTransColor();
    const bool transparency = m_info.transIndex >= 0 && GetNumColors() > 0;
    const RGBQUAD* palette = GetPalette();
    const int bpp = GetBpp();
    const size_t srcStride = size_t(GetEffWidth());

    for (int dy = block.top; dy < block.bottom; ++dy) {
        const int64_t fromTop = int64_t(dy) - y;
        // Rows are stored bottom-up. Scaled, with height 200 and cy 100 (fy 2), fromTop 0 maps to
        // 200 - ceil(2) = 198 and fromTop 99 to 0.
        int64_t sy = unscaled ? height - 1 - fromTop : height - int64_t(std::ceil(float(fromTop + 1) * fy));
        if (sy < 0) sy = 0;
        if (sy >= height) sy = height - 1;
        const uint8_t* srcRow = GetBits() + size_t(sy) * srcStride;
        // The section is bottom-up too, so the block's top row is its last stored row.
        uint8_t* dst = bits + size_t(block.bottom - 1 - dy) * stride;
        for (int dx = block.left; dx < block.right; ++dx, dst += 3) {
            const int64_t fromLeft = int64_t(dx) - x;
            // The block starts at or right of x, so fromLeft is never negative and only the upper
            // end needs clamping.
            int64_t sx = unscaled ? fromLeft : int64_t(std::floor(float(fromLeft) * fx));
            if (sx >= width) sx = width - 1;
            RGBQUAD c;
            int index = -1;
            if (bpp == 24) {
                c = RGBQUAD{srcRow[3 * sx], srcRow[3 * sx + 1], srcRow[3 * sx + 2], 0};
            } else {
                int perByte = 8 / bpp;
                // Pixels are packed high bits first: with bpp 4 and sx 3, byte 1 is read with
                // shift 8 - 4 * 2 = 0, its low nibble.
                index = (srcRow[sx / perByte] >> (8 - bpp * (sx % perByte + 1))) & ((1 << bpp) - 1);
                c = palette[index];
            }
            if (!composite) {
                dst[0] = c.rgbBlue;
                dst[1] = c.rgbGreen;
                dst[2] = c.rgbRed;
                continue;
            }
            // Scaled by alphaMax: alpha 255 with alphaMax 127 gives 255 * 128 >> 8 = 127.
            int a = (m_alpha ? m_alpha[size_t(sy) * size_t(width) + size_t(sx)] : 255) * (m_info.alphaMax + 1) >> 8;
            if (m_info.alphaPaletteEnabled && index >= 0) a = a * (c.rgbReserved + 1) >> 8;
            if (a == 0) continue;
            // Matches by colour, not index, so any palette entry equal to the transparent colour
            // is skipped.
            if (transparency && c.rgbBlue == trans.rgbBlue && c.rgbGreen == trans.rgbGreen && c.rgbRed == trans.rgbRed)
                continue;
            if (a == 255) {
                dst[0] = c.rgbBlue;
                dst[1] = c.rgbGreen;
                dst[2] = c.rgbRed;
            } else {
                // The >> 8 divides by 256: a = 128, colour 255 over 0 gives 127.
                dst[0] = uint8_t((c.rgbBlue * a + dst[0] * (255 - a)) >> 8);
                dst[1] = uint8_t((c.rgbGreen * a + dst[1] * (255 - a)) >> 8);
                dst[2] = uint8_t((c.rgbRed * a + dst[2] * (255 - a)) >> 8);
            }
        }
    }
    int rows = dc->SetDIBitsToDevice(block.left, block.top, plat::DWORD(bw), plat::DWORD(bh), 0, 0, 0,
                                     plat::UINT(bh), bits, &info, plat::DIB_RGB_COLORS);
    return rows ? 1 : 0;
}

bool CDibImage::CreateFromHBITMAP(const plat::Bitmap* bitmap) {
    // Emptied first, so any failure leaves no picture.
    FreeAll();
    if (!bitmap) return false;
    if (!Create(bitmap->Width(), bitmap->Height(), bitmap->BitsPerPixel(), IMAGE_TYPE_BMP)) return false;
    // The DIB block begins with header and palette, the layout GetDIBits expects, so palette and
    // rows are filled in place.
    if (plat::GetDIBits(*bitmap, 0, plat::UINT(GetHeight()), GetBits(), reinterpret_cast<plat::BITMAPINFO*>(m_dib),
                        plat::DIB_RGB_COLORS) == 0) {
        SetLastError("GetDIBits failed");
        return false;
    }
    // GetDIBits may rewrite the header it was given; our copy stays the truth.
    std::memcpy(m_dib, &m_head, sizeof(m_head));
    return true;
}
