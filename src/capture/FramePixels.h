// The per-pixel work of the frame handling on 640 x 480 frames (24-bit,
// rows bottom-up, bytes blue, green, red, no row padding): the display copy,
// the exposure meter and the focus value. Plain functions over caller-owned
// buffers; nothing is allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/GfxDefs.h"

namespace frame_pixels {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr size_t FRAME_BYTES = size_t(WIDTH) * HEIGHT * 3;

// The exposure meter's area (y counted from the top of the picture) and the
// weights of its 8 x 8 blocks.
constexpr int METER_X = 220;
constexpr int METER_Y = 160;
constexpr int METER_BLOCK_COLUMNS = 18;
constexpr int METER_BLOCK_ROWS = 15;
constexpr int WEIGHT_COLUMNS = 25;
constexpr int WEIGHT_ROWS = 20;
using WeightTable = std::array<std::array<uint8_t, WEIGHT_COLUMNS>, WEIGHT_ROWS>;
constexpr WeightTable MakeExposureWeights() {
    WeightTable table{};
    for (int r = 0; r < WEIGHT_ROWS; ++r)
        for (int c = 0; c < WEIGHT_COLUMNS; ++c) {
            const bool outerRow = r <= 2 || r >= 17;
            const bool outerColumn = c <= 3 || c >= 21;
            const bool centre = r >= 7 && r <= 12 && c >= 9 && c <= 15;
            table[r][c] = outerRow || outerColumn ? 1 : centre ? 4 : 2;
        }
    return table;
}
constexpr WeightTable EXPOSURE_WEIGHTS = MakeExposureWeights();

// The display copy of `frame`: mirrored (FLIP_MIRROR) and flipped
// (FLIP_UPSIDE_DOWN) as `flip` says, hidden channels 0, and every pixel
// taken from its right-hand and upper neighbour in the frame (the top row
// and the right column repeat).
void BuildDisplayBuffer(const uint8_t* frame, uint8_t* display, int flip, bool red, bool green, bool blue);

// The weighted mean luma of the metering area; 0 when no weight counted.
unsigned MeterExposure(const uint8_t* frame);

// The automatic exposure's step for a metered mean: the new exposure value
// (1..119) for the current one, which stays when the mean is in 120..150.
int NextExposure(unsigned mean, int exposure);
// The exposure slider's position for an exposure value.
int ExposureSliderPosition(int exposure);

// The population standard deviation of (blue + green + red) / 3 over the
// rectangle (buffer rows y .. y + height - 1) of a frame laid out as
// `header` says; 0 for a rectangle outside it or an unsupported layout.
float FocusValue(const plat::BITMAPINFOHEADER& header, const uint8_t* buffer, int x, int y, int width, int height);

}  // namespace frame_pixels
