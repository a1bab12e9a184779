#include "camchip/emulator/ViewRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "camchip/emulator/TissueSlide.h"

namespace camchip::emu {

namespace {

constexpr int NOISE_SIZE = 1 << 16;

uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca6bu;
    h ^= h >> 16;
    h *= 0x45d9f3bu;
    h ^= h >> 16;
    return h;
}

// Roughly normal noise of about one and a half levels, from a fixed sequence;
// the same for every renderer, so built once per process.
const int8_t* NoiseTable() {
    static const std::array<int8_t, NOISE_SIZE> table = [] {
        std::array<int8_t, NOISE_SIZE> t{};
        uint32_t state = 0x1234567u;
        for (int i = 0; i < NOISE_SIZE; ++i) {
            int sum = 0;
            for (int k = 0; k < 4; ++k) {
                state = state * 1664525u + 1013904223u;
                sum += int(state >> 29);  // 0..7
            }
            t[i] = int8_t((sum - 14) / 3);
        }
        return t;
    }();
    return table.data();
}

}  // namespace

ToneTables ToneTables::Identity() {
    ToneTables t;
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) t.bgr[c][v] = uint8_t(v);
    return t;
}

ToneTables ToneTables::ForSettings(int gainR, int gainG, int gainB, int exposure, int brightness, int contrast) {
    ToneTables t;
    exposure = std::clamp(exposure, 1, 120);
    brightness = std::clamp(brightness, -50, 50);
    contrast = std::clamp(contrast, 16, 48);
    // 40 is the product's default exposure: the slide as drawn. Every 40
    // steps halve the light.
    const double light = std::pow(2.0, (40.0 - exposure) / 40.0);
    const int gains[3] = {gainB, gainG, gainR};
    for (int c = 0; c < 3; ++c) {
        const double gain = std::clamp(gains[c], 0, 255) / 64.0;
        for (int v = 0; v < 256; ++v) {
            const double lit = v * gain * light;
            const double shaped = (lit - 128.0) * (contrast / 32.0) + 128.0 + brightness * 2.0;
            t.bgr[c][v] = uint8_t(std::clamp(std::lround(shaped), 0L, 255L));
        }
    }
    return t;
}

// Builds the noise table now rather than in the first frame.
ViewRenderer::ViewRenderer() { NoiseTable(); }

void ViewRenderer::BuildAxis(Axis& axis, int outSize, int srcSize0, bool columns) {
    axis.index.resize(outSize);
    axis.frac.resize(outSize);
    axis.vignette.resize(outSize);
    const double crop = srcSize0 * 100.0 / m_zoom;
    const double origin = (srcSize0 - crop) / 2.0;
    const double step = crop / outSize;
    const int size = srcSize0 >> m_level;
    for (int i = 0; i < outSize; ++i) {
        // Centre of output pixel i in level 0, then in the sampled level.
        const double u0 = origin + (i + 0.5) * step;
        const double u = std::clamp(u0 / double(1 << m_level) - 0.5, 0.0, double(size - 1));
        int whole = int(u);
        int frac = int(std::lround((u - whole) * 256.0));
        if (whole >= size - 1) {
            whole = size - 2;
            frac = 256;
        }
        axis.index[i] = columns ? whole * 3 : whole;
        axis.frac[i] = uint16_t(frac);
        const double t = (i + 0.5) / outSize * 2.0 - 1.0;
        axis.vignette[i] = uint16_t(std::lround(256.0 * (1.0 - 0.16 * t * t)));
    }
}

void ViewRenderer::Prepare(int width, int height, int zoomPercent) {
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_zoom = std::clamp(zoomPercent, 100, 400);
    // The finest level whose pixels are no smaller than the output's.
    const double step = TissueSlide::WIDTH * 100.0 / m_zoom / m_width;
    m_level = step >= 1.0 ? std::min(TissueSlide::LEVELS - 1, int(std::floor(std::log2(step)))) : 0;
    BuildAxis(m_cols, m_width, TissueSlide::WIDTH, true);
    BuildAxis(m_rows, m_height, TissueSlide::HEIGHT, false);
}

void ViewRenderer::Render(const ToneTables& tones, int defocus, uint32_t noiseSeed, int y0, int y1, uint8_t* dst,
                          ptrdiff_t stride) const {
    const TissueSlide& specimen = TissueSlide::Get();
    const TissueSlide::Level& sharp = specimen.GetLevel(m_level);
    const TissueSlide::Level& blur = specimen.GetBlurred(m_level);
    const size_t srcStride = size_t(sharp.width) * 3;
    const int d = std::clamp(defocus, 0, 256);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, m_height);

    const int32_t* cols = m_cols.index.data();
    const uint16_t* fracs = m_cols.frac.data();
    const uint16_t* vigX = m_cols.vignette.data();
    const int8_t* noise = NoiseTable();

    for (int y = y0; y < y1; ++y) {
        const size_t rowOffset = size_t(m_rows.index[y]) * srcStride;
        const uint8_t* s0 = sharp.bgr.data() + rowOffset;
        const uint8_t* s1 = s0 + srcStride;
        const uint8_t* b0 = blur.bgr.data() + rowOffset;
        const uint8_t* b1 = b0 + srcStride;
        const int fy = m_rows.frac[y];
        const int vigY = m_rows.vignette[y];
        const uint32_t noiseBase = noiseSeed ? Mix(noiseSeed, uint32_t(y)) : 0;
        uint8_t* out = dst + (y - y0) * stride;

        for (int x = 0; x < m_width; ++x) {
            const int col = cols[x];
            const int fx = fracs[x];
            const int vig = (vigX[x] * vigY) >> 8;
            for (int c = 0; c < 3; ++c) {
                const int i = col + c;
                const int top = (s0[i] << 8) + (s0[i + 3] - s0[i]) * fx;
                const int bottom = (s1[i] << 8) + (s1[i + 3] - s1[i]) * fx;
                int v = ((top << 8) + (bottom - top) * fy) >> 16;
                if (d) {
                    const int btop = (b0[i] << 8) + (b0[i + 3] - b0[i]) * fx;
                    const int bbottom = (b1[i] << 8) + (b1[i + 3] - b1[i]) * fx;
                    const int bv = ((btop << 8) + (bbottom - btop) * fy) >> 16;
                    v = (v * (256 - d) + bv * d) >> 8;
                }
                v = (v * vig) >> 8;
                int o = tones.bgr[c][v];
                if (noiseSeed) o += noise[(noiseBase + uint32_t(x * 3 + c)) & (NOISE_SIZE - 1)];
                out[x * 3 + c] = uint8_t(o < 0 ? 0 : (o > 255 ? 255 : o));
            }
        }
    }
}

}  // namespace camchip::emu
