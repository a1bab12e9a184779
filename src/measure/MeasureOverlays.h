// The measurement overlays drawn into the preview (640 x 480, target
// TARGET_PREVIEW) and into a stored picture (2048 x 1536, TARGET_STORED):
// the scale bar, the figure of the current tool, the result texts and the
// cursor marker. They read the process-wide measurement state; nothing here
// allocates once the fonts are made, so the frame handling may call them
// for every frame.
#pragma once

#include "platform/Types.h"

namespace plat {
class Dc;
class Font;
}  // namespace plat

// The icon-title font's description with the face "Arial" and this height.
plat::Font MakeTemplateFont(int height);
// The overlays' font: the icon-title font with the face "Arial" and this
// height, made once per height.
const plat::Font& OverlayFont(int height);

// The bracket from (20, 460) down to y 466, across the bar's length and up
// again, with "%.3f %s" (or "%.6f %s" below 0.001) above it, in the
// measurement colour. The text colour and transparent mode stay set.
void DrawScaleBar(int target, plat::Dc& dc);

// The scale bar's text: "%.3f %s" with the bar's value and unit name, or
// "%.6f %s" below 0.001.
void FormatScaleBarText(char (&text)[48]);

// The current tool's points and, when `complete`, its line, circle or arms,
// in the measurement colour.
void DrawGeometry(int target, plat::Dc& dc, bool complete);

// The current tool's result in "Arial" 52 at (x, y) of a stored picture, in
// the DC's text colour and background mode; nothing without a result.
void DrawResultText(plat::Dc& dc, int x, int y, int tool);

// The cursor marker: a circle of 19 pixels around (x, y) with four
// diagonal ticks, in RGB(0, 250, 0).
void DrawCursorMarker(plat::Dc& dc, int x, int y);

// The current tool's result in display units, for the tool window and the
// stored picture's texts.
struct MeasureResult {
    double length = 0;         // line length or circle radius
    double circumference = 0;
    double degrees = 0;
    double radians = 0;
};
MeasureResult CurrentResult();
