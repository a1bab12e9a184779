// Row kernels for the paths every camera frame takes (the display copy and
// the 24-to-32-bit transfer), with an SSSE3 version chosen once at start on
// processors that have it; the results are the same to the byte.
#pragma once

#include <cstdint>

namespace plat::pixel_rows {

// n pixels of 24-bit BGR to 32-bit BGRX words whose fourth byte is 0.
void Bgr24ToXrgb(const uint8_t* src, uint32_t* dst, int n);

// n 24-bit pixels in reverse order: pixel i of dst is pixel n - 1 - i of
// src. The rows must not overlap.
void ReverseBgr24(const uint8_t* src, uint8_t* dst, int n);

}  // namespace plat::pixel_rows
