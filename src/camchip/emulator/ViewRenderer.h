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
    enum class Mode {
        // Resamples across the two slide rows each output row needs, reusing
        // them for the next row: little memory, for pictures drawn once.
        RowByRow,
        // Resamples across every slide row the view reads once per Prepare()
        // (about 6 MB at 640 x 480, at most 2 x height rows), so that each
        // frame is only blends down the columns: for the live stream, which
        // draws the same view again and again.
        WholeView,
    };

    explicit ViewRenderer(Mode mode = Mode::RowByRow);

    // Sets the output size and zoom (percent, 100..400; other values are
    // clamped). Allocates only when the size grows; in WholeView mode the
    // first call for a size takes room for every zoom.
    void Prepare(int width, int height, int zoomPercent);

    // Renders rows [y0, y1) of the picture, top row first, as BGR into
    // `dst` (row y0), `stride` bytes apart (negative for bottom-up storage).
    // `defocus` 0 (sharp) .. 256 (fully blurred); `noiseSeed` 0 gives no noise.
    // Allocates nothing.
    void Render(const ToneTables& tones, int defocus, uint32_t noiseSeed, int y0, int y1, uint8_t* dst,
                ptrdiff_t stride);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Zoom() const { return m_zoom; }

private:
    struct Axis {
        std::vector<int32_t> index;     // byte offset (columns) or row of the left/top sample
        std::vector<uint16_t> frac;     // 0..256
        std::vector<uint16_t> vignette; // 0..256
    };
    // Slide rows resampled to the output's columns, kept at 256 x the value
    // so that blending down the columns rounds exactly as one bilinear step
    // would (and offset to fit signed words).
    struct RowPair {
        std::vector<int16_t> rows[2];
        int tag[2] = {-1, -1};  // slide row held, -1 none
    };

    static int LevelFor(int width, int zoom);
    void BuildAxis(Axis& axis, int outSize, int srcSize0, bool columns);
    void ResampleRow(const uint8_t* src, int16_t* out) const;
    // The two resampled slide rows output row `y` blends, from the
    // whole-view table or made in a row pair.
    void RowsAt(bool blurred, int y, const int16_t*& top, const int16_t*& bottom);

    Mode m_mode;
    int m_width = 0;
    int m_height = 0;
    int m_zoom = 0;
    int m_level = 0;
    Axis m_cols;
    Axis m_rows;
    std::vector<uint16_t> m_vignetteX;  // per output byte, not per pixel
    std::vector<uint8_t> m_lit;         // one row before the tone tables
    // WholeView: the slide rows the view reads, their resampled copies
    // (sharp and blurred), and each output row's top row among them.
    std::vector<int> m_slideRows;
    std::vector<int16_t> m_wholeView[2];
    std::vector<int32_t> m_slots;
    // RowByRow: sharp and blurred.
    RowPair m_pairs[2];
};

}  // namespace camchip::emu
