// Reading and writing the pictures the camera produces, through the real
// codec libraries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace camchip_test {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top-down
};

// False when libjpeg rejects the data.
bool DecodeJpeg(const std::vector<uint8_t>& jpeg, Decoded& out);

// The picture size from the JPEG header alone; false when it cannot be read.
bool JpegSize(const std::vector<uint8_t>& jpeg, int& width, int& height);

// Writes a 640 x 480 bottom-up BGR frame as an RGB PNG.
bool WriteFramePng(const uint8_t* frame, int width, int height, const std::string& path);

}  // namespace camchip_test
