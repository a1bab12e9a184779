/*
 * The tests exercise CDibImage's encoders and decoders for BMP, JPEG and PNG, both in memory
 * through CMemoryStream and through files. Paint builds a 24-bit gradient whose corners differ,
 * EncodeToMemory copies an encoded stream into a byte vector, and MaxDiff compares two pictures
 * channel by channel. Hand-built BMP byte arrays cover top-down, 32-bit and RLE8 input. The error
 * cases check the text of GetLastError, that a failed decode leaves the previous picture in place,
 * and that unsupported types write nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "image/MemoryStream.h"

using plat::RGBQUAD;

namespace {

// A picture with distinct colours in every corner and a smooth middle, so
// that row order, channel order and mirror errors all show.
void Paint(CDibImage& img, int w, int h) {
    // Rows are addressed with the GetEffWidth stride, and bytes go blue, green, red per pixel. The
    // divisions by w − 1 and h − 1 need both sizes to be at least 2.
    ASSERT_TRUE(img.Create(w, h, 24, 0));
    for (int y = 0; y < h; ++y) {
        uint8_t* row = img.GetBits() + size_t(y) * img.GetEffWidth();
        for (int x = 0; x < w; ++x) {
            // For example, with w = 64, x = 0 gives blue 0 and x = 63 gives 255.
            row[3 * x] = uint8_t(x * 255 / (w - 1));       // blue grows to the right
            row[3 * x + 1] = uint8_t(y * 255 / (h - 1));   // green grows upwards
            row[3 * x + 2] = uint8_t(200);
        }
    }
}

std::vector<uint8_t> EncodeToMemory(CDibImage& img, int type) {
    CMemoryStream out;
    // EXPECT rather than ASSERT, so on failure the test goes on with whatever bytes the stream
    // holds.
    EXPECT_TRUE(img.Encode(out, type)) << img.GetLastError();
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

// Only RGB is compared, never alpha. b must be at least as large as a, since a's size drives the
// loops.
int MaxDiff(const CDibImage& a, const CDibImage& b) {
    int worst = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            RGBQUAD p = a.GetPixelColor(x, y), q = b.GetPixelColor(x, y);
            worst = std::max({worst, std::abs(p.rgbRed - q.rgbRed), std::abs(p.rgbGreen - q.rgbGreen),
                              std::abs(p.rgbBlue - q.rgbBlue)});
        }
    return worst;
}

std::string TempPath(const char* name) {
    // The name is appended directly, relying on TempDir ending with a path separator.
    return std::string(::testing::TempDir()) + name;
}

}  // namespace

TEST(Codecs, BmpRoundTripIsExactForEveryDepth) {
    for (int bpp : {1, 4, 8, 24}) {
        CDibImage img;
        // 13 × 7 makes rows that need padding at every depth.
        ASSERT_TRUE(img.Create(13, 7, bpp, 0));
        for (int i = 0; i < img.GetNumColors(); ++i)
            img.SetPaletteColor(i, RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0});
        // Fills every byte of each padded row with a varying pattern, so indices and colours
        // differ across the picture.
        for (int i = 0; i < img.GetEffWidth() * 7; ++i) img.GetBits()[i] = uint8_t(i * 37 + 11);
        img.SetXDpi(300);
        std::vector<uint8_t> bytes = EncodeToMemory(img, IMAGE_TYPE_BMP);
        ASSERT_EQ(bytes[0], 'B');
        CDibImage back;
        ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), IMAGE_TYPE_BMP)) << back.GetLastError();
        EXPECT_EQ(back.GetBpp(), bpp);
        EXPECT_EQ(back.GetXDpi(), 300);
        EXPECT_EQ(back.GetType(), IMAGE_TYPE_BMP);
        // Compares colours after palette lookup, so equal indices and equal palettes give equal
        // RGB values.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) {
                RGBQUAD p = img.GetPixelColor(x, y), q = back.GetPixelColor(x, y);
                ASSERT_EQ(p.rgbRed, q.rgbRed) << bpp << " " << x << "," << y;
                ASSERT_EQ(p.rgbBlue, q.rgbBlue) << bpp;
            }
    }
}

TEST(Codecs, BmpReadsTopDownAnd32BitPictures) {
    // 2 x 2, 32 bits, top-down: first stored row is the top row.
    std::vector<uint8_t> f = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                              40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 32, 0,
                              0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Stored rows with four bytes per pixel. The top row holds (1,2,3) and (4,5,6), the bottom row
    // (7,8,9) and (10,11,12); decoding drops the fourth byte and gives 24 bits per pixel.
    uint8_t px[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    f.insert(f.end(), px, px + 16);
    CDibImage img;
    ASSERT_TRUE(img.Decode(f.data(), f.size(), IMAGE_TYPE_BMP)) << img.GetLastError();
    EXPECT_EQ(img.GetBpp(), 24);
    EXPECT_EQ(img.GetHeight(), 2);
    // y counts from the bottom: the top stored row is y = 1.
    EXPECT_EQ(img.GetPixelColor(0, 1).rgbBlue, 1);
    EXPECT_EQ(img.GetPixelColor(1, 1).rgbRed, 6);
    EXPECT_EQ(img.GetPixelColor(0, 0).rgbGreen, 8);
}

TEST(Codecs, BmpReadsRle8) {
    // 4 x 2, 8 bits RLE: row 0 = run of 4 x index 1; row 1 = delta by one pixel, then run 2 x index 1.
    std::vector<uint8_t> f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0,
                              1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    uint8_t pal[8] = {0, 0, 0, 0, 255, 0, 0, 0};
    f.insert(f.end(), pal, pal + 8);
    // The pixel offset is patched to the header and palette length, 54 + 8 = 62, so the RLE data
    // starts right after the palette.
    f[10] = uint8_t(f.size());
    uint8_t rle[] = {4, 1, 0, 0, 0, 2, 1, 0, 2, 1, 0, 1};
    f.insert(f.end(), rle, rle + sizeof(rle));
    CDibImage img;
    ASSERT_TRUE(img.Decode(f.data(), f.size(), IMAGE_TYPE_BMP)) << img.GetLastError();
    // Raw indices in 4-byte rows: row 0 is four 1s, and row 1 keeps 0 at the skipped pixel, then
    // 1, 1, then 0 where the data ends.
    const uint8_t expected[8] = {1, 1, 1, 1, 0, 1, 1, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(img.GetBits()[i], expected[i]) << i;
    // Palette entry 1 has 255 in its first byte, which is blue, so pixel (0, 0) with index 1 reads
    // blue 255.
    EXPECT_EQ(img.GetPixelColor(0, 0).rgbBlue, 255);
}

TEST(Codecs, JpegRoundTripKeepsQualityAndLooksAlike) {
    CDibImage img;
    Paint(img, 64, 48);
    img.SetJpegQuality(95);
    // The same picture at quality 95 and at quality 10; the coarse file must be smaller, and each
    // file must start with the JPEG start-of-image bytes 0xFF, 0xD8.
    std::vector<uint8_t> fine = EncodeToMemory(img, IMAGE_TYPE_JPEG);
    img.SetJpegQuality(10);
    std::vector<uint8_t> coarse = EncodeToMemory(img, IMAGE_TYPE_JPEG);
    ASSERT_GE(fine.size(), 4u);
    EXPECT_EQ(fine[0], 0xFF);
    EXPECT_EQ(fine[1], 0xD8);
    EXPECT_LT(coarse.size(), fine.size());

    CDibImage back;
    ASSERT_TRUE(back.Decode(fine.data(), fine.size(), IMAGE_TYPE_JPEG)) << back.GetLastError();
    EXPECT_EQ(back.GetWidth(), 64);
    EXPECT_EQ(back.GetHeight(), 48);
    EXPECT_EQ(back.GetBpp(), 24);
    EXPECT_LE(MaxDiff(img, back), 12);
    // Corners stay where they were (rows and channels not swapped).
    EXPECT_GT(back.GetPixelColor(63, 47).rgbGreen, 230);
    EXPECT_LT(back.GetPixelColor(0, 0).rgbBlue, 25);
}

TEST(Codecs, JpegGreyRoundTripAndRefusedDepths) {
    CDibImage grey;
    ASSERT_TRUE(grey.Create(16, 16, 8, 0));
    grey.SetGrayPalette();
    // SetGrayPalette makes index i a grey level, so JPEG can save this picture and must return an
    // 8-bit greyscale picture.
    for (int i = 0; i < grey.GetEffWidth() * 16; ++i) grey.GetBits()[i] = uint8_t(i);
    std::vector<uint8_t> bytes = EncodeToMemory(grey, IMAGE_TYPE_JPEG);
    CDibImage back;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), IMAGE_TYPE_JPEG));
    EXPECT_EQ(back.GetBpp(), 8);
    EXPECT_TRUE(back.IsGrayScale());

    for (int bpp : {1, 4, 8}) {
        CDibImage pal;
        ASSERT_TRUE(pal.Create(4, 4, bpp, 0));
        // Colour 1 is pure red, so the palette is no longer grey and the JPEG encoder must refuse
        // it at every palette depth.
        pal.SetPaletteColor(1, RGBQUAD{0, 0, 255, 0});  // not a grey ramp
        CMemoryStream out;
        EXPECT_FALSE(pal.Encode(out, IMAGE_TYPE_JPEG)) << bpp;
        EXPECT_STREQ(pal.GetLastError(), "JPEG can save only RGB or GreyScale images");
    }
}

TEST(Codecs, PngRoundTripKeepsAlphaPlane) {
    CDibImage img;
    Paint(img, 20, 10);
    // Only two alpha values are set; an untouched pixel such as (5, 5) must read back as 255.
    ASSERT_TRUE(img.AlphaCreate());
    *img.AlphaGetPointer(0, 0) = 0;
    *img.AlphaGetPointer(19, 9) = 128;
    std::vector<uint8_t> bytes = EncodeToMemory(img, IMAGE_TYPE_PNG);
    CDibImage back;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), IMAGE_TYPE_PNG)) << back.GetLastError();
    EXPECT_EQ(MaxDiff(img, back), 0);
    ASSERT_TRUE(back.HasAlpha());
    EXPECT_EQ(back.AlphaGet(0, 0), 0);
    EXPECT_EQ(back.AlphaGet(19, 9), 128);
    EXPECT_EQ(back.AlphaGet(5, 5), 255);
}

TEST(Codecs, PngOpaqueAndPalettedPictures) {
    CDibImage img;
    Paint(img, 9, 9);
    std::vector<uint8_t> bytes = EncodeToMemory(img, IMAGE_TYPE_PNG);
    CDibImage back;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), IMAGE_TYPE_PNG));
    EXPECT_FALSE(back.HasAlpha());
    EXPECT_EQ(MaxDiff(img, back), 0);

    CDibImage pal;
    ASSERT_TRUE(pal.Create(7, 3, 4, 0));
    pal.SetPaletteColor(5, RGBQUAD{1, 2, 3, 0});
    // In a 4-bit picture the high nibble is pixel 0. 0x50 gives pixel 0 index 5, red 3, and pixel
    // 1 index 0, red 0; the PNG reader returns such pictures as 24-bit.
    pal.GetBits()[0] = 0x50;
    std::vector<uint8_t> pbytes = EncodeToMemory(pal, IMAGE_TYPE_PNG);
    ASSERT_TRUE(back.Decode(pbytes.data(), pbytes.size(), IMAGE_TYPE_PNG));
    EXPECT_EQ(back.GetBpp(), 24);
    EXPECT_EQ(back.GetPixelColor(0, 0).rgbRed, 3);
    EXPECT_EQ(back.GetPixelColor(1, 0).rgbRed, 0);
}

TEST(Codecs, FailedDecodeKeepsThePreviousPicture) {
    CDibImage img;
    Paint(img, 8, 8);
    const uint8_t junk[] = "this is not a picture at all";
    // Junk bytes for every type, including the value 10: each decode fails with a message and
    // leaves the 8 × 8 painted picture, red 200, unchanged.
    for (int type : {IMAGE_TYPE_BMP, IMAGE_TYPE_JPEG, IMAGE_TYPE_PNG, IMAGE_TYPE_GIF, 10}) {
        EXPECT_FALSE(img.Decode(junk, sizeof(junk), type)) << type;
        EXPECT_STRNE(img.GetLastError(), "") << type;
        ASSERT_TRUE(img.IsValid()) << type;
        EXPECT_EQ(img.GetWidth(), 8) << type;
        EXPECT_EQ(img.GetPixelColor(0, 0).rgbRed, 200);
    }
    EXPECT_FALSE(img.Decode(junk, sizeof(junk), IMAGE_TYPE_GIF));
    EXPECT_STREQ(img.GetLastError(), "Unsupported operation for this format");
}

TEST(Codecs, EncodeTypesWithoutWriter) {
    CDibImage img;
    Paint(img, 4, 4);
    struct Case {
        int type;
        const char* text;
    } cases[] = {{IMAGE_TYPE_WMF, "Save WMF not supported"},
                 {10, "Unsupported operation for this format"},
                 {-1, "Unsupported operation for this format"},
                 {IMAGE_TYPE_TIFF, "Unsupported operation for this format"}};
    for (const Case& c : cases) {
        CMemoryStream out;
        EXPECT_FALSE(img.Encode(out, c.type));
        EXPECT_STREQ(img.GetLastError(), c.text) << c.type;
        EXPECT_EQ(out.Size(), 0);
    }
}

TEST(Codecs, LoadAndSaveThroughFiles) {
    CDibImage img;
    Paint(img, 10, 6);
    std::string path = TempPath("codec_roundtrip.png");
    ASSERT_TRUE(img.Save(path.c_str(), IMAGE_TYPE_PNG));
    CDibImage back;
    ASSERT_TRUE(back.Load(path.c_str(), IMAGE_TYPE_PNG));
    EXPECT_EQ(MaxDiff(img, back), 0);

    FILE* fp = std::fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    CDibImage viaStream;
    // Decoding from a FILE* leaves the stream open, so the fseek below must still succeed.
    EXPECT_TRUE(viaStream.Decode(fp, IMAGE_TYPE_PNG));
    // The caller's stream stays open.
    EXPECT_EQ(std::fseek(fp, 0, SEEK_SET), 0);
    std::fclose(fp);
    std::remove(path.c_str());

    // A load from a path that does not exist fails and keeps the picture loaded before.
    EXPECT_FALSE(back.Load(TempPath("no_such_picture.png").c_str(), IMAGE_TYPE_PNG));
    EXPECT_TRUE(back.IsValid());
}
