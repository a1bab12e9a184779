/*
 * Draws the date and time stamp, the scale bar and the measurement result into a stored picture's
 * DC. DrawStoredOverlays draws the stamp only when one of its two bits is set, then the scale bar
 * and the tool's figure and result text according to the switches in the shared measure state.
 * DrawDateTime restores the DC's text colour, background mode and font before returning. Every
 * stamp reads the time through a replaceable function pointer, so a test can fix the clock.
 */
#include "measure/StoredOverlays.h"

#include <cstdio>

#include "measure/MeasureOverlays.h"
#include "measure/MeasureState.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Font.h"

namespace {

constexpr plat::COLORREF STAMP_COLOR = plat::RGB(200, 250, 0);
constexpr int STAMP_FONT_HEIGHT = 52;
constexpr int STAMP_RIGHT = 2028;
constexpr int STAMP_Y = 20;
constexpr int DATE_GAP = 24;
constexpr int RESULT_TEXT_X = 370;
constexpr int RESULT_TEXT_Y = 1456;

std::time_t SystemNow() { return std::time(nullptr); }

// The clock DrawDateTime calls; only SetOverlayClock replaces it.
std::time_t (*g_now)() = SystemNow;

}  // namespace

// Null puts SystemNow back, so g_now is never null when a stamp reads it.
void SetOverlayClock(std::time_t (*now)()) { g_now = now ? now : SystemNow; }

void DrawDateTime(plat::Dc& dc, int flags) {
    const plat::COLORREF oldColor = dc.SetTextColor(STAMP_COLOR);
    const int oldMode = dc.SetBkMode(plat::TRANSPARENT);
    const plat::Font oldFont = dc.SelectObject(OverlayFont(STAMP_FONT_HEIGHT));

    const std::time_t now = g_now();
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16] = "";
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    char timeText[24];
    std::snprintf(timeText, sizeof timeText, " %s ", clock);
    // The time's left edge, computed even when only the date is drawn, so the date keeps its
    // place: a time 200 wide gives c = 1828 and the date ends at 1804.
    const int c = STAMP_RIGHT - dc.GetTextExtent(timeText).cx;
    if (flags & OVERLAY_TIME) dc.TextOut(c, STAMP_Y, timeText);
    char dateText[24] = "";
    std::strftime(dateText, sizeof dateText, "%Y %m %d", &local);
    if (flags & OVERLAY_DATE) dc.TextOut(c - dc.GetTextExtent(dateText).cx - DATE_GAP, STAMP_Y, dateText);

    dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
}

void DrawStoredOverlays(plat::Dc& dc, int stampFlags) {
    // Only the two stamp bits are passed on, so other bits in stampFlags never reach DrawDateTime.
    if (stampFlags & (OVERLAY_DATE | OVERLAY_TIME)) DrawDateTime(dc, stampFlags & (OVERLAY_DATE | OVERLAY_TIME));
    CMeasureState& state = GetMeasureState();
    if (state.scaleOverlay) DrawScaleBar(TARGET_STORED, dc);
    if (state.resultOverlay && state.ResultValid()) {
        DrawGeometry(TARGET_STORED, dc, true);
        // The result keeps the bar's colour even when the bar is switched off.
        dc.SetTextColor(state.color);
        // Transparent, so the text does not paint a background over the picture.
        dc.SetBkMode(plat::TRANSPARENT);
        DrawResultText(dc, RESULT_TEXT_X, RESULT_TEXT_Y, state.tool);
    }
}
