/*
 * Implements the DC's block transfers: BitBlt, PatBlt, StretchBlt, SetDIBitsToDevice and
 * StretchDIBits. Each public call limits its coordinates and rejects raster operations outside the
 * nine ApplyRop knows. Operations that read no source go to FillRop; the rest describe their
 * source as a SourceView and hand it to Transfer. The SourceView comes from a Bitmap through
 * ViewOf or from a DIB header through ViewOfDib. Transfer clips to the Target's rectangles, maps
 * each destination pixel to its nearest source pixel and records damage per clip rectangle. When
 * source and destination are one Bitmap, CopyOut first takes a copy so that writes cannot change
 * pixels still to be read.
 */
#include <algorithm>
#include <cstring>

#include "platform/gfx/Dc.h"
#include "platform/gfx/DcTarget.h"
#include "platform/gfx/PixelRows.h"

namespace plat {

using detail::ToXrgb;

namespace {

// Rows of a source picture, counted from the top. Rows outside the stored
// band (SetDIBitsToDevice's start scan and line count) are missing.
struct SourceView {
    const uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int bpp = 32;
    int stride = 0;
    bool topDown = true;
    int firstScan = 0;
    int scanCount = 0;
    const RGBQUAD* palette = nullptr;
    int paletteCount = 0;

    // Turns a top-down row index into a pointer into the stored band. In a bottom-up picture of
    // height 10, row 2 is scan 7; with firstScan 5 and scanCount 3 that is offset (7-5)*stride,
    // while scans outside 5..7 give null.
    const uint8_t* Row(int y) const {
        int scan = topDown ? y : height - 1 - y;
        if (scan < firstScan || scan >= firstScan + scanCount) return nullptr;
        return bits + size_t(scan - firstScan) * size_t(stride);
    }
};

// A whole Bitmap is stored, so firstScan stays 0 and the band covers every row.
SourceView ViewOf(const Bitmap& bitmap) {
    SourceView v;
    v.bits = bitmap.Bits();
    v.width = bitmap.Width();
    v.height = bitmap.Height();
    v.bpp = bitmap.BitsPerPixel();
    v.stride = bitmap.Stride();
    v.topDown = bitmap.TopDown();
    v.scanCount = bitmap.Height();
    v.palette = bitmap.Palette().data();
    v.paletteCount = int(bitmap.Palette().size());
    return v;
}

// A DIB described by a header; false for what we cannot read.
bool ViewOfDib(const BITMAPINFO* info, const void* bits, UINT usage, SourceView& v) {
    if (!info || !bits || usage != DIB_RGB_COLORS) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB) return false;
    // Only uncompressed RGB pixels at these six depths are read.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // Both sizes are bounded at 65535 either way. A negative height marks a top-down DIB, so -20
    // gives height 20 with topDown set.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 65535 || h.biHeight < -65535 ||
        h.biHeight > 65535) {
        return false;
    }
    v.bits = static_cast<const uint8_t*>(bits);
    v.width = h.biWidth;
    v.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    v.bpp = bpp;
    v.stride = int(DibStride(h.biWidth, bpp));
    v.topDown = h.biHeight < 0;
    v.scanCount = v.height;
    if (bpp <= 8) {
        // The colour table follows the header, whatever the header's size.
        v.palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
        // A biClrUsed of zero means the full 2^bpp entries, and larger counts are capped: an 8-bit
        // DIB claiming 300 colours reads 256.
        v.paletteCount = h.biClrUsed ? int(std::min<DWORD>(h.biClrUsed, 1u << bpp)) : 1 << bpp;
    }
    return true;
}

// The nine operations ApplyRop implements; any other makes the public calls fail before a Target
// takes locks.
bool KnownRop(DWORD rop) {
    switch (rop) {
    case SRCCOPY: case SRCPAINT: case SRCAND: case SRCINVERT: case NOTSRCCOPY:
    case DSTINVERT: case PATCOPY: case BLACKNESS: case WHITENESS: return true;
    default: return false;
    }
}

// The five operations that read source pixels; the others need only the destination or the brush
// colour.
bool UsesSource(DWORD rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY;
}

// s, d and p are source, destination and pattern colours as 0x00RRGGBB. The negating cases mask
// the top byte so results stay within 24 bits; an unknown operation leaves d.
inline uint32_t ApplyRop(DWORD rop, uint32_t s, uint32_t d, uint32_t p) {
    switch (rop) {
    case SRCCOPY: return s;
    case SRCPAINT: return d | s;
    case SRCAND: return d & s;
    case SRCINVERT: return d ^ s;
    case NOTSRCCOPY: return ~s & 0x00FFFFFF;
    case DSTINVERT: return ~d & 0x00FFFFFF;
    case PATCOPY: return p;
    case BLACKNESS: return 0;
    case WHITENESS: return 0x00FFFFFF;
    default: return d;
    }
}

// Packs a 24-bit pixel's bytes, lowest first, into a value whose top byte is zero.
inline uint32_t Read24(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

// One destination row at 1:1 scale: columns [a, b) of `dst` from source
// columns starting at `sx`.
void CopyRow(Dc::Target& t, int y, int a, int b, const SourceView& src, const uint8_t* s, int sx,
             DWORD rop) {
    // s is the source row and sx the source column for destination column a. The caller has
    // already trimmed [a, b) to columns whose source exists.
    uint8_t* d = t.Surface().Row(y);
    int n = b - a;
    if (t.Bpp() == 32) {
        auto* d32 = reinterpret_cast<uint32_t*>(d) + a;
        if (src.bpp == 32 && rop == SRCCOPY) {
            // The fourth byte is unused by every reader, so it is copied as it is.
            std::memmove(d32, s + size_t(sx) * 4, size_t(n) * 4);
            return;
        }
        if (src.bpp == 24 && rop == SRCCOPY) {
            // The camera frame's hot path.
            pixel_rows::Bgr24ToXrgb(s + size_t(sx) * 3, d32, n);
            return;
        }
        for (int i = 0; i < n; ++i) {
            uint32_t v = detail::ReadPixel(s, sx + i, src.bpp, src.palette, src.paletteCount);
            // The destination's top byte is masked off, so SRCAND and SRCPAINT combine colour bits
            // only.
            d32[i] = ApplyRop(rop, v, d32[i] & 0x00FFFFFF, 0);
        }
        return;
    }
    // Other destination depths go through the Target's Read and Write, which decode and encode the
    // surface's own format.
    for (int i = 0; i < n; ++i) {
        uint32_t v = detail::ReadPixel(s, sx + i, src.bpp, src.palette, src.paletteCount);
        t.Write(a + i, y, ApplyRop(rop, v, t.Read(a + i, y), 0));
    }
}

// Destination rectangle (surface coordinates, positive size) from a source
// rectangle (top-down coordinates, positive size), each destination pixel
// taking the nearest source pixel; mirrored when asked. Source pixels that
// do not exist leave the destination as it is.
void Transfer(Dc::Target& t, RECT dest, const SourceView& src, int sx, int sy, int sw, int sh,
              bool mirrorX, bool mirrorY, DWORD rop) {
    // Columns scale by integer stepping: destination column j takes source column floor(j*sw/dw),
    // tracked incrementally as sj plus remainder rem to avoid a division per pixel.
    int dw = dest.Width(), dh = dest.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // Only the width must match for CopyRow; rows may still be scaled vertically.
    bool oneToOne = dw == sw && !mirrorX;
    for (const RECT& c : t.Clip()) {
        int x0 = std::max(dest.left, c.left), x1 = std::min(dest.right, c.right);
        int y0 = std::max(dest.top, c.top), y1 = std::min(dest.bottom, c.bottom);
        if (x0 >= x1 || y0 >= y1) continue;
        if (oneToOne) {
            // Columns whose source exists.
            int first = std::max(x0, dest.left + (0 - sx));
            int last = std::min(x1, dest.left + (src.width - sx));
            if (first >= last) continue;
            x0 = first;
            x1 = last;
        }
        bool drew = false;
        int previousRow = -1;  // source row of the destination row above, when copied plainly
        for (int y = y0; y < y1; ++y) {
            int64_t i = y - dest.top;
            // Nearest row by truncation, in 64 bits: with sh 3 and dh 6, rows 0..5 read
            // 0,0,1,1,2,2.
            int si = int(i * sh / dh);
            if (mirrorY) si = sh - 1 - si;
            int srow = sy + si;
            // Rows outside the picture or the stored band are skipped. Clearing previousRow stops
            // the next row from copying a destination row that was never written.
            const uint8_t* s = srow >= 0 && srow < src.height ? src.Row(srow) : nullptr;
            if (!s) {
                previousRow = -1;
                continue;
            }
            drew = true;
            if (oneToOne) {
                CopyRow(t, y, x0, x1, src, s, sx + (x0 - dest.left), rop);
                continue;
            }
            // previousRow is set only for repeatable rows, whose output depends on the source
            // alone. It is reset for every clip rectangle, so row y-1 was written over the same
            // columns x0..x1.
            if (srow == previousRow) {
                // An enlarged row repeats the one above it.
                int bytes = t.Bpp() / 8;
                std::memcpy(t.Surface().Row(y) + size_t(x0) * size_t(bytes),
                            t.Surface().Row(y - 1) + size_t(x0) * size_t(bytes), size_t(x1 - x0) * size_t(bytes));
                continue;
            }
            // Stepping starts at the clipped first column: with sw 4, dw 10 and x0 three columns
            // in, num is 12, so sj 1 and rem 2, then each step adds 0 and 4.
            int64_t j = x0 - dest.left;
            int64_t num = j * sw;
            int sj = int(num / dw);
            int rem = int(num % dw);
            int stepInt = sw / dw, stepRem = sw % dw;
            uint8_t* drow = t.Surface().Row(y);
            // Plain copies from 24- or 32-bit pixels into a 32-bit surface are stored directly
            // without decoding.
            bool fast = t.Bpp() == 32 && rop == SRCCOPY && (src.bpp == 24 || src.bpp == 32);
            // Every source column of the rectangle exists, so each destination pixel of the row
            // gets written.
            bool repeatable = rop == SRCCOPY && t.Bpp() >= 8 && sx >= 0 && sx + sw <= src.width;
            previousRow = repeatable ? srow : -1;
            if (fast && repeatable && !mirrorX && src.bpp == 24) {
                // Every column exists: the camera frame's full-screen path.
                auto* d32 = reinterpret_cast<uint32_t*>(drow);
                const uint8_t* base = s + size_t(sx) * 3;
                for (int x = x0; x < x1; ++x) {
                    d32[x] = Read24(base + size_t(sj) * 3);
                    sj += stepInt;
                    rem += stepRem;
                    if (rem >= dw) {
                        rem -= dw;
                        ++sj;
                    }
                }
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                // Mirroring reads from the right end of the source rectangle.
                int scol = sx + (mirrorX ? sw - 1 - sj : sj);
                // Missing source columns keep the destination pixel, but stepping still advances.
                if (scol >= 0 && scol < src.width) {
                    if (fast) {
                        reinterpret_cast<uint32_t*>(drow)[x] =
                            src.bpp == 24 ? Read24(s + size_t(scol) * 3)
                                          : (reinterpret_cast<const uint32_t*>(s)[scol] & 0x00FFFFFF);
                    } else {
                        uint32_t v = detail::ReadPixel(s, scol, src.bpp, src.palette, src.paletteCount);
                        t.Write(x, y, ApplyRop(rop, v, t.Read(x, y), 0));
                    }
                }
                sj += stepInt;
                rem += stepRem;
                if (rem >= dw) {
                    rem -= dw;
                    ++sj;
                }
            }
        }
        // Damage is the whole clipped box, even when some of its rows were skipped.
        if (drew) t.AddDamage(RECT{x0, y0, x1, y1});
    }
}

// Copies the part of `sb` under `area` as 32-bit pixels, for drawing a
// picture onto itself; `at` is the copied part's top-left. False when the
// area misses the picture.
bool CopyOut(const Bitmap& sb, const RECT& area, Bitmap& copy, POINT& at) {
    // Trims the area to the picture before copying.
    int x0 = std::max(0, area.left), y0 = std::max(0, area.top);
    int x1 = std::min(sb.Width(), area.right), y1 = std::min(sb.Height(), area.bottom);
    // copy receives one 4-byte pixel per column, decoded from the picture's own depth.
    if (x0 >= x1 || y0 >= y1 || !copy.Create(x1 - x0, y1 - y0)) return false;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint32_t v = detail::ReadPixel(sb.Row(y), x, sb.BitsPerPixel(), sb.Palette().data(),
                                           int(sb.Palette().size()));
            std::memcpy(copy.Row(y - y0) + size_t(x - x0) * 4, &v, 4);
        }
    }
    // The caller subtracts at from its source coordinates to address the copy.
    at = POINT{x0, y0};
    return true;
}

// Fills with a raster operation that needs no source.
void FillRop(Dc::Target& t, const RECT& dest, DWORD rop, uint32_t pattern) {
    for (const RECT& c : t.Clip()) {
        int x0 = std::max(dest.left, c.left), x1 = std::min(dest.right, c.right);
        int y0 = std::max(dest.top, c.top), y1 = std::min(dest.bottom, c.bottom);
        if (x0 >= x1 || y0 >= y1) continue;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) t.Write(x, y, ApplyRop(rop, 0, t.Read(x, y), pattern));
        t.AddDamage(RECT{x0, y0, x1, y1});
    }
}

// Coordinates and sizes limited like the DC's own, so sums cannot overflow.
int Lim(int v) { return std::clamp(v, -Dc::Target::LIMIT, Dc::Target::LIMIT); }
// Applies Lim to every argument in place through a fold expression.
template <typename... Ints>
void Limit(Ints&... values) {
    ((values = Lim(values)), ...);
}

// A negative extent runs leftwards (upwards) from its start pixel, which it
// includes; returns the first pixel and the positive extent.
void Normalize(int& start, int& extent) {
    // Start 10 with extent -4 covers 10, 9, 8, 7: start becomes 7 and extent 4.
    if (extent < 0) {
        start = start + extent + 1;
        extent = -extent;
    }
}

}  // namespace

bool Dc::BitBlt(int x, int y, int width, int height, const Dc* src, int xSrc, int ySrc, DWORD rop) {
    Limit(x, y, width, height, xSrc, ySrc);
    if (!KnownRop(rop)) return false;
    if (UsesSource(rop) && (!src || !src->Surface())) return false;
    // An empty rectangle is accepted and draws nothing.
    if (width <= 0 || height <= 0) return true;
    if (!UsesSource(rop)) {
        // A hollow brush makes PATCOPY succeed without drawing.
        if (rop == PATCOPY && m_state.brush.hollow) return true;
        Target t(*this);
        if (t.Ready())
            FillRop(t, RECT{t.X(x), t.Y(y), t.X(x + width), t.Y(y + height)}, rop,
                    ToXrgb(m_state.brush.color));
        return true;
    }
    // The Target takes both DCs' locks together, so neither surface changes while pixels are read.
    Target t(*this, src->m_lock);
    if (!t.Ready()) return true;
    const Bitmap& sb = *src->Surface();
    // A window DC's source coordinates are shifted by its origin, as t.X and t.Y do for the
    // destination.
    POINT so = src->m_windowDc ? src->m_origin : POINT{};
    int sx = xSrc + so.x, sy = ySrc + so.y;
    RECT dest{t.X(x), t.Y(y), t.X(x + width), t.Y(y + height)};
    SourceView view = ViewOf(sb);
    Bitmap copy;
    if (&sb == &t.Surface()) {
        // Source and destination share pixels: read from a copy when the
        // rectangles overlap, so scrolling a picture onto itself works.
        RECT srcRect{sx, sy, sx + width, sy + height};
        // Overlap in surface coordinates: a rectangle scrolled down by 5 pixels shares all but 5
        // of its rows with the source.
        bool overlap = srcRect.left < dest.right && dest.left < srcRect.right &&
                       srcRect.top < dest.bottom && dest.top < srcRect.bottom;
        if (overlap) {
            POINT at;
            // A source area that misses the picture has nothing to draw.
            if (!CopyOut(sb, srcRect, copy, at)) return true;
            view = ViewOf(copy);
            // Source coordinates move into the copy's space, whose (0, 0) is at.
            sx -= at.x;
            sy -= at.y;
        }
    }
    Transfer(t, dest, view, sx, sy, width, height, false, false, rop);
    return true;
}

bool Dc::PatBlt(int x, int y, int width, int height, DWORD rop) {
    // Operations that read a source belong to BitBlt and StretchBlt.
    if (UsesSource(rop)) return false;
    return BitBlt(x, y, width, height, nullptr, 0, 0, rop);
}

bool Dc::StretchBlt(int x, int y, int width, int height, const Dc* src, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, DWORD rop) {
    Limit(x, y, width, height, xSrc, ySrc, srcWidth, srcHeight);
    if (!KnownRop(rop)) return false;
    // No-source operations ignore the source DC and source size.
    if (!UsesSource(rop)) return BitBlt(x, y, width, height, nullptr, 0, 0, rop);
    if (!src || !src->Surface()) return false;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return true;
    // Equal positive sizes between different surfaces take BitBlt's 1:1 path; a shared surface
    // stays here and copies the whole picture.
    if (width == srcWidth && height == srcHeight && width > 0 && height > 0 && src != this &&
        src->Surface() != Surface()) {
        return BitBlt(x, y, width, height, src, xSrc, ySrc, rop);
    }
    // Mirroring needs exactly one negative extent in a pair: width -20 with srcWidth 20 mirrors,
    // while -20 with -20 does not.
    bool mirrorX = (width < 0) != (srcWidth < 0), mirrorY = (height < 0) != (srcHeight < 0);
    Normalize(x, width);
    Normalize(y, height);
    Normalize(xSrc, srcWidth);
    Normalize(ySrc, srcHeight);
    Target t(*this, src->m_lock);
    if (!t.Ready()) return true;
    POINT so = src->m_windowDc ? src->m_origin : POINT{};
    const Bitmap& sb = *src->Surface();
    Bitmap copy;
    SourceView view = ViewOf(sb);
    if (&sb == &t.Surface()) {
        // Stretching within one picture reads from a copy of it.
        POINT at;
        // The copy covers the whole picture, so source coordinates need no shift.
        if (!CopyOut(sb, RECT{0, 0, sb.Width(), sb.Height()}, copy, at)) return true;
        view = ViewOf(copy);
    }
    Transfer(t, RECT{t.X(x), t.Y(y), t.X(x + width), t.Y(y + height)}, view, xSrc + so.x,
             ySrc + so.y, srcWidth, srcHeight, mirrorX, mirrorY, rop);
    return true;
}

int Dc::SetDIBitsToDevice(int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                          UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                          UINT usage) {
    Limit(xDest, yDest, xSrc, ySrc);
    SourceView view;
    if (!ViewOfDib(info, bits, usage, view)) return 0;
    // Returns 0 without drawing for empty or oversized extents.
    if (width == 0 || height == 0 || width > 65535 || height > 65535) return 0;
    // A start scan past the last row leaves no band to read.
    if (startScan >= UINT(view.height)) return 0;
    view.firstScan = int(startScan);
    // The band is cut to scans that exist: height 100, startScan 90 and 50 lines leave 10.
    view.scanCount = int(std::min<UINT>(scanLines, UINT(view.height) - startScan));
    int w = int(width), h = int(height);
    // A bottom-up DIB counts ySrc from its bottom row.
    int top = view.topDown ? ySrc : view.height - ySrc - h;
    int rows = 0;
    // The return value counts rows that exist in both the picture and the band; 0 means nothing
    // can be drawn.
    for (int i = 0; i < h; ++i)
        if (top + i >= 0 && top + i < view.height && view.Row(top + i)) ++rows;
    if (rows == 0) return 0;
    Target t(*this);
    // Pixels are always copied with SRCCOPY.
    if (t.Ready())
        Transfer(t, RECT{t.X(xDest), t.Y(yDest), t.X(xDest + w), t.Y(yDest + h)}, view, xSrc, top,
                 w, h, false, false, SRCCOPY);
    return rows;
}

int Dc::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                      int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                      UINT usage, DWORD rop) {
    Limit(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight);
    SourceView view;
    if (!KnownRop(rop) || !ViewOfDib(info, bits, usage, view)) return 0;
    if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) return 0;
    bool mirrorX = (destWidth < 0) != (srcWidth < 0), mirrorY = (destHeight < 0) != (srcHeight < 0);
    Normalize(xDest, destWidth);
    Normalize(yDest, destHeight);
    Normalize(xSrc, srcWidth);
    Normalize(ySrc, srcHeight);
    // Same bottom-up conversion as SetDIBitsToDevice, using the normalized source height.
    int top = view.topDown ? ySrc : view.height - ySrc - srcHeight;
    Target t(*this);
    RECT dest{t.X(xDest), t.Y(yDest), t.X(xDest + destWidth), t.Y(yDest + destHeight)};
    if (t.Ready()) {
        if (UsesSource(rop)) {
            Transfer(t, dest, view, xSrc, top, srcWidth, srcHeight, mirrorX, mirrorY, rop);
        } else if (!(rop == PATCOPY && m_state.brush.hollow)) {
            FillRop(t, dest, rop, ToXrgb(m_state.brush.color));
        }
    }
    // The result is the normalized source height, also when the DC has nothing to draw on.
    return srcHeight;
}

}  // namespace plat
