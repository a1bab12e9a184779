/*
 * Keeps a row-major RGBA pixel grid and draws anti-aliased shapes into it. Each shape method
 * passes Shape a per-pixel coverage function, usually half a pixel minus a signed distance. Shape
 * walks the shape's padded bounding box, picks the gradient colour for each row and hands covered
 * pixels to Blend, which composites source-over. Text is rendered by the platform into a
 * white-on-black mask bitmap whose green channel serves as coverage. ToImage writes the grid
 * bottom-up as 24-bit BGR rows, adding an alpha plane only when some pixel is not fully opaque.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "image/DibImage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Font.h"

namespace {

// Keeps coverage values and gradient positions within 0..1.
float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Signed distance from (px, py) to a box whose corners are rounded by r: negative inside, zero on
// the outline, positive outside. The point is folded into one quadrant about the centre, and q is
// its offset past the inner box shrunk by r. Outside, the length of the positive part of q counts;
// inside, the larger (less negative) axis counts. Example: box 0..10, r 0, point (5, 5) gives h =
// 5, q = (-5, -5) and a result of -5.
float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Projects the point onto the segment and clamps the parameter t to 0..1, so points beyond either
// end measure to that end. A zero-length segment keeps t at 0 and measures to (x0, y0).
float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? Clamp01(((px - x0) * dx + (py - y0) * dy) / len2) : 0;
    float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Ideographs and kana lose strokes below 12 pixels, where Latin letters
// still read well; such text is drawn a pixel larger. UTF-8 lead bytes from
// 0xE3 on start U+3000 and above.
plat::Font MakeFont(const TextStyle& style, const std::string& text) {
    // One byte at 0xE3 or above is enough to enlarge the whole string.
    bool cjk = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
    int height = cjk && style.height < 12 ? style.height + 1 : style.height;
    return plat::Font(style.face, -height, style.bold ? plat::FW_BOLD : plat::FW_NORMAL);
}

}  // namespace

// Interpolates every channel, alpha included, with rounding; t 0 gives a and t 1 gives b. Example:
// from 0 to 255 at t 0.45 gives 114.75, which rounds to 115.
Color Mix(Color a, Color b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return Color{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Takes hex as 0xRRGGBB; bits above the lowest 24 are dropped by the byte casts.
Color Rgb(uint32_t hex, uint8_t alpha) {
    return Color{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), alpha};
}

// The pixel count is formed in size_t so that large sizes do not overflow int.
Canvas::Canvas(int width, int height, Color fill)
    : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), fill) {}

void Canvas::Clear(Color c) { std::fill(m_pixels.begin(), m_pixels.end(), c); }

// Source-over compositing of a non-premultiplied colour whose alpha is scaled by coverage. Over an
// opaque pixel at coverage 0.5, sa is 0.5, oa is 1 and each channel ends up half source, half
// destination. Over a transparent pixel, da is 0 and oa equals sa, so the channel stays the pure
// source colour and only the alpha falls. Returning early when sa is 0 also guarantees oa > 0
// before the division.
void Canvas::Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    float sa = c.a / 255.0f * Clamp01(coverage);
    if (sa <= 0) return;
    Color& d = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
    float da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    auto ch = [&](uint8_t s, uint8_t dst) {
        return uint8_t(std::lround((s * sa + dst * da * (1 - sa)) / oa));
    };
    d = Color{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), uint8_t(std::lround(oa * 255))};
}

template <typename Coverage>
void Canvas::Shape(float x0, float y0, float x1, float y1, const Paint& paint, Coverage coverage) {
    // The box grows by one pixel on each side because distance-based coverage ramps across half a
    // pixel beyond the edge. It is then clipped to the canvas.
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(m_width, int(std::ceil(x1)) + 1), iy1 = std::min(m_height, int(std::ceil(y1)) + 1);
    // A span of at least 1 keeps flat shapes from dividing by zero. The gradient runs over the
    // shape's own box, judged at each row's pixel centre.
    float span = std::max(1.0f, y1 - y0);
    for (int y = iy0; y < iy1; ++y) {
        Color c = Mix(paint.top, paint.bottom, Clamp01((y + 0.5f - y0) / span));
        for (int x = ix0; x < ix1; ++x) {
            float cov = coverage(x + 0.5f, y + 0.5f);
            if (cov > 0) Blend(x, y, c, cov);
        }
    }
}

void Canvas::FillRect(float x0, float y0, float x1, float y1, const Paint& paint) {
    FillRoundRect(x0, y0, x1, y1, 0, paint);
}

// With no radius, coverage is the exact area shared by the pixel square and the rectangle, the
// product of the overlaps on each axis. Example: an edge at x0 = 0.5 gives the pixel centred at
// 0.5 an overlap of 1 - 0.5, so coverage 0.5. With a radius, coverage ramps from 1 to 0 across
// half a pixel on either side of the rounded outline.
void Canvas::FillRoundRect(float x0, float y0, float x1, float y1, float radius, const Paint& paint) {
    Shape(x0, y0, x1, y1, paint, [&](float px, float py) {
        if (radius <= 0) {
            float cx = Clamp01(std::min(px + 0.5f, x1) - std::max(px - 0.5f, x0));
            float cy = Clamp01(std::min(py + 0.5f, y1) - std::max(py - 0.5f, y0));
            return cx * cy;
        }
        return Clamp01(0.5f - RoundRectDistance(px, py, x0, y0, x1, y1, radius));
    });
}

void Canvas::StrokeRoundRect(float x0, float y0, float x1, float y1, float radius, float width, Color color) {
    // The stroke lies inside the box.
    float h = width / 2;
    Shape(x0, y0, x1, y1, Paint(color), [&](float px, float py) {
        // The box is inset by half the width and the radius is reduced by the same amount, so the
        // outer edge of the band matches the given box and its corners. Example: width 1 centres
        // the band 0.5 inside the box.
        float d = RoundRectDistance(px, py, x0 + h, y0 + h, x1 - h, y1 - h, std::max(0.0f, radius - h));
        return Clamp01(0.5f - (std::fabs(d) - h));
    });
}

void Canvas::FillCircle(float cx, float cy, float r, const Paint& paint) {
    Shape(cx - r, cy - r, cx + r, cy + r, paint, [&](float px, float py) {
        return Clamp01(0.5f - (std::hypot(px - cx, py - cy) - r));
    });
}

// Unlike StrokeRoundRect, the band is centred on radius r, so its box grows by half the width.
void Canvas::StrokeCircle(float cx, float cy, float r, float width, Color color) {
    float h = width / 2;
    Shape(cx - r - h, cy - r - h, cx + r + h, cy + r + h, Paint(color), [&](float px, float py) {
        return Clamp01(0.5f - (std::fabs(std::hypot(px - cx, py - cy) - r) - h));
    });
}

void Canvas::StrokeArc(float cx, float cy, float r, float a0, float a1, float width, Color color) {
    // Approximates the arc with chords, roughly one per two pixels of arc length and never fewer
    // than 8. Example: a quarter turn at r 9 gives 1.57 * 9 / 2 = 7, so 8 chords. The y axis is
    // negated so that growing angles turn upward on screen.
    int steps = std::max(8, int(std::fabs(a1 - a0) * r / 2));
    for (int i = 0; i < steps; ++i) {
        float t0 = a0 + (a1 - a0) * i / steps, t1 = a0 + (a1 - a0) * (i + 1) / steps;
        Line(cx + r * std::cos(t0), cy - r * std::sin(t0), cx + r * std::cos(t1), cy - r * std::sin(t1), width,
             color);
    }
}

// Distance to the segment gives a capsule with round ends, so successive chords from StrokeArc
// meet without gaps.
void Canvas::Line(float x0, float y0, float x1, float y1, float width, Color color) {
    float h = width / 2;
    Shape(std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h, Paint(color),
          [&](float px, float py) { return Clamp01(0.5f - (SegmentDistance(px, py, x0, y0, x1, y1) - h)); });
}

void Canvas::FillPolygon(const std::vector<float>& xy, const Paint& paint) {
    // xy holds interleaved x, y pairs; a trailing odd value is ignored, and fewer than three
    // points draw nothing.
    size_t n = xy.size() / 2;
    if (n < 3) return;
    float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, xy[2 * i]);
        x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]);
        y1 = std::max(y1, xy[2 * i + 1]);
    }
    auto inside = [&](float px, float py) {
        bool in = false;
        // Crossing-number test with j trailing i around the ring, which gives the even-odd rule.
        // An edge whose ends both lie above or both below py never reaches the division, so
        // horizontal edges cannot divide by zero.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
    // Sixteen samples sit at the centres of a 4 x 4 grid inside the pixel, at offsets 0.125,
    // 0.375, 0.625 and 0.875 from its corner, and the fraction that falls inside is the coverage.
    Shape(x0, y0, x1, y1, paint, [&](float px, float py) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) hits += inside(px - 0.5f + (sx + 0.5f) / 4, py - 0.5f + (sy + 0.5f) / 4);
        return hits / 16.0f;
    });
}

void Canvas::MeasureText(const std::string& text, const TextStyle& style, int* width, int* height) const {
    // Uses the same MakeFont as Text, so the enlargement for ideographs affects the measured size
    // and the drawn text alike.
    plat::SIZE size = MakeFont(style, text).TextExtent(text);
    *width = size.cx;
    *height = size.cy;
}

void Canvas::Text(int x, int y, const std::string& text, const TextStyle& style) {
    int w = 0, h = 0;
    MeasureText(text, style, &w, &h);
    if (w <= 0 || h <= 0) return;
    // White text on black gives the glyph coverage in every channel.
    plat::Bitmap mask(w + 2, h + 2);
    plat::Dc dc;
    dc.SelectObject(&mask);
    dc.SelectObject(MakeFont(style, text));
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextColor(plat::RGB(255, 255, 255));
    dc.TextOut(1, 1, text);
    for (int my = 0; my < h + 2; ++my)
        for (int mx = 0; mx < w + 2; ++mx) {
            // The green channel's 0..255 becomes the coverage for the style's colour; pixels with
            // no coverage are skipped.
            int cov = plat::GetGValue(mask.GetPixel(mx, my));
            if (cov) Blend(x + mx - 1, y + my - 1, style.color, cov / 255.0f);
        }
}

void Canvas::TextIn(float x0, float y0, float x1, float y1, const std::string& text, const TextStyle& style,
                    bool left) {
    int w = 0, h = 0;
    MeasureText(text, style, &w, &h);
    // Vertical centring is always applied; with left set, x0 is truncated to an integer. Example:
    // a 30-pixel-wide text in a box from 0 to 56 starts at (56 - 30) / 2 = 13.
    int x = left ? int(x0) : int(std::lround((x0 + x1 - w) / 2));
    int y = int(std::lround((y0 + y1 - h) / 2));
    Text(x, y, text, style);
}

void Canvas::Blit(const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.m_height; ++sy)
        for (int sx = 0; sx < source.m_width; ++sx) {
            Color c = source.At(sx, sy);
            // The source alpha becomes the coverage of the opaque colour, so a translucent source
            // pixel composites source-over. Parts outside this canvas are clipped by Blend.
            Blend(x + sx, y + sy, Color{c.r, c.g, c.b, 255}, c.a / 255.0f);
        }
}

void Canvas::Desaturate(float amount, Color toward) {
    for (Color& c : m_pixels) {
        // Grey is a weighted sum of 30, 59 and 11 percent. Example: pure red gives 7650 / 100 =
        // 76. The amount decides how far each pixel moves toward grey. A fixed 45% step toward the
        // colour toward follows, keeping the pixel's alpha.
        auto grey = uint8_t((c.r * 30 + c.g * 59 + c.b * 11) / 100);
        Color g{grey, grey, grey, c.a};
        Color out = Mix(c, g, amount);
        out = Mix(out, Color{toward.r, toward.g, toward.b, c.a}, 0.45f);
        c = out;
    }
}

// Returns false when the image or its alpha plane cannot be created.
bool Canvas::ToImage(CDibImage& image) const {
    if (!image.Create(m_width, m_height, 24, IMAGE_TYPE_PNG)) return false;
    bool opaque = std::all_of(m_pixels.begin(), m_pixels.end(), [](Color c) { return c.a == 255; });
    if (!opaque && !image.AlphaCreate()) return false;
    // The stride comes from the image, so the padding at the end of each row is respected.
    size_t stride = size_t(image.GetEffWidth());
    for (int y = 0; y < m_height; ++y) {
        // Rows are stored bottom-up, so canvas row y goes to image row height - 1 - y, with bytes
        // in blue, green, red order.
        int row = m_height - 1 - y;
        uint8_t* dst = image.GetBits() + size_t(row) * stride;
        for (int x = 0; x < m_width; ++x) {
            Color c = At(x, y);
            dst[3 * x] = c.b;
            dst[3 * x + 1] = c.g;
            dst[3 * x + 2] = c.r;
            if (!opaque) *image.AlphaGetPointer(x, row) = c.a;
        }
    }
    return true;
}
