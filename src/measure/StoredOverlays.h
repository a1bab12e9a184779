// What is drawn into a saved picture while it is post-processed: the date
// and time stamp, the scale bar and the measurement result.
#pragma once

#include <ctime>

namespace plat {
class Dc;
}

// The stamp flags' bits (the capture panel's "Picture with Date" and
// "Picture with Time").
constexpr int OVERLAY_DATE = 1;
constexpr int OVERLAY_TIME = 2;

// The time " %H:%M:%S " ending at x = 2028 and the date "%Y %m %d" 24
// pixels left of where the time starts (also when the time is not drawn),
// both at y = 20 in "Arial" 52, RGB(200, 250, 0), transparent. The DC's text
// colour, background mode and font are as they were afterwards.
void DrawDateTime(plat::Dc& dc, int flags);

// The overlays switched on, into a stored picture already drawn (turned)
// into `dc`: the date and time of `stampFlags`, the scale bar while the
// scale switch is on, and the current tool's figure and result while the
// result switch is on and there is a result. Never the cross line.
void DrawStoredOverlays(plat::Dc& dc, int stampFlags);

// The clock the stamps read; null puts the system's back. For tests that
// draw the same stamp twice.
void SetOverlayClock(std::time_t (*now)());
