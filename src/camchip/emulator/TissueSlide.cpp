/*
 * Paints one synthetic stained tissue section, once per process, and keeps it as an image pyramid.
 * Draw accumulates per-pixel hematoxylin and eosin amounts: layered value noise gives the tissue
 * outline, fibres and density; cells on a jittered grid and red blood cells in the gaps come next.
 * It then turns the amounts into BGR by exponential absorbance of a warm lamp. BuildPyramid halves
 * level 0 repeatedly and keeps a blurred copy of every level. Every random choice comes from a
 * hash of fixed seeds, so each run draws the same slide.
 */
#include "camchip/emulator/TissueSlide.h"

#include <algorithm>
#include <cmath>

namespace camchip::emu {

namespace {

constexpr float PI = 3.14159265f;

// Mixes two coordinates and a seed into 32 bits; equal inputs always give equal outputs, which
// makes the whole slide repeatable.
uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// The low 24 bits over 2^24 give a value in [0, 1) that a float holds exactly.
float Hash01(int32_t x, int32_t y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / 16777216.0f; }

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Blends the hashed values at the four surrounding lattice corners with smoothed weights; floor
// rather than truncation keeps negative coordinates on the right cell. The result stays in [0, 1).
float ValueNoise(float x, float y, uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float a = Hash01(ix, iy, seed);
    const float b = Hash01(ix + 1, iy, seed);
    const float c = Hash01(ix, iy + 1, seed);
    const float d = Hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave raises the frequency by 2.03, halves the amplitude and shifts the seed by 101.
// Dividing by the summed amplitudes keeps the result in [0, 1): three octaves divide by 0.875.
float Fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
        norm += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

float SmoothStep(float edge0, float edge1, float v) {
    // Clamped so values beyond the edges give exactly 0 or 1; for edges 0.38 and 0.47, an input of
    // 0.425 gives 0.5.
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return Smooth(t);
}

constexpr float FIBRE_ANGLE_A = 0.5f;
constexpr float FIBRE_ANGLE_B = 2.1f;

// Thin bright threads running along `angle`.
float Streak(float x, float y, float angle) {
    const float ca = std::cos(angle);
    const float sa = std::sin(angle);
    const float v = ValueNoise((x * sa - y * ca) / 2.2f, (x * ca + y * sa) / 34.0f, 61u);
    return v * v * v;
}

// Stain amounts of the section: hematoxylin (nuclei, blue-purple) and eosin
// (cytoplasm and fibres, pink), turned into colour by their absorbance.
struct StainField {
    int width;
    int height;
    std::vector<float> hema;
    std::vector<float> eosin;

    StainField(int w, int h) : width(w), height(h), hema(size_t(w) * h), eosin(size_t(w) * h) {}
    size_t At(int x, int y) const { return size_t(y) * width + x; }
};

// Low-frequency fields are drawn coarse and interpolated: the tissue outline
// has no detail finer than a few dozen pixels.
std::vector<float> CoarseField(int w, int h, int step, float scale, int octaves, uint32_t seed) {
    // Two extra samples in each direction keep cx+1 and cy+1 in range: a width of 640 at step 8
    // gives 82 samples, and pixel 639 uses samples 79 and 80. Pixels between samples are bilinear
    // blends.
    const int cw = w / step + 2;
    const int ch = h / step + 2;
    std::vector<float> coarse(size_t(cw) * ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            coarse[size_t(y) * cw + x] = Fbm(x * step / scale, y * step / scale, octaves, seed);
    std::vector<float> full(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const int cy = y / step;
        const float ty = float(y % step) / step;
        for (int x = 0; x < w; ++x) {
            const int cx = x / step;
            const float tx = float(x % step) / step;
            const float a = coarse[size_t(cy) * cw + cx];
            const float b = coarse[size_t(cy) * cw + cx + 1];
            const float c = coarse[size_t(cy + 1) * cw + cx];
            const float d = coarse[size_t(cy + 1) * cw + cx + 1];
            full[size_t(y) * w + x] = (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
        }
    }
    return full;
}

void AddEllipse(StainField& f, float cx, float cy, float rx, float ry, float angle, float hema, float eosin,
                float ringHema, float edge, uint32_t textureSeed) {
    // Only the bounding square of the larger radius plus 2 pixels, clipped to the field, is
    // visited.
    const float reach = std::max(rx, ry) + 2.0f;
    const int x0 = std::max(0, int(cx - reach));
    const int x1 = std::min(f.width - 1, int(cx + reach));
    const int y0 = std::max(0, int(cy - reach));
    const int y1 = std::min(f.height - 1, int(cy + reach));
    const float ca = std::cos(angle);
    const float sa = std::sin(angle);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = x - cx;
            const float dy = y - cy;
            // In the ellipse's rotated, radius-scaled frame r is 1 on the outline; with rx 10 and
            // ry 5, r 1.2 gives a distance of 1 pixel outside.
            const float u = (dx * ca + dy * sa) / rx;
            const float v = (-dx * sa + dy * ca) / ry;
            const float r = std::sqrt(u * u + v * v);
            // Distance to the outline in pixels, roughly.
            const float dist = (r - 1.0f) * std::min(rx, ry);
            if (dist > edge) continue;
            // Coverage fades from 1 to 0 across plus or minus edge around the outline; points
            // further out were skipped above.
            const float inside = 1.0f - SmoothStep(-edge, edge, dist);
            float texture = 1.0f;
            // Texture in 0.55..1.45 varies only the hematoxylin, giving nuclei their grain; seed 0
            // leaves it flat.
            if (textureSeed != 0) texture = 0.55f + 0.9f * ValueNoise(x * 0.45f, y * 0.45f, textureSeed);
            const size_t i = f.At(x, y);
            f.hema[i] += hema * inside * texture;
            f.eosin[i] += eosin * inside;
            if (ringHema > 0.0f) {
                // A Gaussian band peaking on the outline darkens the rim, as for a nuclear or cell
                // membrane.
                const float ring = std::exp(-dist * dist / 1.2f);
                f.hema[i] += ringHema * ring;
            }
        }
    }
}

}  // namespace

const TissueSlide& TissueSlide::Get() {
    // A function-local static: the slide is built on the first call only, and concurrent first
    // callers wait for that one build.
    static const TissueSlide specimen;
    return specimen;
}

TissueSlide::TissueSlide() {
    // The pyramid reads level 0, so Draw must run first.
    Draw();
    BuildPyramid();
}

void TissueSlide::Draw() {
    const int w = WIDTH;
    const int h = HEIGHT;
    StainField f(w, h);

    // Tissue outline with rounded gaps (lumens) in it, and fibrous stroma.
    const std::vector<float> tissueNoise = CoarseField(w, h, 8, 420.0f, 4, 11u);
    const std::vector<float> warp = CoarseField(w, h, 4, 90.0f, 3, 23u);
    const std::vector<float> density = CoarseField(w, h, 4, 160.0f, 3, 37u);
    const std::vector<float> sway = CoarseField(w, h, 4, 70.0f, 2, 41u);
    std::vector<float> tissue(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = f.At(x, y);
            // Coarse noise below 0.38 leaves no tissue (a gap), above 0.47 full tissue.
            const float t = SmoothStep(0.38f, 0.47f, tissueNoise[i]);
            tissue[i] = t;
            // Collagen fibres: noise stretched along one of two directions,
            // blended across the section and pushed about a little so that
            // the bundles wave.
            const float px = x + 30.0f * (warp[i] - 0.5f);
            const float py = y + 30.0f * (sway[i] - 0.5f);
            // warp also chooses the fibre direction, blending from angle A to B between 0.4 and
            // 0.6.
            const float bend = SmoothStep(0.4f, 0.6f, warp[i]);
            const float fibre = (1.0f - bend) * Streak(px, py, FIBRE_ANGLE_A) + bend * Streak(px, py, FIBRE_ANGLE_B);
            const float stroma = 1.0f - SmoothStep(0.35f, 0.65f, density[i]);
            const float grain = ValueNoise(x * 0.7f, y * 0.7f, 51u);
            // Eosin comes from base staining, denser areas, fibres (stronger where density is
            // low), and fine grain, all scaled by the tissue mask.
            f.eosin[i] = t * (0.12f + 0.22f * density[i] + (0.15f + 0.45f * stroma) * fibre + 0.08f * grain);
            f.hema[i] = t * 0.04f;
        }
    }

    // Cells on a jittered grid, only where there is tissue.
    const int pitch = 34;
    // Jitter only pushes cells right and down, by up to 0.8 of the 34-pixel pitch, so the grid
    // runs one pitch past each edge.
    for (int gy = 0; gy * pitch < h + pitch; ++gy) {
        for (int gx = 0; gx * pitch < w + pitch; ++gx) {
            const uint32_t id = Hash(gx, gy, 77u);
            const float cx = gx * pitch + Hash01(gx, gy, 78u) * pitch * 0.8f;
            const float cy = gy * pitch + Hash01(gx, gy, 79u) * pitch * 0.8f;
            const int ix = std::clamp(int(cx), 0, w - 1);
            const int iy = std::clamp(int(cy), 0, h - 1);
            const float t = tissue[f.At(ix, iy)];
            // Cells whose centre lies on a gap or thin edge of tissue are left out.
            if (t < 0.6f) continue;
            const float here = density[f.At(ix, iy)];
            // Low density favours stroma: at density 0.5 the threshold is 0.44, so about 56% of
            // cells take this branch; at 0.3 or below every cell does, and from about 0.755 none.
            if (Hash01(gx, gy, 88u) > 2.2f * (here - 0.3f)) {
                // Stroma: a few spindle-shaped fibroblast nuclei along the fibres.
                if (Hash01(gx, gy, 89u) < 0.45f) {
                    // The nucleus lies along the fibre direction chosen by the same warp split as
                    // the fibres.
                    const float along = warp[f.At(ix, iy)] < 0.5f ? FIBRE_ANGLE_A : FIBRE_ANGLE_B;
                    AddEllipse(f, cx, cy, 9.0f + 5.0f * Hash01(gx, gy, 90u), 2.6f + Hash01(gx, gy, 91u), along, 0.85f,
                               0.0f, 0.1f, 0.9f, 2000u + id % 997u);
                }
                continue;
            }
            const float angle = Hash01(gx, gy, 80u) * PI;
            const float rx = 13.0f + 6.0f * Hash01(gx, gy, 81u);
            const float ry = rx * (0.7f + 0.3f * Hash01(gx, gy, 82u));
            // The cell body adds only eosin, with a faint hematoxylin ring at its edge.
            AddEllipse(f, cx, cy, rx, ry, angle, 0.0f, 0.16f, 0.14f, 1.5f, 0);
            const float nr = rx * (0.38f + 0.14f * Hash01(gx, gy, 83u));
            const float nx = cx + (Hash01(gx, gy, 84u) - 0.5f) * rx * 0.4f;
            const float ny = cy + (Hash01(gx, gy, 85u) - 0.5f) * ry * 0.4f;
            // About one cell in 41 gets a darker nucleus with no small dot.
            const bool dividing = (id % 41) == 3;
            const float hema = dividing ? 1.6f : 0.95f + 0.3f * Hash01(gx, gy, 86u);
            AddEllipse(f, nx, ny, nr, nr * (0.75f + 0.25f * Hash01(gx, gy, 87u)), angle, hema, 0.0f, 0.35f,
                       1.0f, 1000u + id % 997u);
            // A small dark dot, offset up and right inside the nucleus.
            if (!dividing) AddEllipse(f, nx + nr * 0.2f, ny - nr * 0.15f, 1.8f, 1.6f, 0.0f, 0.9f, 0.0f, 0.0f, 0.7f, 0);
        }
    }

    // Red blood cells gathered in a few lumens: deep eosin discs with a pale centre.
    for (int i = 0; i < 900; ++i) {
        const float cx = Hash01(i, 1, 201u) * w;
        const float cy = Hash01(i, 2, 202u) * h;
        const size_t at = f.At(std::clamp(int(cx), 0, w - 1), std::clamp(int(cy), 0, h - 1));
        if (tissue[at] > 0.2f || Fbm(cx / 200.0f, cy / 200.0f, 2, 203u) < 0.55f) continue;
        AddEllipse(f, cx, cy, 7.0f, 6.5f, 0.0f, 0.0f, 1.1f, 0.0f, 1.2f, 0);
        // Negative eosin thins the disc's centre; overlaps below zero are clamped when coloured.
        AddEllipse(f, cx, cy, 3.0f, 2.8f, 0.0f, 0.0f, -0.45f, 0.0f, 1.5f, 0);
    }

    // Transmitted light through the stains; the lamp is a little warm.
    const float lampB = 226.0f, lampG = 242.0f, lampR = 252.0f;
    Level& out = m_levels[0];
    out.width = w;
    out.height = h;
    out.bgr.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = f.At(x, y);
            const float hh = std::max(0.0f, f.hema[i]);
            const float ee = std::max(0.0f, f.eosin[i]);
            const float dust = 0.015f * ValueNoise(x * 0.25f, y * 0.25f, 301u);
            // Each channel is lamp times exp(-1.15 x density): hematoxylin 1 alone gives blue 162,
            // green 108, red 119, a blue-purple.
            const float odR = 0.65f * hh + 0.07f * ee + dust;
            const float odG = 0.70f * hh + 0.99f * ee + dust;
            const float odB = 0.29f * hh + 0.11f * ee + dust;
            uint8_t* p = &out.bgr[i * 3];
            p[0] = uint8_t(std::clamp(lampB * std::exp(-1.15f * odB), 0.0f, 255.0f));
            p[1] = uint8_t(std::clamp(lampG * std::exp(-1.15f * odG), 0.0f, 255.0f));
            p[2] = uint8_t(std::clamp(lampR * std::exp(-1.15f * odR), 0.0f, 255.0f));
        }
    }
}

namespace {

// Three passes of a running box along one direction approach a Gaussian.
void BoxBlur(std::vector<uint8_t>& px, int width, int height, bool rows, int radius) {
    const int length = rows ? width : height;
    const int lines = rows ? height : width;
    const size_t step = rows ? 3 : size_t(width) * 3;
    std::vector<uint8_t> line(size_t(length) * 3);
    for (int l = 0; l < lines; ++l) {
        uint8_t* base = px.data() + (rows ? size_t(l) * width * 3 : size_t(l) * 3);
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i < length; ++i) std::copy_n(base + i * step, 3, &line[size_t(i) * 3]);
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int k = -radius; k <= radius; ++k) sum += line[size_t(std::clamp(k, 0, length - 1)) * 3 + c];
                for (int i = 0; i < length; ++i) {
                    // Integer division rounds down, so each pass can lower values slightly.
                    base[i * step + c] = uint8_t(sum / (2 * radius + 1));
                    sum += line[size_t(std::min(i + radius + 1, length - 1)) * 3 + c];
                    sum -= line[size_t(std::max(i - radius, 0)) * 3 + c];
                }
            }
        }
    }
}

}  // namespace

void TissueSlide::BuildPyramid() {
    for (int l = 1; l < LEVELS; ++l) {
        const Level& src = m_levels[l - 1];
        Level& dst = m_levels[l];
        // Odd sizes drop their last row or column.
        dst.width = src.width / 2;
        dst.height = src.height / 2;
        dst.bgr.resize(size_t(dst.width) * dst.height * 3);
        const size_t srcStride = size_t(src.width) * 3;
        for (int y = 0; y < dst.height; ++y) {
            const uint8_t* a = &src.bgr[size_t(2 * y) * srcStride];
            const uint8_t* b = a + srcStride;
            uint8_t* d = &dst.bgr[size_t(y) * dst.width * 3];
            for (int x = 0; x < dst.width; ++x)
                for (int c = 0; c < 3; ++c)
                    d[x * 3 + c] = uint8_t((a[x * 6 + c] + a[x * 6 + 3 + c] + b[x * 6 + c] + b[x * 6 + 3 + c] + 2) / 4);
        }
    }
    for (int l = 0; l < LEVELS; ++l) {
        // Blurred copies are taken of every level, rows then columns, leaving the sharp levels
        // unchanged.
        m_blurred[l] = m_levels[l];
        BoxBlur(m_blurred[l].bgr, m_blurred[l].width, m_blurred[l].height, true, 3);
        BoxBlur(m_blurred[l].bgr, m_blurred[l].width, m_blurred[l].height, false, 3);
    }
}

}  // namespace camchip::emu
