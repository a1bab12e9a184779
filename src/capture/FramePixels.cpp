#include "capture/FramePixels.h"

#include <cmath>
#include <cstring>

#include "capture/ViewOptions.h"
#include "platform/gfx/PixelRows.h"

namespace frame_pixels {

namespace {

constexpr size_t ROW_BYTES = size_t(WIDTH) * 3;

constexpr int EXPOSURE_MIN = 1;
constexpr int EXPOSURE_MAX = 119;
constexpr int SLIDER_TOP = 120;
constexpr unsigned MEAN_LOW = 120;
constexpr unsigned MEAN_HIGH = 150;

}  // namespace

void BuildDisplayBuffer(const uint8_t* frame, uint8_t* display, int flip, bool red, bool green, bool blue) {
    const bool mirror = (flip & FLIP_MIRROR) != 0;
    const bool upsideDown = (flip & FLIP_UPSIDE_DOWN) != 0;
    // The frame row that display row r (counted as stored) shows.
    const auto sourceRow = [frame, upsideDown](int r) {
        const int shown = upsideDown ? HEIGHT - 1 - r : r;
        return frame + size_t(shown + 1 < HEIGHT ? shown + 1 : HEIGHT - 1) * ROW_BYTES;
    };
    if (!mirror && !upsideDown) {
        // Column c shows source column c + 1 of the row above it, the last
        // column repeating. The rows are contiguous in both buffers, so one
        // long copy moves them all (far faster than a short copy per row);
        // the top row, which repeats, and every row's last pixel are mended.
        std::memcpy(display, sourceRow(0) + 3, size_t(HEIGHT - 1) * ROW_BYTES - 3);
        std::memcpy(display + size_t(HEIGHT - 1) * ROW_BYTES, sourceRow(HEIGHT - 1) + 3, ROW_BYTES - 3);
        for (int r = 0; r < HEIGHT; ++r)
            std::memcpy(display + size_t(r) * ROW_BYTES + ROW_BYTES - 3, sourceRow(r) + ROW_BYTES - 3, 3);
    } else {
        for (int r = 0; r < HEIGHT; ++r) {
            const uint8_t* src = sourceRow(r);
            uint8_t* dst = display + size_t(r) * ROW_BYTES;
            if (!mirror) {
                // Column c shows source column c + 1; the last one repeats.
                std::memcpy(dst, src + 3, ROW_BYTES - 3);
                std::memcpy(dst + ROW_BYTES - 3, src + ROW_BYTES - 3, 3);
            } else {
                // Column W - 1 - c shows source column c + 1; the last one repeats at column 0.
                std::memcpy(dst, src + ROW_BYTES - 3, 3);
                plat::pixel_rows::ReverseBgr24(src + 3, dst + 3, WIDTH - 1);
            }
        }
    }
    if (red && green && blue) return;
    const uint8_t mask[3] = {uint8_t(blue ? 0xFF : 0), uint8_t(green ? 0xFF : 0), uint8_t(red ? 0xFF : 0)};
    for (size_t i = 0; i < FRAME_BYTES; i += 3) {
        display[i] &= mask[0];
        display[i + 1] &= mask[1];
        display[i + 2] &= mask[2];
    }
}

unsigned MeterExposure(const uint8_t* frame) {
    unsigned weightedSum = 0;
    unsigned weightTotal = 0;
    for (int bx = 0; bx < METER_BLOCK_COLUMNS; ++bx) {
        const int x = METER_X + bx * 8;
        for (int by = 0; by < METER_BLOCK_ROWS; ++by) {
            const int y = METER_Y + by * 8;
            unsigned sum[3] = {};
            for (int j = 0; j < 8; ++j) {
                const uint8_t* p = frame + size_t(HEIGHT - 1 - (y + j)) * ROW_BYTES + size_t(x) * 3;
                for (int i = 0; i < 8; ++i, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const unsigned b = sum[0] >> 6, g = sum[1] >> 6, r = sum[2] >> 6;
            const unsigned luma = (299 * r + 587 * g + 114 * b) / 1000;
            const unsigned w = EXPOSURE_WEIGHTS[by][bx];
            weightedSum += luma * w;
            weightTotal += w;
        }
    }
    return weightTotal ? weightedSum / weightTotal : 0;
}

int NextExposure(unsigned mean, int exposure) {
    if (mean < MEAN_LOW && exposure > EXPOSURE_MIN) return exposure - 1;
    if (mean > MEAN_HIGH && exposure < EXPOSURE_MAX) return exposure + 1;
    return exposure;
}

int ExposureSliderPosition(int exposure) { return exposure >= SLIDER_TOP ? 1 : SLIDER_TOP - exposure; }

float FocusValue(const plat::BITMAPINFOHEADER& header, const uint8_t* buffer, int x, int y, int width, int height) {
    const int frameWidth = header.biWidth;
    const int frameHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (!buffer || header.biBitCount != 24 || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x > frameWidth - width || y > frameHeight - height)
        return 0.0f;
    const size_t stride = (size_t(frameWidth) * 3 + 3) & ~size_t(3);
    // Exact in 64 bits: n * Q and S * S stay below 2^63 for any 640 x 480 area.
    int64_t sum = 0;
    int64_t squares = 0;
    for (int row = y; row < y + height; ++row) {
        const uint8_t* p = buffer + size_t(row) * stride + size_t(x) * 3;
        for (int c = 0; c < width; ++c, p += 3) {
            const int64_t v = (int(p[0]) + p[1] + p[2]) / 3;
            sum += v;
            squares += v * v;
        }
    }
    const int64_t n = int64_t(width) * height;
    const int64_t spread = n * squares - sum * sum;
    return spread <= 0 ? 0.0f : float(std::sqrt(double(spread)) / double(n));
}

}  // namespace frame_pixels
