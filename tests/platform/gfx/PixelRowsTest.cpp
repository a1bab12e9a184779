// The row kernels against the plain rule, for every length around the SIMD
// steps and every alignment; the rows are allocated to their exact size so
// that the sanitizer build catches a read or write past either end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/PixelRows.h"

namespace pr = plat::pixel_rows;

namespace {

std::vector<uint8_t> Pixels24(int offset, int n) {
    std::vector<uint8_t> row(size_t(offset + n * 3));
    for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 37 + 11);
    return row;
}

uint32_t Pixel(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

TEST(PixelRowsTest, Bgr24ToXrgbWidensEveryPixelWithAZeroFourthByte) {
    for (int offset = 0; offset < 4; ++offset)
        for (int n = 0; n <= 41; ++n) {
            const std::vector<uint8_t> src = Pixels24(offset, n);
            std::vector<uint32_t> dst(size_t(n) + 1, 0xDEADBEEF);
            pr::Bgr24ToXrgb(src.data() + offset, dst.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(dst[size_t(i)], Pixel(&src[size_t(offset + i * 3)])) << "offset " << offset << " n " << n << " i " << i;
            EXPECT_EQ(dst[size_t(n)], 0xDEADBEEFu) << "n " << n;  // nothing past the row
        }
}

TEST(PixelRowsTest, ReverseBgr24TurnsTheRowAroundAndWritesNothingElse) {
    for (int offset = 0; offset < 4; ++offset)
        for (int n = 0; n <= 41; ++n) {
            const std::vector<uint8_t> src = Pixels24(offset, n);
            std::vector<uint8_t> dst(size_t(offset + n * 3 + 1), 0xA5);
            pr::ReverseBgr24(src.data() + offset, dst.data() + offset, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(Pixel(&dst[size_t(offset + i * 3)]), Pixel(&src[size_t(offset + (n - 1 - i) * 3)]))
                    << "offset " << offset << " n " << n << " i " << i;
            for (int i = 0; i < offset; ++i) EXPECT_EQ(dst[size_t(i)], 0xA5) << "before, n " << n;
            EXPECT_EQ(dst.back(), 0xA5) << "after, n " << n;
        }
}

}  // namespace
