/*
 * Tests CRasterImage by building BMP files with bmptest::Bmp and loading them. The tests check the
 * image kind chosen for each depth, the row padding, and that malformed or oversized files are
 * refused with no pixels kept. They also check bounds on rectangle reads and writes, and row
 * conversion to three bytes per pixel through a palette, a grey ramp or direct copy. Other checks
 * cover the device header and fixed palette, and a draw into a memory DC followed by a capture
 * back. Unsupported depths are seen through the message boxes MessageRecorder collects.
 */
#include "autorun/RasterImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BmpBuilder.h"
#include "MessageRecorder.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"

namespace {

using bmptest::Bmp;

// Serialises the builder to a whole file image and returns whether LoadBmp accepted those bytes.
bool Load(CRasterImage& image, const Bmp& bmp) {
    std::vector<uint8_t> bytes = bmp.Bytes();
    return image.LoadBmp(bytes.data(), bytes.size());
}

// Sizes the buffer at three bytes per pixel: a width of 3 and a height of 1 need 9 bytes. The
// size_t casts keep the product out of int arithmetic, and a failed read is recorded without
// stopping the caller.
std::vector<uint8_t> RowsRgb(const CRasterImage& image, int y, int height) {
    std::vector<uint8_t> out(size_t(image.Width()) * size_t(height) * 3);
    EXPECT_TRUE(image.GetRowsRgb(0, y, image.Width(), height, out.data()));
    return out;
}

// Without a palette, 1, 4 and 8 bits load as grey kinds, and with one they load as palette kinds;
// 24 and 32 bits take no palette.
TEST(RasterImageLoad, EveryDepthWithAndWithoutPalette) {
    struct Case {
        uint16_t bits;
        bool palette;
        int kind;
    };
    const Case cases[] = {
        {1, true, RI_PALETTE2},    {1, false, RI_GREY2},    {4, true, RI_PALETTE16}, {4, false, RI_GREY16},
        {8, true, RI_PALETTE256},  {8, false, RI_GREY256},  {24, false, RI_RGB24},   {32, false, RI_RGB32},
    };
    for (const Case& c : cases) {
        Bmp b;
        b.width = 9;
        b.height = 3;
        b.bits = c.bits;
        // Caps the entry count at 256: 1 bit gives 2 entries, 4 bits give 16 and 8 bits give 256.
        if (c.palette) b.palette.assign(size_t(1) << (c.bits < 8 ? c.bits : 8), 0x102030);
        b.Fill(0);
        // The two marker bytes differ, so a load that kept the file's row order would show 0x5A at
        // image row 0.
        b.Row(0)[0] = 0xA5;  // top row, first byte
        b.Row(2)[0] = 0x5A;  // bottom row
        CRasterImage image;
        ASSERT_TRUE(Load(image, b)) << c.bits;
        EXPECT_EQ(image.Kind(), c.kind) << c.bits;
        EXPECT_EQ(image.Width(), 9);
        EXPECT_EQ(image.Height(), 3);
        // The loaded stride must match the padded row length the builder wrote.
        EXPECT_EQ(image.Stride(), b.Stride());
        EXPECT_EQ(image.XDpi(), 72);
        uint8_t first[4] = {};
        // A one-by-one read with a 4-byte stride copies the raw first byte of the row, whatever
        // the depth, so for 1 or 4 bits it holds several pixels.
        ASSERT_TRUE(image.ReadRect(0, 0, 1, 1, first, 4));
        EXPECT_EQ(first[0], 0xA5) << "file rows are bottom-up, image rows top-down";
        ASSERT_TRUE(image.ReadRect(0, 2, 1, 1, first, 4));
        EXPECT_EQ(first[0], 0x5A);
    }
}

// Rows pad up to a multiple of 4 bytes: 3 px at 24 bits is 9 bytes, so 12; 33 px at 1 bit is 5
// bytes, so 8; 1 px at 1 bit is 1 byte, so 4; 5 px at 4 bits is 3 bytes, so 4; 9 px at 4 bits is 5
// bytes, so 8.
TEST(RasterImageLoad, Strides) {
    struct Case {
        int width;
        uint16_t bits;
        int stride;
    };
    for (const Case& c : {Case{3, 24, 12}, Case{33, 1, 8}, Case{1, 1, 4}, Case{5, 4, 4}, Case{9, 4, 8}}) {
        Bmp b;
        b.width = c.width;
        b.bits = c.bits;
        b.Fill(0);
        CRasterImage image;
        ASSERT_TRUE(Load(image, b));
        EXPECT_EQ(image.Stride(), c.stride) << c.width << "x" << c.bits;
    }
}

// Each case starts from a valid 4 x 4 file and changes one field; the load must fail and leave the
// image without pixels.
TEST(RasterImageLoad, RefusesBadAndHostileFiles) {
    struct Case {
        const char* what;
        void (*change)(Bmp&);
    };
    const Case cases[] = {
        {"16 bits", [](Bmp& b) { b.bits = 16; }},
        {"RLE8", [](Bmp& b) { b.bits = 8; b.compression = 1; }},
        {"bit fields", [](Bmp& b) { b.compression = 3; }},
        {"palette past 256 entries", [](Bmp& b) { b.bits = 8; b.palette.assign(257, 0); }},
        {"offset inside the header", [](Bmp& b) { b.pixelOffset = 50; }},
        {"truncated rows", [](Bmp& b) { b.extraBytes = -1; }},
        {"palette past the file's end", [](Bmp& b) { b.pixelOffset = 1078; b.rows.clear(); b.height = 0; }},
        {"huge width", [](Bmp& b) { b.width = 0x7FFFFFFF; }},
        {"huge height", [](Bmp& b) { b.height = 0x7FFFFFFF; }},
        {"width x height past the file", [](Bmp& b) { b.width = 0x10000; b.height = 0x10000; }},
        {"negative width", [](Bmp& b) { b.width = -4; }},
        {"top-down rows", [](Bmp& b) { b.height = -4; }},
        {"zero height", [](Bmp& b) { b.height = 0; }},
        {"core header", [](Bmp& b) { b.infoSize = 12; }},
    };
    for (const Case& c : cases) {
        Bmp b;
        b.width = 4;
        b.height = 4;
        b.Fill(7);
        // Offset 1078 is the 54 header bytes plus 256 four-byte entries, far beyond a file that
        // holds no rows; 0x10000 squared needs 2^32 pixel bytes.
        c.change(b);
        std::vector<uint8_t> bytes = b.Bytes();
        CRasterImage image;
        EXPECT_FALSE(image.LoadBmp(bytes.data(), bytes.size())) << c.what;
        EXPECT_FALSE(image.HasPixels()) << c.what;
    }

    Bmp good;
    good.Fill(0);
    std::vector<uint8_t> bytes = good.Bytes();
    CRasterImage image;
    bytes[0] = 'X';
    EXPECT_FALSE(image.LoadBmp(bytes.data(), bytes.size()));
    bytes[0] = 'B';
    // A length of 53 is one byte short of the standard 14-byte file header plus the 40-byte info
    // header.
    EXPECT_FALSE(image.LoadBmp(bytes.data(), 53));
    EXPECT_FALSE(image.LoadBmp(std::string(ZX_TEST_DATA_DIR "/no-such.bmp")));
    EXPECT_FALSE(image.LoadBmp(std::string("/dev/zero"))) << "devices are not read";
}

TEST(RasterImageLoad, OddPaletteOffsetReadsRowsAfterWholeEntries) {
    // Offset 60: one palette entry, rows follow right after it at byte 58.
    Bmp b;
    b.bits = 8;
    b.width = 4;
    b.height = 1;
    // Entry 0 is stored lowest byte first as 00 80 FF, and the rows read back in that same byte
    // order.
    b.palette = {0x00FF8000};
    b.pixelOffset = 58;
    b.Fill(0);
    CRasterImage image;
    ASSERT_TRUE(Load(image, b));
    EXPECT_EQ(image.Kind(), RI_PALETTE256);
    std::vector<uint8_t> rgb = RowsRgb(image, 0, 1);
    EXPECT_EQ(rgb[0], 0x00);
    EXPECT_EQ(rgb[1], 0x80);
    EXPECT_EQ(rgb[2], 0xFF);
}

// The image is 4 x 3 at 24 bits, so 12 is one full row as the caller's stride; every failing case
// leaves the buffer's 0xEE fill untouched.
TEST(RasterImageRect, BoundsAreChecked) {
    CRasterImage image;
    ASSERT_TRUE(image.CreateImage(4, 3, RI_RGB24));
    ASSERT_TRUE(image.Allocate());
    std::vector<uint8_t> buf(64, 0xEE);
    struct Case {
        int x, y, w, h;
        bool ok;
    };
    // x + w and y + h must stay within 4 and 3: {1,0,4,1} reaches 5 and fails, while the empty
    // {4,3,0,0} at the far corner passes; 0x7FFFFFFF + 1 would overflow int and must be refused.
    const Case cases[] = {
        {0, 0, 4, 3, true},  {3, 2, 1, 1, true},   {1, 0, 4, 1, false}, {0, 1, 1, 3, false},
        {-1, 0, 1, 1, false}, {0, -1, 1, 1, false}, {0, 0, -1, 1, false}, {4, 3, 0, 0, true},
        {0x7FFFFFFF, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        std::fill(buf.begin(), buf.end(), 0xEE);
        EXPECT_EQ(image.ReadRect(c.x, c.y, c.w, c.h, buf.data(), 12), c.ok) << c.x << "," << c.y;
        EXPECT_EQ(image.WriteRect(c.x, c.y, c.w, c.h, buf.data(), 12), c.ok) << c.x << "," << c.y;
        if (!c.ok) {
            EXPECT_EQ(buf[0], 0xEE) << "nothing copied";
        }
    }
    EXPECT_FALSE(image.ReadRect(0, 0, 1, 1, nullptr, 3));

    // A pixel written at (2,1) reads back unchanged.
    const uint8_t px[3] = {1, 2, 3};
    ASSERT_TRUE(image.WriteRect(2, 1, 1, 1, px, 3));
    uint8_t back[3] = {};
    ASSERT_TRUE(image.ReadRect(2, 1, 1, 1, back, 3));
    EXPECT_EQ(std::memcmp(px, back, 3), 0);

    // An image without pixels refuses even an empty rectangle.
    CRasterImage empty;
    EXPECT_FALSE(empty.ReadRect(0, 0, 0, 0, buf.data(), 0)) << "no pixels";
}

// An 8-bit file with no palette widens each index v to v,v,v; with a palette, entry 0x00112233
// comes out as 33 22 11, lowest byte first.
TEST(RasterImageRows, ThroughPaletteGreyOrDirect) {
    Bmp grey;
    grey.bits = 8;
    grey.width = 3;
    grey.height = 1;
    grey.Fill(0);
    grey.Row(0)[0] = 0;
    grey.Row(0)[1] = 77;
    grey.Row(0)[2] = 255;
    CRasterImage g;
    ASSERT_TRUE(Load(g, grey));
    EXPECT_EQ(RowsRgb(g, 0, 1), (std::vector<uint8_t>{0, 0, 0, 77, 77, 77, 255, 255, 255}));

    Bmp pal = grey;
    pal.palette.assign(256, 0);
    pal.palette[77] = 0x00112233;
    CRasterImage p;
    ASSERT_TRUE(Load(p, pal));
    EXPECT_EQ(RowsRgb(p, 0, 1), (std::vector<uint8_t>{0, 0, 0, 0x33, 0x22, 0x11, 0, 0, 0}));

    CRasterImage direct;
    ASSERT_TRUE(Load(direct, bmptest::Gradient24(3, 2, 9)));
    // The expected bytes show byte 0 as the column, byte 1 as the row and byte 2 as the gradient
    // value, 9 here.
    EXPECT_EQ(RowsRgb(direct, 1, 1), (std::vector<uint8_t>{0, 1, 9, 1, 1, 9, 2, 1, 9}));

    // A sub-rectangle of an 8-bit picture: indices are widened in place.
    std::vector<uint8_t> two(6);
    ASSERT_TRUE(g.GetRowsRgb(1, 0, 2, 1, two.data()));
    EXPECT_EQ(two, (std::vector<uint8_t>{77, 77, 77, 255, 255, 255}));
}

// The recorder is built first, so it clears earlier boxes; the six failing calls at depths 1, 4
// and 32 leave three boxes in all.
TEST(RasterImageRows, OtherDepthsShowMessageSix) {
    MessageRecorder boxes;
    for (uint16_t bits : {1, 4, 32}) {
        Bmp b;
        b.bits = bits;
        b.Fill(0);
        CRasterImage image;
        ASSERT_TRUE(Load(image, b));
        uint8_t rgb[3];
        EXPECT_FALSE(image.GetRowsRgb(0, 0, 1, 1, rgb)) << bits;
        EXPECT_FALSE(image.PutRowsRgb(0, 0, 1, 1, rgb)) << bits;
    }
    ASSERT_EQ(boxes.Texts().size(), 3u);
    EXPECT_EQ(boxes.Texts()[0], "This program cannot support 1, 4, and 32 bits image.");

    CRasterImage grey;
    ASSERT_TRUE(grey.CreateImage(1, 1, RI_GREY256));
    ASSERT_TRUE(grey.Allocate());
    const uint8_t px[3] = {};
    // An 8-bit grey image, whose rows GetRowsRgb converts, still refuses PutRowsRgb.
    EXPECT_FALSE(grey.PutRowsRgb(0, 0, 1, 1, px)) << "rows are put only into 24-bit images";
}

TEST(RasterImageDevice, HeaderAndFixedPalette) {
    Bmp b;
    b.bits = 8;
    b.width = 5;
    b.height = 2;
    b.palette.assign(256, 0x00ABCDEF);
    b.Fill(0);
    CRasterImage image;
    ASSERT_TRUE(Load(image, b));
    // 40 header bytes plus 256 entries of 4 bytes gives 1064.
    std::vector<uint8_t> header = image.DeviceHeader();
    ASSERT_EQ(header.size(), 40u + 256 * 4);
    plat::BITMAPINFOHEADER h;
    std::memcpy(&h, header.data(), sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 5);
    // The negative height marks top-down rows, matching the image's own row order.
    EXPECT_EQ(h.biHeight, -2);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biClrUsed, 256u);
    // 72 dpi converts to pixels per metre at 0.0254 m per inch: 72 * 5000 / 127 = 2834 in integer
    // arithmetic.
    EXPECT_EQ(h.biXPelsPerMeter, 72 * 5000 / 127);
    // Palette entry 0x00ABCDEF follows the header lowest byte first, so byte 40 is 0xEF and byte
    // 42 is 0xAB.
    EXPECT_EQ(header[40], 0xEF);
    EXPECT_EQ(header[42], 0xAB);

    const FixedPaletteEntry* fixed = FixedDisplayPalette();
    auto rgb = [&](int i) { return std::vector<int>{fixed[i].red, fixed[i].green, fixed[i].blue}; };
    EXPECT_EQ(rgb(0), (std::vector<int>{8, 8, 8}));
    EXPECT_EQ(rgb(1), (std::vector<int>{8, 8, 56}));
    EXPECT_EQ(rgb(6), (std::vector<int>{8, 56, 8}));
    EXPECT_EQ(rgb(107), (std::vector<int>{104, 248, 248}));
    EXPECT_EQ(rgb(108), (std::vector<int>{64, 64, 64}));
    EXPECT_EQ(rgb(109), (std::vector<int>{20, 20, 20}));
    EXPECT_EQ(rgb(127), (std::vector<int>{240, 240, 240}));
    EXPECT_EQ(rgb(128), (std::vector<int>{152, 8, 8}));
    EXPECT_EQ(rgb(235), (std::vector<int>{248, 248, 248}));
    // Every entry of the fixed palette must carry PC_NOCOLLAPSE.
    for (int i = 0; i < FIXED_PALETTE_SIZE; ++i) EXPECT_EQ(fixed[i].flags, PC_NOCOLLAPSE);
}

// Draws a picture into a memory DC and captures it back.
TEST(RasterImageDevice, DrawAndCaptureRoundTrip) {
    CRasterImage picture;
    ASSERT_TRUE(Load(picture, bmptest::Gradient24(6, 4, 200)));

    // A 20 x 10 memory bitmap selected into a DC, which needs no palette.
    plat::Bitmap surface(20, 10);
    plat::Dc dc;
    dc.SelectObject(&surface);
    EXPECT_FALSE(DeviceNeedsPalette(dc));
    ASSERT_TRUE(picture.DrawUnscaled(dc, 3, 2, 4, 2, 1, 1));
    // Source (1,1) lands on (3,2); the rectangle is 4 x 2.
    EXPECT_EQ(dc.GetPixel(3, 2), plat::RGB(200, 1, 1));
    // Destination (6,3) maps to source (4,2), which gives blue 4 and green 2; (7,3) and (3,4) lie
    // outside the 4 x 2 rectangle and stay black.
    EXPECT_EQ(dc.GetPixel(6, 3), plat::RGB(200, 2, 4));
    EXPECT_EQ(dc.GetPixel(7, 3), plat::RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(3, 4), plat::RGB(0, 0, 0));

    ASSERT_TRUE(picture.Draw(dc, plat::RECT{10, 0, 16, 4}, plat::RECT{0, 0, 6, 4}));
    // Source and destination rectangles are both 6 x 4, so (15,3) maps to source (5,3).
    EXPECT_EQ(dc.GetPixel(15, 3), plat::RGB(200, 3, 5));

    CRasterImage captured;
    EXPECT_FALSE(captured.CaptureFromDc(dc, 10, 0, 8, 4)) << "a 1-bit image needs a byte boundary";
    // Once made 24-bit, the image keeps that kind and takes the captured size, 6 x 4, whose rows
    // must equal the drawn picture's.
    ASSERT_TRUE(captured.CreateImage(1, 1, RI_RGB24));
    ASSERT_TRUE(captured.CaptureFromDc(dc, 10, 0, 6, 4));
    EXPECT_EQ(captured.Kind(), RI_RGB24);
    for (int y = 0; y < 4; ++y) {
        std::vector<uint8_t> a(18), b(18);
        ASSERT_TRUE(picture.GetRowsRgb(0, y, 6, 1, a.data()));
        ASSERT_TRUE(captured.GetRowsRgb(0, y, 6, 1, b.data()));
        EXPECT_EQ(a, b) << "row " << y;
    }
    // 15 + 6 = 21 runs past the 20-pixel bitmap.
    EXPECT_FALSE(captured.CaptureFromDc(dc, 15, 0, 6, 4)) << "past the bitmap's right edge";

    CRasterImage none;
    EXPECT_FALSE(none.DrawUnscaled(dc, 0, 0, 1, 1, 0, 0));
}

}  // namespace
