// Damaged and hostile pictures: every decode must fail cleanly (or, where the
// format allows, decode what is there) without reading past its buffer.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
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

std::vector<uint8_t> ReadTestFile(const std::string& name) {
    std::ifstream in(std::string(ZX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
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
            // No format is whole without its last bytes.
            EXPECT_FALSE(ok) << type << " length " << len;
            EXPECT_STRNE(img.GetLastError(), "");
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
    // A literal run longer than the data left.
    rle.resize(54 + 1024);
    const uint8_t literal[] = {0, 250, 1, 2};
    rle.insert(rle.end(), literal, literal + sizeof(literal));
    EXPECT_FALSE(DecodeExact(rle, rle.size(), IMAGE_TYPE_BMP, img));
    EXPECT_STREQ(img.GetLastError(), "Corrupted RLE data");
}

// A 1 x 1 RLE picture followed by more deltas than an int position can
// count, then one run: nothing may be written outside the picture.
TEST(DamagedInput, RleDeltasPastTheIntRange) {
    for (int bpp : {8, 4}) {
        CDibImage small;
        ASSERT_TRUE(small.Create(1, 1, bpp, 0));
        CMemoryStream out;
        ASSERT_TRUE(small.Encode(out, IMAGE_TYPE_BMP));
        std::vector<uint8_t> f(out.Data(), out.Data() + out.Size() - small.GetEffWidth());
        Put32le(f, 30, bpp == 8 ? 1 : 2);
        const size_t deltas = (size_t(1) << 31) / 255 + 2;
        const size_t pixels = f.size();
        f.resize(pixels + deltas * 4);
        for (size_t i = 0; i < deltas; ++i) {
            const uint8_t delta[] = {0, 2, 255, 0};
            std::memcpy(f.data() + pixels + 4 * i, delta, 4);
        }
        const uint8_t tail[] = {2, 0x77, 0, 1};
        f.insert(f.end(), tail, tail + sizeof(tail));
        CDibImage img;
        ASSERT_TRUE(DecodeExact(f, f.size(), IMAGE_TYPE_BMP, img)) << bpp;
        EXPECT_EQ(img.GetBits()[0], 0) << bpp;
    }
}

// A JPEG whose data stops early is no picture, however much of it came,
// baseline or progressive.
TEST(DamagedInput, JpegEndingInsideItsDataFails) {
    std::vector<uint8_t> baseline = Encoded(IMAGE_TYPE_JPEG, 64, 64);
    std::vector<uint8_t> progressive = ReadTestFile("progressive.jpg");
    ASSERT_FALSE(progressive.empty());
    for (const std::vector<uint8_t>* full : {&baseline, &progressive}) {
        CDibImage whole;
        ASSERT_TRUE(DecodeExact(*full, full->size(), IMAGE_TYPE_JPEG, whole));
        for (size_t keep : {full->size() * 6 / 10, full->size() - 40, full->size() - 2}) {
            CDibImage img;
            ASSERT_TRUE(img.Create(3, 3, 24, IMAGE_TYPE_BMP));
            EXPECT_FALSE(DecodeExact(*full, keep, IMAGE_TYPE_JPEG, img)) << keep << " of " << full->size();
            EXPECT_EQ(img.GetWidth(), 3) << "the previous picture stays";
            EXPECT_STRNE(img.GetLastError(), "");
        }
    }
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
