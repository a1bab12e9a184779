#include "camchip/emulator/ViewRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <emmintrin.h>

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

// A row resampled across holds 256 x a slide value (at most 65,280), stored
// less ROW_BIAS as signed words so that one multiply-add weighs a column's
// two rows.
constexpr int ROW_BIAS = 32768;

struct RowBlend {
    const int16_t* top;
    const int16_t* bottom;
    const int16_t* blurTop;  // null when in focus
    const int16_t* blurBottom;
    int fy;       // 0..256, weight of the bottom row
    int defocus;  // 1..256 with blurred rows
    int vigY;
};

int Bilinear(int top, int bottom, int fy) { return ((256 - fy) * (top + ROW_BIAS) + fy * (bottom + ROW_BIAS)) >> 16; }

__m128i Bilinear8(const int16_t* top, const int16_t* bottom, __m128i weights) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
    const __m128i bias = _mm_set1_epi32(256 * ROW_BIAS);
    const __m128i lo = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t, b), weights), bias), 16);
    const __m128i hi = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(t, b), weights), bias), 16);
    return _mm_packs_epi32(lo, hi);
}

// Blends a row down the columns, mixes in the blurred view, darkens the
// corners: `lit` gets the values before the tone tables. The same integer
// steps as one bilinear sample per pixel, eight bytes at a time.
void Blend(const RowBlend& row, const uint16_t* vigX, uint8_t* lit, size_t n) {
    const __m128i weights = _mm_set1_epi32(int32_t(uint32_t(row.fy) << 16 | uint32_t(256 - row.fy)));
    const __m128i sharpness = _mm_set1_epi16(int16_t(256 - row.defocus));
    const __m128i defocus = _mm_set1_epi16(int16_t(row.defocus));
    const __m128i vigY = _mm_set1_epi16(int16_t(row.vigY));
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        __m128i v = Bilinear8(row.top + k, row.bottom + k, weights);
        if (row.blurTop) {
            const __m128i b = Bilinear8(row.blurTop + k, row.blurBottom + k, weights);
            v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(v, sharpness), _mm_mullo_epi16(b, defocus)), 8);
        }
        // (vigX x vigY) >> 8 reaches 256, so it is put together from both halves of the product.
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vigX + k));
        const __m128i vig =
            _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epu16(x, vigY), 8), _mm_srli_epi16(_mm_mullo_epi16(x, vigY), 8));
        v = _mm_srli_epi16(_mm_mullo_epi16(v, vig), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(lit + k), _mm_packus_epi16(v, v));
    }
    for (; k < n; ++k) {
        int v = Bilinear(row.top[k], row.bottom[k], row.fy);
        if (row.blurTop)
            v = (v * (256 - row.defocus) + Bilinear(row.blurTop[k], row.blurBottom[k], row.fy) * row.defocus) >> 8;
        lit[k] = uint8_t((v * ((vigX[k] * row.vigY) >> 8)) >> 8);
    }
}

void Tone(const ToneTables& tones, const uint8_t* __restrict lit, uint8_t* __restrict out, size_t pixels) {
    for (size_t x = 0; x < pixels; ++x) {
        out[x * 3] = tones.bgr[0][lit[x * 3]];
        out[x * 3 + 1] = tones.bgr[1][lit[x * 3 + 1]];
        out[x * 3 + 2] = tones.bgr[2][lit[x * 3 + 2]];
    }
}

void AddNoise(const int8_t* __restrict noise, uint8_t* __restrict out, size_t n) {
    for (size_t k = 0; k < n; ++k) {
        const int v = out[k] + noise[k];
        out[k] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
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

ViewRenderer::ViewRenderer(Mode mode) : m_mode(mode) {
    // Builds the noise table now rather than in the first frame.
    NoiseTable();
}

int ViewRenderer::LevelFor(int width, int zoom) {
    // The finest level whose pixels are no smaller than the output's.
    const double step = TissueSlide::WIDTH * 100.0 / zoom / width;
    return step >= 1.0 ? std::min(TissueSlide::LEVELS - 1, int(std::floor(std::log2(step)))) : 0;
}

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
    m_level = LevelFor(m_width, m_zoom);
    BuildAxis(m_cols, m_width, TissueSlide::WIDTH, true);
    BuildAxis(m_rows, m_height, TissueSlide::HEIGHT, false);
    const size_t n = size_t(m_width) * 3;
    m_vignetteX.resize(n);
    for (size_t k = 0; k < n; ++k) m_vignetteX[k] = m_cols.vignette[k / 3];
    m_lit.resize(n);

    if (m_mode == Mode::RowByRow) {
        for (RowPair& pair : m_pairs) {
            for (int i = 0; i < 2; ++i) {
                pair.rows[i].resize(n);
                pair.tag[i] = -1;
            }
        }
        return;
    }
    // The slide rows the view reads, in order, each once: an output row's
    // top row is followed by its bottom row. Each output row adds two at the
    // most, which bounds the room taken once for every zoom.
    const size_t most = 2 * size_t(m_height);
    m_slideRows.reserve(most);
    m_slideRows.clear();
    m_slots.resize(size_t(m_height));
    for (int y = 0; y < m_height; ++y) {
        const int top = m_rows.index[size_t(y)];
        if (m_slideRows.empty() || m_slideRows.back() < top) m_slideRows.push_back(top);
        if (m_slideRows.back() == top) m_slideRows.push_back(top + 1);
        m_slots[size_t(y)] = int32_t(m_slideRows.size() - 2);
    }
    const TissueSlide& slide = TissueSlide::Get();
    for (int blurred = 0; blurred < 2; ++blurred) {
        const TissueSlide::Level& level = blurred ? slide.GetBlurred(m_level) : slide.GetLevel(m_level);
        std::vector<int16_t>& table = m_wholeView[blurred];
        table.reserve(most * n);
        table.resize(m_slideRows.size() * n);
        for (size_t i = 0; i < m_slideRows.size(); ++i)
            ResampleRow(level.bgr.data() + size_t(m_slideRows[i]) * level.width * 3, table.data() + i * n);
    }
}

void ViewRenderer::ResampleRow(const uint8_t* src, int16_t* out) const {
    const int32_t* cols = m_cols.index.data();
    const uint16_t* fracs = m_cols.frac.data();
    for (int x = 0; x < m_width; ++x) {
        const uint8_t* s = src + cols[x];
        const int fx = fracs[x];
        for (int c = 0; c < 3; ++c) out[x * 3 + c] = int16_t((s[c] << 8) + (s[c + 3] - s[c]) * fx - ROW_BIAS);
    }
}

void ViewRenderer::RowsAt(bool blurred, int y, const int16_t*& top, const int16_t*& bottom) {
    const size_t n = size_t(m_width) * 3;
    if (m_mode == Mode::WholeView) {
        top = m_wholeView[blurred].data() + size_t(m_slots[size_t(y)]) * n;
        bottom = top + n;
        return;
    }
    const int row = m_rows.index[size_t(y)];
    RowPair& pair = m_pairs[blurred];
    const TissueSlide& slide = TissueSlide::Get();
    const TissueSlide::Level& level = blurred ? slide.GetBlurred(m_level) : slide.GetLevel(m_level);
    // Rows only move down the slide, so the lower row of one output row is
    // usually the upper row of the next.
    auto slotFor = [&](int want, int keep) {
        if (pair.tag[0] == want) return 0;
        if (pair.tag[1] == want) return 1;
        const int slot = pair.tag[0] == keep ? 1 : 0;
        ResampleRow(level.bgr.data() + size_t(want) * level.width * 3, pair.rows[slot].data());
        pair.tag[slot] = want;
        return slot;
    };
    top = pair.rows[slotFor(row, row + 1)].data();
    bottom = pair.rows[slotFor(row + 1, row)].data();
}

void ViewRenderer::Render(const ToneTables& tones, int defocus, uint32_t noiseSeed, int y0, int y1, uint8_t* dst,
                          ptrdiff_t stride) {
    const int d = std::clamp(defocus, 0, 256);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, m_height);
    const size_t n = size_t(m_width) * 3;
    const int8_t* noise = NoiseTable();

    for (int y = y0; y < y1; ++y) {
        RowBlend blend{};
        blend.fy = m_rows.frac[y];
        blend.vigY = m_rows.vignette[y];
        blend.defocus = d;
        RowsAt(false, y, blend.top, blend.bottom);
        if (d) RowsAt(true, y, blend.blurTop, blend.blurBottom);
        Blend(blend, m_vignetteX.data(), m_lit.data(), n);
        uint8_t* out = dst + (y - y0) * stride;
        Tone(tones, m_lit.data(), out, size_t(m_width));
        if (!noiseSeed) continue;
        // The noise runs on along the row from a point picked per row,
        // wrapping at the table's end.
        const uint32_t base = Mix(noiseSeed, uint32_t(y));
        for (size_t k = 0; k < n;) {
            const size_t at = (base + uint32_t(k)) & (NOISE_SIZE - 1);
            const size_t run = std::min(n - k, size_t(NOISE_SIZE) - at);
            AddNoise(noise + at, out + k, run);
            k += run;
        }
    }
}

}  // namespace camchip::emu
