// Our own BMP codec: reads uncompressed 1/4/8/16/24/32-bit and RLE4/RLE8
// pictures with a Windows or OS/2 header, writes uncompressed ones. Every
// size and offset taken from the file is checked against the file first.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/LittleEndian.h"
#include "image/DibPixels.h"
#include "image/ImageCodecs.h"
#include "image/ImageStream.h"

using plat::RGBQUAD;
using zx::GetLe16;
using zx::GetLe32;
using zx::PutLe16;
using zx::PutLe32;

namespace {

// Counts the zero bits below the mask's lowest set bit: 0x03E0 gives 5. A zero mask gives 0.
int MaskShift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) { mask >>= 1; ++s; }
    return s;
}

// Width of the run of ones starting at the lowest set bit: 0x03E0 gives 5, 0xFF0000 gives 8.
int MaskBits(uint32_t mask) {
    mask >>= MaskShift(mask);
    int n = 0;
    while (mask & 1) { mask >>= 1; ++n; }
    return n;
}

// Scales one masked channel to 0..255. A field of 8 bits or more keeps its top 8 bits. A narrower
// field is scaled, so a 5-bit 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (!mask) return 0;
    int bits = MaskBits(mask);
    uint32_t v = (pixel & mask) >> MaskShift(mask);
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    uint32_t max = (1u << bits) - 1;
    return uint8_t(v * 255 / max);
}

// Stores the text in the picture as its last error and returns false, so callers can write return
// Fail(...).
bool Fail(CDibPixels& image, const char* text) {
    image.SetLastError(text);
    return false;
}

// Expands RLE data into the (zeroed) rows; stops at the end of the data.
// The position is kept in 64 bits: runs and deltas only ever add to it, and
// a file can add more than an int holds before its data ends.
bool DecodeRle(CDibPixels& image, const uint8_t* data, size_t size, bool four) {
    // Width and height are widened so they compare with the 64-bit position.
    const int64_t w = image.GetWidth(), h = image.GetHeight();
    size_t stride = size_t(image.GetEffWidth());
    uint8_t* bits = image.GetBits();
    int64_t x = 0, y = 0;
    size_t i = 0;
    // Pixels past the right edge or below the last row are dropped, so a run longer than the row
    // is clipped rather than wrapped. In RLE4, even x goes to the high nibble.
    auto put = [&](int index) {
        if (x >= w || y >= h) return;
        uint8_t* row = bits + size_t(y) * stride;
        if (four) {
            int shift = (x & 1) ? 0 : 4;
            row[x / 2] = uint8_t((row[x / 2] & ~(0xF << shift)) | ((index & 0xF) << shift));
        } else {
            row[x] = uint8_t(index);
        }
    };
    // Each code needs two bytes, and decoding ends once every row is passed.
    while (i + 1 < size && y < h) {
        uint8_t count = data[i], value = data[i + 1];
        i += 2;
        if (count) {
            // An RLE4 run alternates the two nibbles of value: count 5, value 0x12 gives 1, 2, 1,
            // 2, 1.
            for (int k = 0; k < count; ++k, ++x) put(four ? ((k & 1) ? value & 0xF : value >> 4) : value);
            continue;
        }
        // A zero count is an escape: 0 ends the row, 1 ends the picture, 2 moves by a delta, and
        // anything larger starts an absolute run.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            // A delta cut off by the end of the data stops decoding; the rest stays zero and the
            // call still succeeds.
            if (i + 1 >= size) break;
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else {
            // In RLE4, 5 absolute pixels take (5 + 1) / 2 = 3 bytes, and the position then moves
            // by 4 because runs are padded to an even byte count.
            size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
            // An absolute run that needs more bytes than remain fails the whole decode.
            if (i + bytes > size) return false;
            for (int k = 0; k < value; ++k, ++x) {
                uint8_t b = data[i + (four ? size_t(k / 2) : size_t(k))];
                put(four ? ((k & 1) ? b & 0xF : b >> 4) : b);
            }
            i += (bytes + 1) & ~size_t(1);
        }
    }
    return true;
}

}  // namespace

// Reads from the stream's current position: the file header, the info header, masks, palette and
// pixels in that order. Then it creates the picture and fills it, as 24-bit for 16 and 32-bit
// input.
bool BmpDecode(CDibPixels& image, CImageStream& stream) {
    long start = stream.Tell();
    long total = stream.Size();
    // Every size is measured from start, and avail is the number of bytes left in the stream from
    // there.
    if (start < 0 || total < start) return Fail(image, "Not a BMP");
    size_t avail = size_t(total - start);
    uint8_t fh[14];
    if (stream.Read(fh, 1, 14) != 14 || fh[0] != 'B' || fh[1] != 'M') return Fail(image, "Not a BMP");
    // The pixel offset counts from the start of the file header, which is start.
    uint32_t offBits = GetLe32(fh + 10);

    uint8_t ih[124] = {};
    if (stream.Read(ih, 1, 4) != 4) return Fail(image, "Not a BMP");
    uint32_t headerSize = GetLe32(ih);
    // A 12-byte header is the OS/2 core form. Windows forms are 40 bytes or more and must fit the
    // data left.
    if (headerSize != 12 && (headerSize < 40 || headerSize > avail)) return Fail(image, "Unknown BMP header");
    // At most 124 header bytes are kept; the rest of a longer header is skipped.
    size_t toRead = (headerSize > sizeof(ih) ? sizeof(ih) : headerSize) - 4;
    if (stream.Read(ih + 4, 1, toRead) != toRead) return Fail(image, "BMP header truncated");
    if (headerSize > sizeof(ih) && !stream.Seek(long(headerSize - sizeof(ih)), SEEK_CUR))
        return Fail(image, "BMP header truncated");

    int64_t width, height;
    int bpp, planes;
    uint32_t compression = plat::BI_RGB, clrUsed = 0;
    int32_t xPels = 0, yPels = 0;
    bool core = headerSize == 12;
    if (core) {
        width = GetLe16(ih + 4);
        // The core header has an unsigned 16-bit width and a signed 16-bit height.
        height = int16_t(GetLe16(ih + 6));
        planes = GetLe16(ih + 8);
        bpp = GetLe16(ih + 10);
    } else {
        width = int32_t(GetLe32(ih + 4));
        height = int32_t(GetLe32(ih + 8));
        planes = GetLe16(ih + 12);
        bpp = GetLe16(ih + 14);
        compression = GetLe32(ih + 16);
        xPels = int32_t(GetLe32(ih + 24));
        yPels = int32_t(GetLe32(ih + 28));
        clrUsed = GetLe32(ih + 32);
    }
    // A negative height means rows are stored top row first.
    bool topDown = height < 0;
    if (topDown) height = -height;
    // Negating a height of -2147483648 gives 2147483648, which the upper bound rejects.
    if (planes != 1 || width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return Fail(image, "Wrong BMP size");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(image, "Wrong BMP bit count");
    bool rle = compression == plat::BI_RLE8 || compression == plat::BI_RLE4;
    if (compression == plat::BI_RLE8 && bpp != 8) return Fail(image, "Wrong BMP compression");
    if (compression == plat::BI_RLE4 && bpp != 4) return Fail(image, "Wrong BMP compression");
    if (compression == plat::BI_BITFIELDS && bpp != 16 && bpp != 32) return Fail(image, "Wrong BMP compression");
    if (compression > plat::BI_BITFIELDS) return Fail(image, "Unsupported BMP compression");
    // RLE data must be bottom-up.
    if (rle && topDown) return Fail(image, "Wrong BMP compression");

    uint32_t masks[3] = {0, 0, 0};
    // Masks used without BI_BITFIELDS: 5-5-5 for 16-bit, 8-8-8 for 32-bit.
    if (bpp == 16) {
        masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF;
    }
    if (compression == plat::BI_BITFIELDS) {
        // With a 40-byte header the three masks follow it in the stream; larger headers carry them
        // inside at offset 40.
        if (headerSize == 40) {
            uint8_t m[12];
            if (stream.Read(m, 1, 12) != 12) return Fail(image, "BMP header truncated");
            for (int i = 0; i < 3; ++i) masks[i] = GetLe32(m + 4 * i);
        } else {
            for (int i = 0; i < 3; ++i) masks[i] = GetLe32(ih + 40 + 4 * i);
        }
    }

    int colors = 0;
    if (bpp <= 8) {
        // A count of 0 or above what the depth allows means the full palette: 8-bit with 300 gives
        // 256.
        colors = clrUsed == 0 || clrUsed > (1u << bpp) ? (1 << bpp) : int(clrUsed);
    }
    // OS/2 palette entries are 3 bytes, Windows entries 4, both blue first.
    int entry = core ? 3 : 4;
    uint8_t pal[256 * 4] = {};
    if (colors) {
        size_t bytes = size_t(colors) * size_t(entry);
        // A short palette (pixel data starting inside it) keeps what is there.
        if (offBits >= 14 + headerSize && offBits - 14 - headerSize < bytes) bytes = offBits - 14 - headerSize;
        if (stream.Read(pal, 1, bytes) != bytes) return Fail(image, "BMP palette truncated");
    }

    // An offset of 0 means the pixels follow from the current position. The smallest valid offset
    // is the 14-byte file header plus a 12-byte core header.
    if (offBits != 0) {
        if (offBits > avail || offBits < 14 + 12) return Fail(image, "Wrong BMP data offset");
        if (!stream.Seek(start + long(offBits), SEEK_SET)) return Fail(image, "Wrong BMP data offset");
    }
    size_t dataAvail = avail - size_t(stream.Tell() - start);
    // Source rows are padded to 4 bytes: width 3 at 24 bits is 9 bytes, so the stride is 12.
    uint64_t srcStride = ((uint64_t(width) * uint64_t(bpp) + 31) / 32) * 4;
    // Uncompressed data must be fully present before any picture is allocated; RLE length is only
    // known while decoding.
    if (!rle && srcStride * uint64_t(height) > dataAvail) return Fail(image, "BMP data truncated");

    int outBpp = bpp <= 8 ? bpp : 24;
    // Create's failure leaves its own error text in the picture.
    if (!image.Create(int(width), int(height), outBpp, IMAGE_TYPE_BMP)) return false;
    for (int i = 0; i < colors; ++i)
        image.SetPaletteColor(i, RGBQUAD{pal[i * entry], pal[i * entry + 1], pal[i * entry + 2], 0});
    // Pixels per metre are converted to dots per inch and rounded; nonpositive values are left to
    // the picture's default.
    if (xPels > 0) image.SetXDpi(int(xPels / INCHES_PER_METRE + 0.5));
    if (yPels > 0) image.SetYDpi(int(yPels / INCHES_PER_METRE + 0.5));

    int w = image.GetWidth(), h = image.GetHeight();
    size_t stride = size_t(image.GetEffWidth());
    if (rle) {
        // The rest of the stream is read at once for DecodeRle; at least one byte is allocated
        // when nothing is left.
        uint8_t* data = static_cast<uint8_t*>(std::malloc(dataAvail ? dataAvail : 1));
        if (!data) return Fail(image, "BMP: no memory");
        bool ok = stream.Read(data, 1, dataAvail) == dataAvail &&
                  DecodeRle(image, data, dataAvail, compression == plat::BI_RLE4);
        std::free(data);
        return ok ? true : Fail(image, "Corrupted RLE data");
    }
    uint8_t* row = static_cast<uint8_t*>(std::malloc(size_t(srcStride)));
    if (!row) return Fail(image, "BMP: no memory");
    bool ok = true;
    // Row y of the file goes to row y of the picture, or to h - 1 - y for top-down files, so the
    // picture always holds rows bottom-up.
    for (int y = 0; y < h && ok; ++y) {
        if (stream.Read(row, 1, size_t(srcStride)) != srcStride) {
            ok = false;
            break;
        }
        uint8_t* dst = image.GetBits() + size_t(topDown ? h - 1 - y : y) * stride;
        if (bpp <= 8 || bpp == 24) {
            // At 1, 4, 8 and 24 bits the output has the file's depth, so each row is copied as is.
            std::memcpy(dst, row, stride);
        } else {
            // 16- and 32-bit pixels are split through the masks into blue, green, red bytes.
            for (int x = 0; x < w; ++x) {
                uint32_t px = bpp == 16 ? GetLe16(row + 2 * x) : GetLe32(row + 4 * x);
                dst[3 * x] = Channel(px, masks[2]);
                dst[3 * x + 1] = Channel(px, masks[1]);
                dst[3 * x + 2] = Channel(px, masks[0]);
            }
        }
    }
    std::free(row);
    if (!ok) return Fail(image, "BMP data truncated");
    return true;
}

// Writes a 40-byte Windows header, the palette and the rows as held in the picture. The height is
// positive, so rows are bottom-up, and compression stays 0 from the zeroed header.
bool BmpEncode(const CDibPixels& image, CImageStream& stream, char* error, int errorSize) {
    int colors = image.GetNumColors();
    size_t pixels = size_t(image.GetEffWidth()) * size_t(image.GetHeight());
    size_t offBits = 14 + 40 + size_t(colors) * 4;
    uint64_t fileSize = uint64_t(offBits) + pixels;
    // The BMP file size field is 32 bits.
    if (fileSize > 0xFFFFFFFFull) {
        std::snprintf(error, size_t(errorSize), "Picture too large for BMP");
        return false;
    }
    uint8_t fh[14] = {'B', 'M'};
    PutLe32(fh + 2, uint32_t(fileSize));
    PutLe32(fh + 10, uint32_t(offBits));
    uint8_t ih[40] = {};
    PutLe32(ih, 40);
    PutLe32(ih + 4, uint32_t(image.GetWidth()));
    PutLe32(ih + 8, uint32_t(image.GetHeight()));
    PutLe16(ih + 12, 1);
    PutLe16(ih + 14, uint32_t(image.GetBpp()));
    PutLe32(ih + 20, uint32_t(pixels));
    PutLe32(ih + 24, uint32_t(image.GetXDpi() * INCHES_PER_METRE + 0.5));
    PutLe32(ih + 28, uint32_t(image.GetYDpi() * INCHES_PER_METRE + 0.5));
    PutLe32(ih + 32, uint32_t(colors));
    bool ok = stream.Write(fh, 1, 14) == 14 && stream.Write(ih, 1, 40) == 40;
    // Palette entries are written 4 bytes each, with count as the number of items expected back.
    if (ok && colors) ok = stream.Write(image.GetPalette(), 4, size_t(colors)) == size_t(colors);
    if (ok) ok = stream.Write(image.GetBits(), 1, pixels) == pixels;
    if (!ok) std::snprintf(error, size_t(errorSize), "Failed to write the BMP file");
    return ok;
}
