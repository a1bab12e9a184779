// Turning the camera's 10-bit mosaic into a 24-bit BMP held in memory:
// white balance, mosaic interpolation, colour matrix and tone table, on two
// row bands at once.
//
// Mosaic, rows and columns from 0 at the top left: odd row and even column
// red, even row and odd column blue, odd row and odd column first green, even
// row and even column second green.
#pragma once

#include <cstddef>
#include <cstdint>

struct RawColour {
    // White-balance gains in 1/64 units (x3 on top): red, first green, blue,
    // second green, as the camera reports them.
    uint32_t gains[4] = {64, 64, 64, 64};
    // Output red, green, blue rows of input red, green, blue, in 1/64 units.
    int matrix[9] = {64, 0, 0, 0, 64, 0, 0, 0, 64};
};

// The border rule needs four samples each way; the limits keep every size
// and offset well inside 32 bits.
constexpr int64_t RAW_MIN_SIDE = 4;
constexpr int64_t RAW_MAX_SIDE = 16384;
constexpr int64_t RAW_MAX_PIXELS = int64_t(64) << 20;
constexpr size_t RAW_BMP_HEADER_SIZE = 54;
constexpr uint32_t RAW_BMP_PIXELS_PER_METRE = 2834;

bool RawSizeAllowed(int64_t width, int64_t height);
// A matrix word as the camera sends it: the low 9 bits in two's complement
// (bit 8 worth -256), higher bits ignored; 0x1C0 is -64.
int MatrixCoefficient(uint32_t word);
// A BMP pixel row, padded to 4 bytes.
size_t RawBmpRowBytes(int width);
// Header and pixel rows; the size the caller gives ConvertRawSamples.
size_t RawBmpFileSize(int width, int height);

// Writes the whole BMP for `samples` (width x height values, rows from the
// top) into `bmp` (RawBmpFileSize bytes): header, pixel rows bottom-up, so
// the raw top row is the picture's top row, padding zeroed. The size must be
// allowed. False, with `bmp` unfinished, when the working rows cannot be
// allocated.
bool ConvertRawSamples(const uint16_t* samples, int width, int height, const RawColour& colour, uint8_t* bmp);
