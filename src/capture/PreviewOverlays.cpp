/*
 * Draws the preview's focus corner marks and cross line as solid filled rectangles at fixed
 * coordinates on the 640 x 480 picture. The cross-line mode picks black or near-white, and any
 * other mode draws nothing.
 */
#include "capture/PreviewOverlays.h"

#include "capture/ViewOptions.h"
#include "platform/gfx/Dc.h"

namespace {

struct Bar {
    int x, y, width, height;
};

// Each corner is one 20 x 2 bar and one 2 x 20 bar. The lower and right bars start 18 pixels in
// (282 = 302 - 20, 398 = 400 - 2), so their ends meet the horizontal bars.
constexpr Bar FOCUS_MARKS[] = {
    {240, 180, 20, 2}, {240, 180, 2, 20}, {240, 300, 20, 2}, {240, 282, 2, 20},
    {380, 180, 20, 2}, {398, 180, 2, 20}, {380, 300, 20, 2}, {398, 282, 2, 20},
};
constexpr plat::COLORREF FOCUS_MARK_COLOR = plat::RGB(250, 250, 0);
constexpr plat::COLORREF CROSS_LINE_WHITE_COLOR = plat::RGB(250, 250, 250);

}  // namespace

void DrawFocusMarks(plat::Dc& dc) {
    for (const Bar& b : FOCUS_MARKS) dc.FillSolidRect(b.x, b.y, b.width, b.height, FOCUS_MARK_COLOR);
}

void DrawCrossLine(plat::Dc& dc, int mode) {
    if (mode != CROSS_LINE_BLACK && mode != CROSS_LINE_WHITE) return;
    const plat::COLORREF color = mode == CROSS_LINE_BLACK ? plat::RGB(0, 0, 0) : CROSS_LINE_WHITE_COLOR;
    // Rows 239-240 and columns 319-320 straddle the picture's centre at (320, 240).
    dc.FillSolidRect(0, 239, 640, 2, color);
    dc.FillSolidRect(319, 0, 2, 480, color);
}
