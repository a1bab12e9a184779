// The tone curve of raw pictures: a 10-bit linear sample to the 8-bit value
// stored in the BMP, close to 255 x (v / 1023)^0.56 and passing through the
// product's calibration points (0, 1 -> 5, 600 -> 190, 1017 and above -> 255 ...).
#pragma once

#include <cstdint>

constexpr int RAW_TONE_ENTRIES = 1024;

extern const uint8_t RAW_TONE_TABLE[RAW_TONE_ENTRIES];
