// The camera's full-size pictures: JPEG stills and the 10-bit raw mosaic
// with the files the chip library leaves beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "camchip/camchip.h"
#include "camchip/emulator/ViewRenderer.h"

namespace camchip::emu {

struct ShotParams {
    int width = 0;
    int height = 0;
    int zoom = 100;
    int defocus = 0;
    uint32_t noiseSeed = 1;
};

// JPEG of the slide at the given size and quality (1..100); empty when the
// encoder fails.
std::vector<uint8_t> EncodeStill(const ShotParams& shot, const ToneTables& tones, int quality);

// Raw sensor samples (0..1023), rows top-down, with the colour mosaic: odd
// row and even column red, even row and odd column blue, green elsewhere.
// Linear light, without the camera's white balance, as sensors deliver it.
std::vector<uint16_t> CaptureRaw(const ShotParams& shot, int exposure);

// Writes "Rawdata10.dat" and the preview files "Rawdata10.bmp", "R_buf.bmp",
// "Gr_buf.bmp", "Gb_buf.bmp", "B_buf.bmp" into the current directory,
// reporting progress over the sample file. False when a file cannot be written.
bool WriteRawFiles(const std::vector<uint16_t>& samples, int width, int height, CamProgressCallback progress);

}  // namespace camchip::emu
