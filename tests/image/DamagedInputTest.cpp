// Damaged and hostile pictures: every decode must fail cleanly (or, where the
// format allows, decode what is there) without reading past its buffer.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

#include "image/DibImage.h"
#include "image/MemoryStream.h"

namespace {

std::vector<uint8_t> Encoded(int type, int w = 24, int h = 16) {
    CDibImage img;
    EXPECT_TRUE(img.Create(w, h, 24, 0));
    for (int i = 0; i < img.GetEffWidth() * h; ++i) img.GetBits()[i] = uint8_t(i * 7);
    if (type == IMAGE_TYPE_PNG) {
        EXPECT_TRUE(img.AlphaCreate());
    }
    CMemoryStream out;
    EXPECT_TRUE(img.Encode(out, type));
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

void Put32le(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
}

void Put32be(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (24 - 8 * i));
}

// Decodes an exact-size heap copy so that ASan sees any read past the end.
bool DecodeExact(const std::vector<uint8_t>& bytes, size_t length, int type, CDibImage& img) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + long(length));
    copy.shrink_to_fit();
    return img.Decode(copy.empty() ? reinterpret_cast<const uint8_t*>("") : copy.data(), copy.size(), type);
}

}  // namespace

TEST(DamagedInput, EveryTruncationOfEveryFormatIsSafe) {
    for (int type : {IMAGE_TYPE_BMP, IMAGE_TYPE_JPEG, IMAGE_TYPE_PNG}) {
        std::vector<uint8_t> full = Encoded(type);
        for (size_t len = 0; len < full.size(); ++len) {
            CDibImage img;
            bool ok = DecodeExact(full, len, type, img);
            // BMP and PNG cannot be whole without their last bytes; a JPEG
            // that lost only its tail may still show most of the picture.
            if (type != IMAGE_TYPE_JPEG || len < full.size() / 2) {
                EXPECT_FALSE(ok) << type << " length " << len;
                EXPECT_STRNE(img.GetLastError(), "");
            }
            if (ok) {
                EXPECT_EQ(img.GetWidth(), 24);
            }
        }
    }
}

TEST(DamagedInput, HostileBmpHeaders) {
    const std::vector<uint8_t> good = Encoded(IMAGE_TYPE_BMP, 4, 4);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"huge width", 18, 0x7FFFFFFF},
        {"huge height", 22, 0x7FFFFFFF},
        {"negative width", 18, 0xFFFFFFFC},
        {"most negative height", 22, 0x80000000},
        {"zero width", 18, 0},
        {"size beyond data", 18, 5000},
        {"pixel offset past the end", 10, 0x7FFFFF00},
        {"pixel offset inside file header", 10, 3},
        {"header size huge", 14, 0xFFFFFFF0},
        {"header size too small", 14, 20},
        {"bit count 7", 28, 7},
        {"unknown compression", 30, 9},
        {"RLE8 on 24 bits", 30, 1},
        {"palette count huge", 46, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        if (c.at == 28) {
            f[28] = uint8_t(c.value);
            f[29] = 0;
        } else {
            Put32le(f, c.at, c.value);
        }
        CDibImage img;
        bool ok = DecodeExact(f, f.size(), IMAGE_TYPE_BMP, img);
        if (std::strcmp(c.what, "palette count huge") == 0) {
            // A 24-bit picture has no palette: the count is ignored.
            EXPECT_TRUE(ok) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_STRNE(img.GetLastError(), "") << c.what;
        }
    }
}

TEST(DamagedInput, HostilePalettedBmp) {
    CDibImage pal;
    ASSERT_TRUE(pal.Create(4, 4, 8, 0));
    CMemoryStream out;
    ASSERT_TRUE(pal.Encode(out, IMAGE_TYPE_BMP));
    std::vector<uint8_t> f(out.Data(), out.Data() + out.Size());
    // More colours claimed than the depth allows and data cut inside the palette.
    Put32le(f, 46, 100000);
    std::vector<uint8_t> cut(f.begin(), f.begin() + 200);
    CDibImage img;
    EXPECT_FALSE(DecodeExact(cut, cut.size(), IMAGE_TYPE_BMP, img));
    // RLE data whose runs and deltas walk off the picture.
    std::vector<uint8_t> rle(f.begin(), f.begin() + 54 + 1024);
    Put32le(rle, 30, 1);
    const uint8_t runs[] = {255, 1, 0, 2, 255, 255, 255, 7, 0, 200, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    rle.insert(rle.end(), runs, runs + sizeof(runs));
    EXPECT_TRUE(DecodeExact(rle, rle.size(), IMAGE_TYPE_BMP, img));
    rle.pop_back();
    rle.back() = 250;  // a literal run longer than the data left
    rle.push_back(0);
    DecodeExact(rle, rle.size(), IMAGE_TYPE_BMP, img);
}

TEST(DamagedInput, HostilePngHeaders) {
    const std::vector<uint8_t> good = Encoded(IMAGE_TYPE_PNG, 8, 8);
    // IHDR data sits at 16..28 and its CRC at 29..32; the CRC is made right
    // again so that only the sizes are wrong.
    struct Case {
        uint32_t w, h;
    } cases[] = {{0x7FFFFFFF, 1}, {1, 0x7FFFFFFF}, {100000, 100000}, {30000, 30000}, {0, 8}, {8, 0x80000000}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        Put32be(f, 16, c.w);
        Put32be(f, 20, c.h);
        Put32be(f, 29, uint32_t(crc32(crc32(0, nullptr, 0), f.data() + 12, 17)));
        CDibImage img;
        EXPECT_FALSE(DecodeExact(f, f.size(), IMAGE_TYPE_PNG, img)) << c.w << "x" << c.h;
        EXPECT_STRNE(img.GetLastError(), "");
    }
    // A flipped bit in the compressed data is caught by the chunk CRC.
    std::vector<uint8_t> f = good;
    f[f.size() - 20] ^= 0x10;
    CDibImage img;
    EXPECT_FALSE(DecodeExact(f, f.size(), IMAGE_TYPE_PNG, img));
}

TEST(DamagedInput, HostileJpegFrameHeader) {
    std::vector<uint8_t> good = Encoded(IMAGE_TYPE_JPEG, 16, 16);
    size_t sof = 0;
    for (size_t i = 2; i + 9 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    struct Case {
        uint16_t w, h;
    } cases[] = {{65500, 65500}, {0, 16}, {16, 0}, {40000, 40000}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        f[sof + 5] = uint8_t(c.h >> 8);
        f[sof + 6] = uint8_t(c.h);
        f[sof + 7] = uint8_t(c.w >> 8);
        f[sof + 8] = uint8_t(c.w);
        CDibImage img;
        bool ok = DecodeExact(f, f.size(), IMAGE_TYPE_JPEG, img);
        EXPECT_FALSE(ok) << c.w << "x" << c.h;
    }
}
