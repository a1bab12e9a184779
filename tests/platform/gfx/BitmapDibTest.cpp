/*
 * Tests of DIB transfer: it hand-packs 24-bit, palette and direct-colour pixel buffers, describes
 * them with Info, and checks what SetDIBitsToDevice, StretchDIBits, CreateDIBSection and GetDIBits
 * do with them. Each test draws onto a Canvas or Bitmap and reads single pixels or raw bytes back.
 * Most colours come from C(n), so a wrong source row or column shows up as a wrong n. The tests
 * cover row order (bottom-up versus top-down), source rectangles and scan bands, nearest-pixel
 * stretching, palette matching and the inputs that are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GfxTestUtil.h"

namespace plat {
namespace {

using testing::Canvas;

// A BITMAPINFO with room for a colour table.
struct Info {
    // Header and colour table lie next to each other, as in BITMAPINFO, so a 256-entry table fits
    // after the header for the palette tests and for GetDIBits to write into.
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
    Info(int width, int height, int bpp) {
        header.biWidth = width;
        header.biHeight = height;
        header.biBitCount = WORD(bpp);
    }
    // Valid because header is the first member and is followed directly by colors, which is the
    // layout BITMAPINFO expects.
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// Maps a small number to a distinct colour, for example C(4) = RGB(40, 4, 251), so a pixel read
// back names the stored value it came from.
constexpr COLORREF C(int n) { return RGB(uint8_t(n * 10), uint8_t(n), uint8_t(255 - n)); }

// 24-bit rows as stored: stored[row][col] = C(value).
std::vector<uint8_t> Pack24(int width, const std::vector<std::vector<int>>& stored) {
    // Rows are padded to DibStride bytes, so a 3-wide 24-bit row takes 12 bytes for 9 bytes of
    // pixels.
    int stride = DibStride(width, 24);
    std::vector<uint8_t> bits(size_t(stride) * stored.size(), 0xEE);  // padding is junk
    for (size_t r = 0; r < stored.size(); ++r)
        for (int x = 0; x < width; ++x) {
            COLORREF c = C(stored[r][size_t(x)]);
            // The bytes go in the order blue, green, red, which is how 24-bit DIB pixels are
            // stored.
            uint8_t* p = &bits[r * size_t(stride) + size_t(x) * 3];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return bits;
}

TEST(DibTest, BottomUpAndTopDownRowsLandTheRightWayUp) {
    // Stored first row: 1 2 3, second: 4 5 6.
    std::vector<uint8_t> bits = Pack24(3, {{1, 2, 3}, {4, 5, 6}});
    Info up(3, 2, 24), down(3, -2, 24);
    Canvas a(5, 4), b(5, 4);
    // Arguments: destination x, y, width and height, source x and y, first scan, scan count, bits,
    // info and usage. The return value counts the scans used, 2 here.
    EXPECT_EQ(a.dc.SetDIBitsToDevice(1, 1, 3, 2, 0, 0, 0, 2, bits.data(), up.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(b.dc.SetDIBitsToDevice(1, 1, 3, 2, 0, 0, 0, 2, bits.data(), down.get(), DIB_RGB_COLORS), 2);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(a.At(1 + x, 1), C(4 + x));  // bottom-up: the first stored row is the bottom
        EXPECT_EQ(a.At(1 + x, 2), C(1 + x));
        EXPECT_EQ(b.At(1 + x, 1), C(1 + x));
        EXPECT_EQ(b.At(1 + x, 2), C(4 + x));
    }
    // Only the 3 by 2 target at (1, 1) differs from white; nothing is drawn outside it.
    EXPECT_EQ(a.Ink(RGB(255, 255, 255)), (RECT{1, 1, 4, 3}));
}

TEST(DibTest, SourceRectangleAndScanBandOfABottomUpDib) {
    // Four rows; value = 10 * row counted from the bottom + column.
    std::vector<uint8_t> bits = Pack24(2, {{0, 1}, {10, 11}, {20, 21}, {30, 31}});
    Info info(2, 4, 24);
    Canvas c(4, 4);
    // ySrc counts from the bottom: one row starting at ySrc 1 is stored row 1.
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 1, 0, 1, 0, 4, bits.data(), info.get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(c.At(0, 0), C(10));
    EXPECT_EQ(c.At(1, 0), C(11));

    // The buffer holds only scans 2 and 3: they fill the top two rows.
    Canvas band(4, 4);
    // The pointer skips the two lower stored rows, so the buffer starts at scan 2.
    const uint8_t* upper = bits.data() + 2 * DibStride(2, 24);
    // Scans 2 and 3 are the top two rows of a 4-row bottom-up image, so they land at y 0 and 1 and
    // the lower rows stay white: stored row 3 (30, 31) is on top.
    EXPECT_EQ(band.dc.SetDIBitsToDevice(0, 0, 2, 4, 0, 0, 2, 2, upper, info.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(band.At(0, 0), C(30));
    EXPECT_EQ(band.At(1, 1), C(21));
    EXPECT_EQ(band.Ink(RGB(255, 255, 255)), (RECT{0, 0, 2, 2}));
}

TEST(DibTest, PaletteSourcesOfOneFourAndEightBits) {
    Info info8(3, -1, 8), info4(3, -1, 4), info1(3, -1, 1);
    for (Info* i : {&info8, &info4, &info1}) {
        i->colors[0] = RGBQUAD{10, 20, 30, 0};
        i->colors[1] = RGBQUAD{40, 50, 60, 0};
        i->colors[2] = RGBQUAD{70, 80, 90, 0};
    }
    // Only the 8-bit header gives a count of table entries. The 4-bit and 1-bit sources read only
    // entries 0 to 2 anyway.
    info8.header.biClrUsed = 3;
    const uint8_t bits8[4] = {2, 0, 1, 0};
    const uint8_t bits4[4] = {0x20, 0x10, 0, 0};  // 2, 0, 1
    const uint8_t bits1[4] = {0xA0, 0, 0, 0};      // 1, 0, 1
    Canvas c(3, 3);
    c.dc.SetDIBitsToDevice(0, 0, 3, 1, 0, 0, 0, 1, bits8, info8.get(), DIB_RGB_COLORS);
    c.dc.SetDIBitsToDevice(0, 1, 3, 1, 0, 0, 0, 1, bits4, info4.get(), DIB_RGB_COLORS);
    c.dc.SetDIBitsToDevice(0, 2, 3, 1, 0, 0, 0, 1, bits1, info1.get(), DIB_RGB_COLORS);
    // RGBQUAD holds blue, green, red, so {10, 20, 30} is RGB(30, 20, 10).
    const COLORREF p0 = RGB(30, 20, 10), p1 = RGB(60, 50, 40), p2 = RGB(90, 80, 70);
    EXPECT_EQ(c.At(0, 0), p2);
    EXPECT_EQ(c.At(1, 0), p0);
    EXPECT_EQ(c.At(2, 0), p1);
    EXPECT_EQ(c.At(0, 1), p2);
    EXPECT_EQ(c.At(2, 1), p1);
    EXPECT_EQ(c.At(0, 2), p1);
    EXPECT_EQ(c.At(1, 2), p0);
}

TEST(DibTest, DirectColourSourcesOfSixteenAndThirtyTwoBits) {
    Info info16(2, -1, 16), info32(2, -1, 32);
    const uint16_t bits16[2] = {uint16_t((31 << 10) | (0 << 5) | 16), uint16_t(31 << 5)};  // 5-5-5
    const uint8_t bits32[8] = {1, 2, 3, 0xFF, 4, 5, 6, 0};                                    // B G R X
    Canvas c(2, 2);
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 1, 0, 0, 0, 1, bits16, info16.get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 1, 2, 1, 0, 0, 0, 1, bits32, info32.get(), DIB_RGB_COLORS), 1);
    // The 5-bit fields are scaled to 0..255: 31 becomes 255 and 16 becomes 132. The first pixel is
    // full red, no green and mid blue.
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 132));
    EXPECT_EQ(c.At(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(c.At(0, 1), RGB(3, 2, 1));
    // The fourth byte of each 32-bit pixel is ignored: 0xFF and 0 give the same kind of result.
    EXPECT_EQ(c.At(1, 1), RGB(6, 5, 4));
}

TEST(DibTest, UnreadableDibsAreRefused) {
    std::vector<uint8_t> bits = Pack24(2, {{1, 2}, {3, 4}});
    Canvas c(4, 4);
    Info rle(2, 2, 8);
    rle.header.biCompression = BI_RLE8;
    Info odd(2, 2, 12);
    Info good(2, 2, 24);
    Info empty(0, 2, 24);
    // RLE8 compression is refused, and so are the 12-bit depth, the zero width, null bits,
    // DIB_PAL_COLORS and a first scan of 5 in a 2-scan image. Each call returns 0.
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, bits.data(), rle.get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, bits.data(), odd.get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, bits.data(), empty.get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, nullptr, good.get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, bits.data(), good.get(), DIB_PAL_COLORS), 0);
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 5, 2, bits.data(), good.get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(c.dc.StretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, bits.data(), rle.get(), DIB_RGB_COLORS, SRCCOPY), 0);
    // Nothing at all was drawn by any of the refused calls.
    EXPECT_EQ(c.Ink(RGB(255, 255, 255)), RECT{});
}

TEST(DibTest, StretchDIBitsTakesTheNearestSourcePixel) {
    std::vector<uint8_t> bits = Pack24(3, {{1, 2, 3}, {4, 5, 6}});  // bottom-up: 4 5 6 on top
    Info info(3, 2, 24);
    Canvas c(7, 5);
    // COLORONCOLOR selects the mode in which each destination pixel copies one source pixel; with
    // it the result checked below is exact.
    c.dc.SetStretchBltMode(COLORONCOLOR);
    EXPECT_EQ(c.dc.StretchDIBits(0, 0, 6, 4, 0, 0, 3, 2, bits.data(), info.get(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(c.Ink(RGB(255, 255, 255)), (RECT{0, 0, 6, 4}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(c.At(x, y), C((y < 2 ? 4 : 1) + x / 2)) << x << "," << y;

    // Shrinking 3 columns to 2 drops one; a negative width mirrors.
    Canvas s(2, 1);
    // Source y 1 with height 1 picks stored row 1 (4 5 6). Destination column 1 maps to source
    // column 1 * 3 / 2 = 1, so value 6 is dropped.
    s.dc.StretchDIBits(0, 0, 2, 1, 0, 1, 3, 1, bits.data(), info.get(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(s.At(0, 0), C(4));
    EXPECT_EQ(s.At(1, 0), C(5));
    Canvas m(3, 1);
    // With width -3 from x 2, destination column 2 takes source column 0 and column 0 takes source
    // column 2.
    m.dc.StretchDIBits(2, 0, -3, 1, 0, 1, 3, 1, bits.data(), info.get(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(m.At(0, 0), C(6));
    EXPECT_EQ(m.At(2, 0), C(4));
}

TEST(DibTest, FrameStretchedToFullScreenKeepsItsCorners) {
    // The camera frame: 640 x 480, 24-bit, bottom-up.
    std::vector<uint8_t> frame(size_t(DibStride(640, 24)) * 480, 0);
    auto put = [&](int x, int yFromTop, COLORREF c) {
        // Bottom-up storage: the top row of the picture is stored row 479.
        uint8_t* p = &frame[size_t(479 - yFromTop) * DibStride(640, 24) + size_t(x) * 3];
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    };
    put(0, 0, RGB(1, 0, 0));
    put(639, 0, RGB(2, 0, 0));
    put(0, 479, RGB(3, 0, 0));
    put(639, 479, RGB(4, 0, 0));
    Info info(640, 480, 24);
    Bitmap screen(1280, 1024);
    Dc dc;
    dc.SelectObject(&screen);
    // Vertical scale is 1024 / 480, about 2.13. All 480 source scans are used.
    EXPECT_EQ(dc.StretchDIBits(0, 0, 1280, 1024, 0, 0, 640, 480, frame.data(), info.get(), DIB_RGB_COLORS, SRCCOPY), 480);
    EXPECT_EQ(screen.GetPixel(0, 0), RGB(1, 0, 0));
    // (1, 2) still maps to source (0, 0): x 1 / 2 = 0 and y 2 * 480 / 1024 = 0.94, which rounds
    // down to 0. (2, 0) maps to source column 1, which is black.
    EXPECT_EQ(screen.GetPixel(1, 2), RGB(1, 0, 0));
    EXPECT_EQ(screen.GetPixel(2, 0), RGB(0, 0, 0));
    EXPECT_EQ(screen.GetPixel(1279, 0), RGB(2, 0, 0));
    EXPECT_EQ(screen.GetPixel(0, 1023), RGB(3, 0, 0));
    EXPECT_EQ(screen.GetPixel(1279, 1023), RGB(4, 0, 0));
}

TEST(DibTest, DibSectionsAreDrawingTargetsInTheirOwnFormat) {
    Info up(3, 2, 24), down(3, -2, 24);
    void* upBits = nullptr;
    void* downBits = nullptr;
    auto a = Bitmap::CreateDIBSection(up.get(), &upBits);
    auto b = Bitmap::CreateDIBSection(down.get(), &downBits);
    ASSERT_TRUE(a && b && upBits && downBits);
    // 3 pixels of 3 bytes is 9 bytes, rounded up to a multiple of 4.
    EXPECT_EQ(a->Stride(), 12);
    for (Bitmap* bm : {a.get(), b.get()}) {
        Dc dc;
        dc.SelectObject(bm);
        dc.FillSolidRect(0, 0, 3, 1, RGB(0x11, 0x22, 0x33));  // the top row
    }
    const uint8_t bgr[3] = {0x33, 0x22, 0x11};
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(upBits) + 12, bgr, 3), 0);  // top row stored last
    // The bottom row of the bottom-up section is untouched and reads as 0.
    EXPECT_EQ(static_cast<uint8_t*>(upBits)[0], 0);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(downBits), bgr, 3), 0);

    Info pal(4, 1, 8);
    pal.header.biClrUsed = 3;
    pal.colors[1] = RGBQUAD{0, 0, 200, 0};
    pal.colors[2] = RGBQUAD{200, 200, 200, 0};
    void* palBits = nullptr;
    auto p = Bitmap::CreateDIBSection(pal.get(), &palBits);
    ASSERT_TRUE(p);
    Dc dc;
    dc.SelectObject(p.get());
    dc.FillSolidRect(1, 0, 2, 1, RGB(190, 10, 0));  // nearest: entry 1
    dc.SetPixel(3, 0, RGB(255, 255, 255));            // nearest: entry 2
    const uint8_t expected[4] = {0, 1, 1, 2};
    EXPECT_EQ(std::memcmp(palBits, expected, 4), 0);
    // Reading back gives the table colour that was stored, not the colour that was asked for.
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(200, 0, 0));
}

TEST(DibTest, CreateDIBSectionRefusesWhatItCannotHold) {
    Info ok1(33, 2, 1), ok4(3, 1, 4), ok32(3, 1, 32);
    for (Info* i : {&ok1, &ok4, &ok32}) EXPECT_NE(Bitmap::CreateDIBSection(i->get(), nullptr), nullptr);
    // 33 one-bit pixels need 5 bytes, which are padded to 8.
    EXPECT_EQ(Bitmap::CreateDIBSection(ok1.get(), nullptr)->Stride(), 8);
    // Refused: RLE, a 2^20 square of 24-bit pixels (about 3 TiB), zero height, 7 bits per pixel,
    // and a biSize of 12, smaller than BITMAPINFOHEADER.
    Info rle(4, 4, 8), huge(1 << 20, 1 << 20, 24), flat(4, 0, 24), bad(4, 4, 7), small(4, 4, 24);
    rle.header.biCompression = BI_RLE8;
    small.header.biSize = 12;
    // bits starts non-null so that the check below shows each refusal writes null back.
    void* bits = &bad;
    for (Info* i : {&rle, &huge, &flat, &bad, &small}) {
        EXPECT_EQ(Bitmap::CreateDIBSection(i->get(), &bits), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(Bitmap::CreateDIBSection(nullptr, nullptr), nullptr);
}

TEST(DibTest, GetDIBitsReadsBackInTheAskedFormat) {
    Canvas c(3, 2);
    c.dc.FillSolidRect(0, 0, 3, 1, RGB(255, 0, 0));
    c.dc.FillSolidRect(0, 1, 3, 1, RGB(51, 102, 153));
    c.dc.SetPixel(2, 1, RGB(0, 0, 0));

    Info query(0, 0, 0);
    // With null bits the call only fills in the header: the canvas's size and a depth of 32.
    EXPECT_EQ(GetDIBits(c.bitmap, 0, 2, nullptr, query.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(query.header.biWidth, 3);
    EXPECT_EQ(query.header.biHeight, 2);
    EXPECT_EQ(query.header.biBitCount, 32);

    Info up(3, 2, 24), down(3, -2, 24);
    std::vector<uint8_t> a(24, 0xEE), b(24, 0xEE);
    EXPECT_EQ(GetDIBits(c.bitmap, 0, 2, a.data(), up.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetDIBits(c.bitmap, 0, 2, b.data(), down.get(), DIB_RGB_COLORS), 2);
    // Bottom-up: the first stored row is the canvas's lower row, in B G R order with the black
    // pixel last. The 3 bytes of padding are written as 0, not left as 0xEE.
    EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 12),
              (std::vector<uint8_t>{153, 102, 51, 153, 102, 51, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + 12, a.end()),
              (std::vector<uint8_t>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
    // The first top-down row is the second bottom-up row: the same red top row.
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 12), std::vector<uint8_t>(a.begin() + 12, a.end()));

    // One scan only: the bottom row of a bottom-up DIB.
    std::vector<uint8_t> one(12, 0xEE);
    EXPECT_EQ(GetDIBits(c.bitmap, 0, 1, one.data(), up.get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(one[0], 153);

    // Eight bits: colours of the written table; these colours are in it exactly.
    Info pal(3, -2, 8);
    std::vector<uint8_t> idx(8, 0xEE);
    // Each 3-pixel row takes 4 bytes, so index 4 starts the second row and index 6 is its black
    // pixel. GetDIBits also writes the table into pal.colors.
    EXPECT_EQ(GetDIBits(c.bitmap, 0, 2, idx.data(), pal.get(), DIB_RGB_COLORS), 2);
    auto colour = [&](int i) {
        const RGBQUAD& q = pal.colors[idx[size_t(i)]];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    EXPECT_EQ(colour(0), RGB(255, 0, 0));
    EXPECT_EQ(colour(4), RGB(51, 102, 153));
    EXPECT_EQ(colour(6), RGB(0, 0, 0));

    // One bit: black and white, each pixel the nearer of the two.
    Info mono(3, -2, 1);
    std::vector<uint8_t> bitsMono(8, 0xEE);
    // Bits are packed from the high end of each byte, so the top three bits of bytes 0 and 4 hold
    // the two rows.
    EXPECT_EQ(GetDIBits(c.bitmap, 0, 2, bitsMono.data(), mono.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(mono.colors[0].rgbRed, 0);
    EXPECT_EQ(mono.colors[1].rgbRed, 255);
    EXPECT_EQ(bitsMono[0] & 0xE0, 0x00);  // red is darker than mid-grey
    EXPECT_EQ(bitsMono[4] & 0xE0, 0x00);

    Info bad(3, 2, 24);
    bad.header.biCompression = BI_RLE8;
    // Compressed output formats are refused just as compressed input is.
    EXPECT_EQ(GetDIBits(c.bitmap, 0, 2, a.data(), bad.get(), DIB_RGB_COLORS), 0);
}

}  // namespace
}  // namespace plat
