/*
 * Saves Bitmap contents as PNG files and reads them back through libpng's simplified API, checking
 * size, pixel order and byte order. It also checks that bad input fails without leaving a file
 * behind.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/gfx/Png.h"

namespace plat {
namespace {

std::string TempPath(const char* name) {
    // The process id in the name keeps concurrent test runs from using the same file.
    return ::testing::TempDir() + "gfx_" + std::to_string(getpid()) + "_" + name;
}

// Reads a PNG back through libpng as 8-bit RGB.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE computes the buffer size from the header and the requested RGB format. A row
    // stride of 0 lets libpng use packed rows.
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    width = int(image.width);
    height = int(image.height);
    return true;
}

TEST(PngTest, WritesPixelsThatLibpngReadsBack) {
    Bitmap surface(5, 3);
    surface.SetPixel(0, 0, RGB(10, 20, 30));
    surface.SetPixel(4, 2, RGB(200, 100, 50));
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;  // bottom-up
    info.bmiHeader.biBitCount = 24;
    auto dib = Bitmap::CreateDIBSection(&info, nullptr);
    ASSERT_TRUE(dib);
    // In a bottom-up DIB, memory row 0 is the bottom row. Through SetPixel, y 0 is still the top.
    dib->SetPixel(1, 0, RGB(1, 2, 3));  // top right

    std::string a = TempPath("surface.png"), b = TempPath("dib.png");
    ASSERT_TRUE(SavePng(surface, a.c_str()));
    ASSERT_TRUE(SavePng(*dib, b.c_str()));
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(a, w, h, rgb));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), (std::vector<uint8_t>{10, 20, 30}));
    // Pixel (4,2) is the last of the 5x3 image, so its bytes end the buffer.
    EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 3, rgb.end()), (std::vector<uint8_t>{200, 100, 50}));
    ASSERT_TRUE(ReadPng(b, w, h, rgb));
    // Bytes 3 to 5 are the second pixel of the PNG's first row, which shows the top row is written
    // first.
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 3, rgb.begin() + 6), (std::vector<uint8_t>{1, 2, 3}));
    unlink(a.c_str());
    unlink(b.c_str());
}

TEST(PngTest, FailsWithoutWritingForBadInput) {
    Bitmap empty;
    std::string path = TempPath("empty.png");
    EXPECT_FALSE(SavePng(empty, path.c_str()));
    // A failed save must not leave a file behind.
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    Bitmap one(1, 1);
    EXPECT_FALSE(SavePng(one, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(SavePng(one, nullptr));
}

}  // namespace
}  // namespace plat
