// The marks drawn over the 640 x 480 preview picture: the focus corner marks
// around the focus rectangle and the cross line. The frame handling draws
// them over each frame, the main window over its off-line picture.
#pragma once

namespace plat {
class Dc;
}

// Eight yellow bars: four L-shaped corners around (240, 180)-(400, 302).
void DrawFocusMarks(plat::Dc& dc);
// A 2-pixel horizontal bar through row 239 and a vertical one through column
// 319, black (CROSS_LINE_BLACK) or near-white (CROSS_LINE_WHITE); nothing
// for any other mode.
void DrawCrossLine(plat::Dc& dc, int mode);
