/*
 * Exercises the picture object's creation, pixel reads, in-place turns and ownership transfer
 * through its public calls. Each test builds its own picture with Create, writes raw bytes through
 * GetBits and reads them back through GetPixelColor, AlphaGet or the header block at the front of
 * GetDIB. Rows are stored bottom-up, 24-bit pixels are kept as blue, green, red bytes, and each
 * row is padded to a multiple of four bytes, which the expected strides below repeat.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/DibImage.h"

using plat::RGBQUAD;

namespace {

// Row y starts y padded strides into the buffer and bytes go blue, green, red, so p[0] takes b.
// Nothing checks bounds: callers pass coordinates inside the picture.
void SetPixel24(CDibImage& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = img.GetBits() + size_t(y) * img.GetEffWidth() + 3 * size_t(x);
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// All four bytes are compared, rgbReserved too, because the tests below expect that byte to come
// from the background colour.
bool SameColor(RGBQUAD a, RGBQUAD b) {
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue &&
           a.rgbReserved == b.rgbReserved;
}

}  // namespace

// A picture made with only a type holds no pixels yet but already carries these settings, which
// later tests build on.
TEST(DibImage, FreshImageHasDefaults) {
    CDibImage img(IMAGE_TYPE_PNG);
    EXPECT_FALSE(img.IsValid());
    EXPECT_EQ(img.GetType(), IMAGE_TYPE_PNG);
    EXPECT_EQ(img.GetJpegQuality(), 75);
    EXPECT_EQ(img.GetXDpi(), 72);
    EXPECT_EQ(img.GetTransIndex(), -1);
    EXPECT_EQ(img.GetAlphaMax(), 255);
    EXPECT_TRUE(img.IsEnabled());
    EXPECT_EQ(img.GetBits(), nullptr);
}

TEST(DibImage, CreateRoundsBitDepthAndPadsRows) {
    struct Case {
        int asked, bpp, colors;
    } cases[] = {{0, 1, 2}, {1, 1, 2}, {2, 4, 16}, {4, 4, 16}, {5, 8, 256}, {8, 8, 256}, {16, 24, 0}, {32, 24, 0}};
    for (const Case& c : cases) {
        CDibImage img;
        ASSERT_NE(img.Create(5, 3, c.asked, IMAGE_TYPE_BMP), nullptr) << c.asked;
        EXPECT_EQ(img.GetBpp(), c.bpp) << c.asked;
        EXPECT_EQ(img.GetNumColors(), c.colors) << c.asked;
        EXPECT_EQ(img.GetEffWidth(), ((5 * c.bpp + 31) / 32) * 4) << c.asked;
        EXPECT_EQ(img.GetDIBSize(), 40 + 4 * size_t(c.colors) + size_t(img.GetEffWidth()) * 3) << c.asked;
        // The block starts with its header.
        plat::BITMAPINFOHEADER head;
        // Copying the header out with memcpy avoids assuming anything about the block's alignment.
        std::memcpy(&head, img.GetDIB(), sizeof(head));
        EXPECT_EQ(head.biSize, 40u);
        EXPECT_EQ(head.biWidth, 5);
        EXPECT_EQ(head.biHeight, 3);
        EXPECT_EQ(head.biBitCount, c.bpp);
    }
}

TEST(DibImage, CreateRefusesEmptyAndAbsurdSizes) {
    CDibImage img;
    // Zero width, negative height and 100000 x 100000 (ten billion pixels) each return null and
    // leave an error text with no picture behind.
    EXPECT_EQ(img.Create(0, 10, 24, 0), nullptr);
    EXPECT_EQ(img.Create(10, -1, 24, 0), nullptr);
    EXPECT_EQ(img.Create(100000, 100000, 24, 0), nullptr);
    EXPECT_FALSE(img.IsValid());
    EXPECT_STRNE(img.GetLastError(), "");
}

// The widest rows within the pixel limit: their byte count passes what an
// int multiplication of width and bits holds.
TEST(DibImage, WidestRowsWithinTheLimitKeepTheirStride) {
    struct Case {
        int width, bpp;
        bool fits;
    } cases[] = {{268435453, 8, true}, {89478485, 24, true}, {268435457, 8, false}, {89478486, 24, false}};
    for (const Case& c : cases) {
        CDibImage img;
        EXPECT_EQ(img.Create(c.width, 1, c.bpp, 0) != nullptr, c.fits) << c.width;
        if (c.fits) {
            EXPECT_EQ(img.GetEffWidth(), 268435456) << c.width;
        }
    }
}

TEST(DibImage, CreateDiscardsAlphaPlane) {
    CDibImage img;
    ASSERT_TRUE(img.Create(2, 2, 24, 0));
    ASSERT_TRUE(img.AlphaCreate());
    // A second Create must drop the alpha plane made for the first picture.
    ASSERT_TRUE(img.Create(3, 3, 24, 0));
    EXPECT_FALSE(img.HasAlpha());
}

TEST(DibImage, GetPixelColorReadsRowsPaletteAndOutside) {
    CDibImage img;
    ASSERT_TRUE(img.Create(3, 2, 24, 0));
    // (2,1) is the top-right pixel of this 3 x 2 picture; RGBQUAD holds blue first, so the colour
    // reads back as {30, 20, 10}.
    SetPixel24(img, 2, 1, 10, 20, 30);
    RGBQUAD c = img.GetPixelColor(2, 1);
    EXPECT_TRUE(SameColor(c, RGBQUAD{30, 20, 10, 0}));
    // Outside the picture the result is the colour set with SetTransColor, all zero before any is
    // set.
    EXPECT_TRUE(SameColor(img.GetPixelColor(-1, 0), RGBQUAD{0, 0, 0, 0}));
    EXPECT_TRUE(SameColor(img.GetPixelColor(3, 0), RGBQUAD{0, 0, 0, 0}));
    // The reserved byte comes from the background colour.
    img.SetTransColor(RGBQUAD{1, 2, 3, 99});
    EXPECT_EQ(img.GetPixelColor(2, 1).rgbReserved, 99);
    EXPECT_TRUE(SameColor(img.GetPixelColor(5, 5), RGBQUAD{1, 2, 3, 99}));

    CDibImage pal;
    ASSERT_TRUE(pal.Create(9, 1, 4, 0));
    pal.SetPaletteColor(7, RGBQUAD{70, 71, 72, 0});
    pal.SetPaletteColor(3, RGBQUAD{30, 31, 32, 0});
    // At 4 bits the high nibble is the left pixel: 0x37 makes pixel 0 index 3 and pixel 1 index 7.
    pal.GetBits()[0] = 0x37;
    EXPECT_TRUE(SameColor(pal.GetPixelColor(0, 0), RGBQUAD{30, 31, 32, 0}));
    EXPECT_TRUE(SameColor(pal.GetPixelColor(1, 0), RGBQUAD{70, 71, 72, 0}));
    // Once a transparent index is set, an outside read returns that palette entry instead of the
    // background colour.
    pal.SetTransIndex(3);
    EXPECT_TRUE(SameColor(pal.GetPixelColor(-1, 0), RGBQUAD{30, 31, 32, 0}));
}

TEST(DibImage, FlipAndMirrorMoveColourAndAlpha) {
    // Pixel 0 of the bottom row is made white in every depth (the top bit at 1 bpp, the high
    // nibble at 4, the whole byte at 8), so after Mirror it sits at x = 4 and after Flip in row 2
    // of 3. AlphaCreate fills the plane with 255 and only that pixel gets 7, which must move with
    // the colour.
    for (int bpp : {1, 4, 8, 24}) {
        CDibImage img;
        ASSERT_TRUE(img.Create(5, 3, bpp, 0));
        if (bpp <= 8) {
            img.SetPaletteColor(0, RGBQUAD{0, 0, 0, 0});
            img.SetPaletteColor(1, RGBQUAD{255, 255, 255, 0});
            uint8_t* row = img.GetBits();  // bottom row, pixel 0 = index 1
            row[0] = uint8_t(bpp == 1 ? 0x80 : bpp == 4 ? 0x10 : 0x01);
        } else {
            SetPixel24(img, 0, 0, 255, 255, 255);
        }
        ASSERT_TRUE(img.AlphaCreate());
        *img.AlphaGetPointer(0, 0) = 7;

        ASSERT_TRUE(img.Mirror()) << bpp;
        EXPECT_EQ(img.GetPixelColor(4, 0).rgbRed, 255) << bpp;
        EXPECT_EQ(img.GetPixelColor(0, 0).rgbRed, 0) << bpp;
        EXPECT_EQ(img.AlphaGet(4, 0), 7) << bpp;
        EXPECT_EQ(img.AlphaGet(0, 0), 255) << bpp;

        ASSERT_TRUE(img.Flip()) << bpp;
        EXPECT_EQ(img.GetPixelColor(4, 2).rgbRed, 255) << bpp;
        EXPECT_EQ(img.GetPixelColor(4, 0).rgbRed, 0) << bpp;
        EXPECT_EQ(img.AlphaGet(4, 2), 7) << bpp;
        EXPECT_EQ(img.GetBpp(), bpp);
    }
    // An empty picture cannot be turned; both calls report failure.
    CDibImage empty;
    EXPECT_FALSE(empty.Flip());
    EXPECT_FALSE(empty.Mirror());
}

TEST(DibImage, TransferTakesEverythingAndEmptiesTheSource) {
    CDibImage a, b;
    ASSERT_TRUE(a.Create(4, 4, 24, IMAGE_TYPE_JPEG));
    a.SetJpegQuality(33);
    ASSERT_TRUE(a.AlphaCreate());
    ASSERT_TRUE(b.Create(2, 2, 8, 0));
    // b's own 2 x 2 8-bit picture is replaced by a's size, settings, type and alpha, and a is left
    // empty.
    b.Transfer(a);
    EXPECT_EQ(b.GetWidth(), 4);
    EXPECT_EQ(b.GetJpegQuality(), 33);
    EXPECT_TRUE(b.HasAlpha());
    EXPECT_EQ(b.GetType(), IMAGE_TYPE_JPEG);
    EXPECT_FALSE(a.IsValid());
    EXPECT_FALSE(a.HasAlpha());
}
