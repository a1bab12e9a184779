/*
 * Draws the system icons in software. Each shape is a test of whether a point in the 32 x 32 icon
 * space lies inside it. FillShape samples that test 16 times per pixel and blends the colour over
 * what the DC already holds, by the fraction covered. The round icons are a grey disc offset down
 * and right as a shadow, then a coloured disc, then a white cross or a bold glyph, and the
 * exclamation triangle is built the same way. An icon handle is the icon id itself, so LoadIcon
 * only checks the id and DrawIcon switches on it.
 */
#include "platform/controls/Icon.h"

#include <cmath>

#include "platform/TestHooks.h"
#include "platform/controls/MessageBox.h"

namespace plat {

namespace {

// Mixes each channel in a straight line: a of 0 gives under and 1 gives over, so 128 over 0 at
// 0.25 gives 32.
COLORREF Blend(COLORREF under, COLORREF over, double a) {
    auto mix = [&](int u, int o) { return uint8_t(std::lround(u + (o - u) * a)); };
    return RGB(mix(GetRValue(under), GetRValue(over)), mix(GetGValue(under), GetGValue(over)),
               mix(GetBValue(under), GetBValue(over)));
}

// Fills the pixels inside `inside` (a test in icon coordinates, sampled 4 x 4
// per pixel) with smooth edges.
template <typename Fn>
void FillShape(Dc& dc, int x0, int y0, COLORREF color, Fn inside) {
    for (int y = 0; y < ICON_SIZE; ++y) {
        for (int x = 0; x < ICON_SIZE; ++x) {
            int hits = 0;
            // Offsets of (s + 0.5) / 4 put the samples at 0.125, 0.375, 0.625 and 0.875 within the
            // pixel.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++hits;
            // Pixels with no sample inside are left untouched, and pixels that read back as
            // CLR_INVALID are skipped so nothing is blended with an invalid colour.
            if (!hits) continue;
            COLORREF under = dc.GetPixel(x0 + x, y0 + y);
            if (under == CLR_INVALID) continue;
            // Full coverage paints the exact colour. Partial coverage blends, so 6 hits of 16 mix
            // in 37.5% of the colour.
            dc.SetPixel(x0 + x, y0 + y, hits == 16 ? color : Blend(under, color, hits / 16.0));
        }
    }
}

void Glyph(Dc& dc, int x, int y, const char* text, COLORREF color, int height) {
    DcStateSaver saver(dc);
    dc.SelectObject(Font("DejaVu Sans", -height, FW_BOLD));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    RECT r{x, y, x + ICON_SIZE, y + ICON_SIZE};
    // Centres the single line of text in the 32 x 32 square whose corner is (x, y).
    dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Returns an inside test for a disc, and points on the circle count as inside.
auto Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// Distance from a point to a segment, for the strokes of the error cross.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    // t is the point's projection onto the segment as a fraction of its length, clamped to the
    // ends, so points beyond an end are measured to that end.
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

}  // namespace

// The handle is the id, so it is 0 only for unknown ids. IDI_ERROR, IDI_WARNING and
// IDI_INFORMATION share their values with listed ids.
HICON LoadIcon(int id) {
    switch (id) {
    case IDI_APPLICATION:
    case IDI_HAND:
    case IDI_QUESTION:
    case IDI_EXCLAMATION:
    case IDI_ASTERISK: return HICON(id);
    default: return 0;
    }
}

bool DrawIcon(Dc& dc, int x, int y, HICON icon) {
    const COLORREF shadow = RGB(160, 160, 160);
    switch (int(icon)) {
    case IDI_HAND:
        FillShape(dc, x, y, shadow, Disc(16.8, 16.8, 14.6));
        FillShape(dc, x, y, RGB(205, 35, 35), Disc(16, 16, 14.5));
        // Each stroke covers points within 2.1 of a diagonal from (10.5, 10.5) to (21.5, 21.5) or
        // its mirror, so each stroke is 4.2 wide.
        FillShape(dc, x, y, RGB(255, 255, 255), [](double px, double py) {
            return SegmentDistance(px, py, 10.5, 10.5, 21.5, 21.5) <= 2.1 ||
                   SegmentDistance(px, py, 21.5, 10.5, 10.5, 21.5) <= 2.1;
        });
        return true;
    case IDI_QUESTION:
        FillShape(dc, x, y, shadow, Disc(16.8, 16.8, 14.6));
        FillShape(dc, x, y, RGB(40, 96, 200), Disc(16, 16, 14.5));
        Glyph(dc, x, y, "?", RGB(255, 255, 255), 20);
        return true;
    case IDI_ASTERISK:
        FillShape(dc, x, y, shadow, Disc(16.8, 16.8, 14.6));
        FillShape(dc, x, y, RGB(40, 96, 200), Disc(16, 16, 14.5));
        Glyph(dc, x, y, "i", RGB(255, 255, 255), 20);
        return true;
    case IDI_EXCLAMATION: {
        // The apex is at (16, 2.5) and the base at y 29.5, and the half-width grows in a straight
        // line to 14.5 at the base (7.25 at y 16). The offset (ox, oy) shifts the triangle for the
        // shadow.
        auto triangle = [](double ox, double oy) {
            return [=](double px, double py) {
                px -= ox;
                py -= oy;
                if (py < 2.5 || py > 29.5) return false;
                double half = (py - 2.5) * 14.5 / 27.0;
                return std::fabs(px - 16) <= half;
            };
        };
        FillShape(dc, x, y, shadow, triangle(0.8, 0.8));
        FillShape(dc, x, y, RGB(250, 200, 30), triangle(0, 0));
        // Shifted 3 pixels down, into the wider lower part of the triangle.
        Glyph(dc, x, y + 3, "!", RGB(0, 0, 0), 19);
        return true;
    }
    case IDI_APPLICATION: {
        // A small window picture: a white body, a dark bar across its top 5 pixels and a black
        // frame.
        dc.FillSolidRect(RECT{x + 3, y + 5, x + 29, y + 27}, RGB(255, 255, 255));
        dc.FillSolidRect(RECT{x + 3, y + 5, x + 29, y + 10}, RGB(10, 36, 106));
        dc.FrameRect(RECT{x + 3, y + 5, x + 29, y + 27}, Brush(RGB(0, 0, 0)));
        return true;
    }
    default: return false;
    }
}

HICON IconForMessageBoxType(UINT type) {
    // Only the MB_ICON* bits count. Zero, or a value not listed, gives no icon.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return LoadIcon(IDI_HAND);
    case MB_ICONQUESTION: return LoadIcon(IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIcon(IDI_EXCLAMATION);
    case MB_ICONASTERISK: return LoadIcon(IDI_ASTERISK);
    default: return 0;
    }
}

bool MessageBeep(UINT type) {
    // The display interface has no bell to ring yet.
    if (TestHooks* hooks = GetTestHooks()) hooks->Beep(type);
    // Reports success for every type; the type reaches only the test hooks.
    return true;
}

}  // namespace plat
