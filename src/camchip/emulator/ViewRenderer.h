// Resamples the slide into a picture of any size as the camera's optics and
// sensor would see it: a centre crop for the digital zoom, a blend towards the
// blurred pyramid for defocus, lens vignetting, per-channel tone tables
// (gains, exposure, brightness, contrast) and sensor noise.
// Prepare() sizes the tables once; Render() then allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace camchip::emu {

struct ToneTables {
    uint8_t bgr[3][256];

    // Identity tables: the slide's own values.
    static ToneTables Identity();
    // The camera's picture processing. Gains in 1/64 (64 = 1.0); exposure
    // 1..120, a larger value darker; brightness offset -50..50; contrast
    // 16..48 with 32 neutral.
    static ToneTables ForSettings(int gainR, int gainG, int gainB, int exposure, int brightness, int contrast);
};

class ViewRenderer {
public:
    ViewRenderer();

    // Sets the output size and zoom (percent, 100..400; other values are
    // clamped). Allocates only when the size grows.
    void Prepare(int width, int height, int zoomPercent);

    // Renders rows [y0, y1) of the picture, top row first, as BGR into
    // `dst` (row y0), `stride` bytes apart (negative for bottom-up storage).
    // `defocus` 0 (sharp) .. 256 (fully blurred); `noiseSeed` 0 gives no noise.
    void Render(const ToneTables& tones, int defocus, uint32_t noiseSeed, int y0, int y1, uint8_t* dst,
                ptrdiff_t stride) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Zoom() const { return m_zoom; }

private:
    struct Axis {
        std::vector<int32_t> index;     // byte offset (columns) or row of the left/top sample
        std::vector<uint16_t> frac;     // 0..256
        std::vector<uint16_t> vignette; // 0..256
    };

    void BuildAxis(Axis& axis, int outSize, int srcSize0, bool columns);

    int m_width = 0;
    int m_height = 0;
    int m_zoom = 0;
    int m_level = 0;
    Axis m_cols;
    Axis m_rows;
};

}  // namespace camchip::emu
