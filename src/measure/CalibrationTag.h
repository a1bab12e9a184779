// The calibration written into stored JPEG pictures while measurement mode
// is on, so that other programs measure them in real units: an Exif APP1
// segment (resolution in pixels per centimetre and a description), a COM
// segment with the same description, and the JFIF density, inserted into
// the finished file without decoding it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Calibration {
    // Lens units per stored pixel, and the unit's name.
    double scale = 0;
    std::string unit;
    std::string model;
    std::string lens;
    float lensPixels = 0;
    float lensValue = 0;
    // Stored pixels per centimetre.
    double pixelsPerCm = 0;

    // "calibration; scale=...; unit=...; model=...; lens=...;
    // lens_pixels=...; lens_value=...; view=640x480"
    std::string Text() const;
};

// The current lens's calibration for a picture `height` pixels high; false
// outside measurement mode or when the lens's pixels or value are not
// above 0.
bool CurrentCalibration(int height, Calibration& out);

// `value` as a RATIONAL of six significant digits; false when it does not
// fit 32-bit numerator and denominator.
bool SixDigitRational(double value, uint32_t& numerator, uint32_t& denominator);

// The Exif APP1 payload: IFD0 with ImageDescription and, when they fit,
// XResolution = YResolution = pixels per centimetre and ResolutionUnit 3.
std::vector<uint8_t> ExifPayload(const Calibration& calibration);

// Tags the JPEG file at `path` with the current calibration (replacing an
// Exif segment and a calibration comment there); false when there is no
// calibration to write or the file is no JPEG or cannot be rewritten.
bool TagCalibration(const std::string& path);
