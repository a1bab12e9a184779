#include "device/RawConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "device/RawReference.h"
#include "device/ToneTable.h"

namespace {

using raw_test::ReferenceBmp;

constexpr uint32_t IDENTITY[9] = {64, 0, 0, 0, 64, 0, 0, 0, 64};
// The virtual camera's matrix as it sends it.
constexpr uint32_t CAMERA[9] = {80, 0x1F6, 0x1FA, 0x1F8, 78, 0x1FA, 0x1FC, 0x1F2, 82};
// -64 from 0x1C0, -256 from 0x100, a set bit above the nine, sums far below 0
// and above 1023.
constexpr uint32_t SIGNS[9] = {0x1C0, 0xFF, 0x100, 0x3C0, 0xFF, 0x0, 0x1FF, 0x1C0, 0x7F};

RawColour ColourOf(const uint32_t gains[4], const uint32_t words[9]) {
    RawColour colour;
    for (int i = 0; i < 4; ++i) colour.gains[i] = gains[i];
    for (int i = 0; i < 9; ++i) colour.matrix[i] = MatrixCoefficient(words[i]);
    return colour;
}

std::vector<uint8_t> Fast(const std::vector<uint16_t>& raw, int width, int height, const uint32_t gains[4],
                          const uint32_t words[9]) {
    std::vector<uint8_t> bmp(RawBmpFileSize(width, height), 0xCD);
    EXPECT_TRUE(ConvertRawSamples(raw.data(), width, height, ColourOf(gains, words), bmp.data()));
    return bmp;
}

std::vector<uint16_t> Random(int width, int height, unsigned seed, int maxValue = 1023) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, maxValue);
    std::vector<uint16_t> raw(size_t(width) * height);
    for (uint16_t& v : raw) v = uint16_t(value(random));
    return raw;
}

// The first differing byte, so a failure says where rather than dumping megabytes.
::testing::AssertionResult SameBytes(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int width) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "size " << got.size() << " instead of " << want.size();
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        auto failure = ::testing::AssertionFailure() << "byte " << i << " is " << int(got[i]) << " instead of "
                                                     << int(want[i]);
        if (i >= 54) {
            const size_t rowBytes = RawBmpRowBytes(width);
            failure << " (stored row " << (i - 54) / rowBytes << ", byte " << (i - 54) % rowBytes << ")";
        }
        return failure;
    }
    return ::testing::AssertionSuccess();
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// One pixel of the picture as seen (row 0 at the top), blue, green, red.
std::vector<int> Pixel(const std::vector<uint8_t>& bmp, int width, int height, int row, int column) {
    const uint8_t* p = &bmp[54 + size_t(height - 1 - row) * RawBmpRowBytes(width) + size_t(column) * 3];
    return {p[0], p[1], p[2]};
}

TEST(RawConvertTest, MatchesTheReferenceByteForByte) {
    struct Case {
        const char* name;
        int width, height;
        uint32_t gains[4];
        const uint32_t* words;
        std::function<std::vector<uint16_t>(int, int)> samples;
    };
    const Case cases[] = {
        // Full scale clamps at 1023, 100 becomes 300; the extremes of the
        // samples' 16 bits go through the unsigned arithmetic.
        {"white balance at gain 64", 8, 6, {64, 64, 64, 64}, IDENTITY,
         [](int w, int h) {
             std::vector<uint16_t> raw(size_t(w) * h, 100);
             for (size_t i = 0; i < raw.size(); i += 3) raw[i] = 1023;
             raw[5] = 65535;
             return raw;
         }},
        // Every mosaic position its own gain: swapping the greens, or red
        // and blue, changes the picture.
        {"four different gains", 10, 8, {50, 70, 90, 110}, CAMERA, [](int w, int h) { return Random(w, h, 7); }},
        {"matrix signs and clamps", 9, 7, {64, 64, 64, 64}, SIGNS, [](int w, int h) { return Random(w, h, 11); }},
        // Each border row and column distinct from its neighbours, so a
        // centre moved by the wrong amount shows.
        {"border rule", 8, 8, {64, 64, 64, 64}, IDENTITY,
         [](int w, int h) {
             std::vector<uint16_t> raw(size_t(w) * h);
             for (int r = 0; r < h; ++r)
                 for (int c = 0; c < w; ++c) raw[size_t(r) * w + c] = uint16_t(r * 40 + c * 3 + (r + c) % 2 * 17);
             return raw;
         }},
        {"smallest picture", 4, 4, {64, 70, 80, 90}, CAMERA, [](int w, int h) { return Random(w, h, 3); }},
        {"odd width", 7, 6, {60, 70, 80, 90}, CAMERA, [](int w, int h) { return Random(w, h, 5); }},
        {"odd width and height", 11, 9, {64, 67, 71, 67}, CAMERA, [](int w, int h) { return Random(w, h, 13); }},
        // 750-byte rows and 2 bytes of padding.
        {"random 250 x 134", 250, 134, {128, 64, 128, 64}, CAMERA, [](int w, int h) { return Random(w, h, 17); }},
        // Both bands, the vectors' tails in both parities, and padding.
        {"strip 3710 x 66", 3710, 66, {75, 64, 90, 66}, CAMERA, [](int w, int h) { return Random(w, h, 19); }},
        {"samples above 10 bits", 12, 10, {200, 64, 1000, 3}, CAMERA,
         [](int w, int h) { return Random(w, h, 23, 65535); }},
        {"gains that wrap 32 bits", 12, 10, {0xFFFFFFFFu, 0x80000000u, 1u << 20, 64}, CAMERA,
         [](int w, int h) { return Random(w, h, 29); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint16_t> raw = c.samples(c.width, c.height);
        EXPECT_TRUE(SameBytes(Fast(raw, c.width, c.height, c.gains, c.words),
                              ReferenceBmp(raw, c.width, c.height, c.gains, c.words), c.width));
    }
}

// The steps' arithmetic checked against the numbers themselves, so that a
// fault shared by the reference would still show.
TEST(RawConvertTest, IdentityMatrixPassesTheWhiteBalancedValuesToTheTable) {
    const uint32_t gains[4] = {64, 64, 64, 64};
    const int w = 8, h = 6;
    struct Case {
        uint16_t sample;
        int expected;
    } cases[] = {{100, RAW_TONE_TABLE[300]}, {1023, 255}, {400, 255}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        const std::vector<uint8_t> bmp = Fast(std::vector<uint16_t>(size_t(w) * h, c.sample), w, h, gains, IDENTITY);
        for (int r = 0; r < h; ++r)
            for (int col = 0; col < w; ++col)
                ASSERT_EQ(Pixel(bmp, w, h, r, col), std::vector<int>(3, c.expected)) << r << "," << col;
    }
}

TEST(RawConvertTest, MatrixWordsAreNineBitTwosComplement) {
    EXPECT_EQ(MatrixCoefficient(0x1C0), -64);
    EXPECT_EQ(MatrixCoefficient(0x100), -256);
    EXPECT_EQ(MatrixCoefficient(0x1FF), -1);
    EXPECT_EQ(MatrixCoefficient(0xFF), 255);
    EXPECT_EQ(MatrixCoefficient(0xFFFFFFC0u), -64);  // higher bits ignored
    EXPECT_EQ(MatrixCoefficient(0x240), 64);

    // Flat grey through a matrix whose red row is -1 x green, green row 2 x
    // green, blue row 1/2 x blue: red clamps at 0, green at 1023.
    const uint32_t gains[4] = {64, 64, 64, 64};
    const uint32_t words[9] = {0, 0x1C0, 0, 0, 128, 0, 0, 0, 32};
    const std::vector<uint8_t> bmp = Fast(std::vector<uint16_t>(6 * 6, 200), 6, 6, gains, words);
    EXPECT_EQ(Pixel(bmp, 6, 6, 3, 3), (std::vector<int>{RAW_TONE_TABLE[300], 255, 0}));
}

TEST(RawConvertTest, HeaderPaddingAndTopRowFirst) {
    const int w = 250, h = 6;
    std::vector<uint16_t> raw(size_t(w) * h, 10);
    std::fill(raw.begin(), raw.begin() + 4 * w, 300);  // the top four rows bright
    const uint32_t gains[4] = {64, 64, 64, 64};
    const std::vector<uint8_t> bmp = Fast(raw, w, h, gains, IDENTITY);

    ASSERT_EQ(bmp.size(), 54u + 752u * h);
    EXPECT_EQ(std::memcmp(bmp.data(), "BM", 2), 0);
    EXPECT_EQ(Le32(bmp, 2), bmp.size());
    EXPECT_EQ(Le32(bmp, 6), 0u);
    EXPECT_EQ(Le32(bmp, 10), 54u);
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), uint32_t(w));
    EXPECT_EQ(Le32(bmp, 22), uint32_t(h));  // positive: bottom row stored first
    EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
    EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
    EXPECT_EQ(Le32(bmp, 30), 0u);
    EXPECT_EQ(Le32(bmp, 34), 0u);
    EXPECT_EQ(Le32(bmp, 38), 2834u);
    EXPECT_EQ(Le32(bmp, 42), 2834u);
    EXPECT_EQ(Le32(bmp, 46), 0u);
    EXPECT_EQ(Le32(bmp, 50), 0u);
    for (int s = 0; s < h; ++s) {
        EXPECT_EQ(bmp[54 + s * 752 + 750], 0);
        EXPECT_EQ(bmp[54 + s * 752 + 751], 0);
    }
    // The raw top row is the last one stored.
    EXPECT_EQ(bmp[54 + 5 * 752], RAW_TONE_TABLE[900]);
    EXPECT_LT(bmp[54], RAW_TONE_TABLE[900]);
}

TEST(RawConvertTest, SizeLimits) {
    struct Case {
        int64_t width, height;
        bool allowed;
    } cases[] = {
        {4, 4, true},          {3, 4, false},         {4, 3, false},       {16384, 4096, true},
        {16385, 4, false},     {4, 16385, false},     {16384, 4097, false}, {8192, 8193, false},
        {0, 0, false},         {-4, -4, false},       {int64_t(1) << 32, 4, false},
    };
    for (const Case& c : cases) EXPECT_EQ(RawSizeAllowed(c.width, c.height), c.allowed) << c.width << "x" << c.height;
    std::vector<uint8_t> bmp(RawBmpFileSize(4, 4));
    const uint16_t raw[9] = {};
    EXPECT_FALSE(ConvertRawSamples(raw, 3, 3, RawColour(), bmp.data()));
}

TEST(ToneTableTest, PassesTheCalibrationPointsAndFollowsTheCurve) {
    const struct {
        int v, tone;
    } points[] = {{0, 0},     {1, 5},     {2, 7},     {3, 10},    {10, 19},   {50, 47},   {100, 70},  {200, 103},
                  {512, 174}, {600, 190}, {800, 223}, {900, 238}, {1000, 252}, {1016, 254}, {1017, 255}, {1023, 255}};
    for (const auto& p : points) EXPECT_EQ(RAW_TONE_TABLE[p.v], p.tone) << p.v;
    for (int v = 1017; v < RAW_TONE_ENTRIES; ++v) EXPECT_EQ(RAW_TONE_TABLE[v], 255) << v;
    for (int v = 1; v < RAW_TONE_ENTRIES; ++v) EXPECT_LE(RAW_TONE_TABLE[v - 1], RAW_TONE_TABLE[v]) << v;
    for (int v = 0; v < RAW_TONE_ENTRIES; ++v)
        EXPECT_LE(std::fabs(RAW_TONE_TABLE[v] - 255.0 * std::pow(v / 1023.0, 0.56)), 1.0) << v;
}

}  // namespace
