/*
 * Draws the measurement overlays: the scale bar, the active tool's points and shape, the result
 * text and the cursor marker. Coordinates and lengths are kept in 640 x 480 preview pixels and
 * pass through MapPoint and MapLength for the target. They are mirrored left to right only on
 * stored pictures whose view is flipped. All state comes from GetMeasureState. Each drawing
 * function selects its own pen, brush or font and restores the previous one before returning, so
 * callers can draw several overlays into one device context.
 */
#include "measure/MeasureOverlays.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "capture/ViewOptions.h"
#include "measure/MeasureState.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Font.h"

namespace {

constexpr int SCALE_TEXT_HEIGHT_PREVIEW = 14;
constexpr int SCALE_TEXT_HEIGHT_STORED = 42;
constexpr int RESULT_TEXT_HEIGHT = 52;
constexpr int DATE_TIME_HEIGHT = 52;
constexpr plat::COLORREF CURSOR_COLOR = plat::RGB(0, 250, 0);
// The stored picture's circle radius: the horizontal factor.
constexpr int STORED_RADIUS_NUM = 2000;
// Beyond this a radius from nearly collinear points is no drawable circle.
constexpr double MAX_RADIUS = 1 << 26;
constexpr double AREA_PI = 3.14159265358979;


// The preview is never mirrored here; only stored pictures follow the view's mirror flag.
bool Mirrored(int target) { return target == TARGET_STORED && (GetViewOptions().flip & FLIP_MIRROR) != 0; }

plat::POINT Mapped(int target, const ::POINT& p) {
    return MapPoint(target, plat::POINT{p.x, p.y}, Mirrored(target));
}

// Four arms along the axes, from `from` to `to` pixels off the point.
void Cross(plat::Dc& dc, plat::POINT p, int from, int to) {
    // The gap of `from` pixels leaves the point itself visible.
    dc.MoveTo(p.x + from, p.y);
    dc.LineTo(p.x + to, p.y);
    dc.MoveTo(p.x - from, p.y);
    dc.LineTo(p.x - to, p.y);
    dc.MoveTo(p.x, p.y + from);
    dc.LineTo(p.x, p.y + to);
    dc.MoveTo(p.x, p.y - from);
    dc.LineTo(p.x, p.y - to);
}

// The right and bottom bounds get one extra pixel, so with exclusive right and bottom edges the
// circle is centred on c with radius r.
void Circle(plat::Dc& dc, plat::POINT c, int r) { dc.Ellipse(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1); }

// Draws `text` at (x, y) and returns its width.
int Text(plat::Dc& dc, int x, int y, const char* text) {
    dc.TextOut(x, y, text);
    return dc.GetTextExtent(text).cx;
}

}  // namespace

plat::Font MakeTemplateFont(int height) {
    // Starts from the icon-title font for its other fields, then forces the height, normal weight
    // and Arial; the name buffer is zeroed first so it stays terminated.
    plat::LOGFONT lf = plat::GetIconTitleLogFont();
    lf.lfHeight = height;
    lf.lfWeight = plat::FW_NORMAL;
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName - 1);
    return plat::Font(lf);
}

// The three fonts are made on the first call and kept; any height other than the two scale heights
// gets the 52-pixel stamp font.
const plat::Font& OverlayFont(int height) {
    static const plat::Font previewScale = MakeTemplateFont(SCALE_TEXT_HEIGHT_PREVIEW);
    static const plat::Font storedScale = MakeTemplateFont(SCALE_TEXT_HEIGHT_STORED);
    static const plat::Font stamp = MakeTemplateFont(RESULT_TEXT_HEIGHT);
    switch (height) {
    case SCALE_TEXT_HEIGHT_PREVIEW: return previewScale;
    case SCALE_TEXT_HEIGHT_STORED: return storedScale;
    default: return stamp;
    }
}
static_assert(DATE_TIME_HEIGHT == RESULT_TEXT_HEIGHT, "the date and the result share a font");

void FormatScaleBarText(char (&text)[48]) {
    const CMeasureState& s = GetMeasureState();
    // Values under 0.001 get six decimals so they do not print as 0.000: 0.0005 gives "0.000500"
    // and 2.5 gives "2.500".
    std::snprintf(text, sizeof text, s.scaleBarValue < 0.001f ? "%.6f %s" : "%.3f %s", double(s.scaleBarValue),
                  s.unitName);
}

void DrawScaleBar(int target, plat::Dc& dc) {
    CMeasureState& s = GetMeasureState();
    const bool stored = target == TARGET_STORED;
    // Stored pictures get a 3-pixel pen, against 2 on the preview.
    const plat::Pen oldPen = dc.SelectObject(plat::Pen(plat::PS_SOLID, stored ? 3 : 2, s.color));
    const bool mirrored = Mirrored(target);
    // A bracket open upward: down from y 460 to 466 at x 20, across scaleBarLength pixels, and
    // back up to 460.
    const plat::POINT bracket[4] = {
        MapPoint(target, {20, 460}, mirrored), MapPoint(target, {20, 466}, mirrored),
        MapPoint(target, {20 + s.scaleBarLength, 466}, mirrored),
        MapPoint(target, {20 + s.scaleBarLength, 460}, mirrored)};
    dc.Polyline(bracket, 4);
    dc.SelectObject(oldPen);

    char text[48];
    FormatScaleBarText(text);
    const plat::Font oldFont =
        dc.SelectObject(OverlayFont(stored ? SCALE_TEXT_HEIGHT_STORED : SCALE_TEXT_HEIGHT_PREVIEW));
    dc.SetTextColor(s.color);
    dc.SetBkMode(plat::TRANSPARENT);
    // On the preview the text is placed directly; on stored pictures its anchor is mapped like the
    // bar.
    const plat::POINT at = stored ? MapPoint(target, {25, 444}, mirrored) : plat::POINT{25, 442};
    dc.TextOut(at.x, at.y, text);
    dc.SelectObject(oldFont);
}

void DrawGeometry(int target, plat::Dc& dc, bool complete) {
    CMeasureState& s = GetMeasureState();
    CAbstractObject* object = s.ToolObject();
    if (!object) return;
    const plat::Pen oldPen = dc.SelectObject(plat::Pen(plat::PS_SOLID, 1, s.color));
    const plat::Brush oldBrush = dc.SelectObject(plat::Brush::Hollow());
    // Only the points already placed are drawn, capped at the object's point count.
    const int count = std::min(object->GetCurStep(), object->GetPointNumber());
    const bool twoPointTool = s.tool == TOOL_SCALE || s.tool == TOOL_LINE;

    for (int i = 0; i < count; ++i) {
        const plat::POINT p = Mapped(target, object->GetPointData(i));
        // While placing, each point gets a 13-pixel circle and a cross from 2 to 9 mapped pixels;
        // once the measurement is complete, only the two-point tools keep their crosses.
        if (!complete) {
            dc.Ellipse(p.x - 6, p.y - 6, p.x + 7, p.y + 7);
            Cross(dc, p, MapLength(target, 2), MapLength(target, 9));
        } else if (twoPointTool) {
            Cross(dc, p, 0, MapLength(target, 6));
        }
    }
    // With two of the angle's three points placed, its first arm is shown.
    if (s.tool == TOOL_ANGLE && count == 2) {
        const plat::POINT a = Mapped(target, object->GetPointData(0));
        const plat::POINT b = Mapped(target, object->GetPointData(1));
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    }
    if (complete) {
        if (twoPointTool && count == 2) {
            const plat::POINT a = Mapped(target, object->GetPointData(0));
            const plat::POINT b = Mapped(target, object->GetPointData(1));
            dc.MoveTo(a.x, a.y);
            dc.LineTo(b.x, b.y);
        } else if (s.tool == TOOL_CIRCLE && s.circle.IsValid()) {
            const plat::POINT c = Mapped(target, s.circle.GetCenter());
            // The radius is capped at MAX_RADIUS; on stored pictures it is then scaled by 2000 /
            // 640, so a radius of 64 becomes 200.
            int r = int(std::min(s.circle.GetRadius(), MAX_RADIUS));
            if (target == TARGET_STORED) r = r * STORED_RADIUS_NUM / MEASURE_PREVIEW_WIDTH;
            Circle(dc, c, r);
        } else if (s.tool == TOOL_ANGLE && count == 3) {
            const plat::POINT p0 = Mapped(target, object->GetPointData(0));
            const plat::POINT p1 = Mapped(target, object->GetPointData(1));
            const plat::POINT p2 = Mapped(target, object->GetPointData(2));
            // Each end gets a circle of radius 4 and a plus of half-length 5, and a polyline joins
            // the ends through the vertex p1.
            const int r = MapLength(target, 4);
            const int half = MapLength(target, 5);
            for (const plat::POINT& end : {p0, p2}) {
                Circle(dc, end, r);
                dc.MoveTo(end.x - half, end.y);
                dc.LineTo(end.x + half + 1, end.y);
                dc.MoveTo(end.x, end.y - half);
                dc.LineTo(end.x, end.y + half + 1);
            }
            const plat::POINT arms[3] = {p0, p1, p2};
            dc.Polyline(arms, 3);
        }
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// Tools without a result, and fields a tool does not set, keep MeasureResult's defaults; ToUnits
// converts lengths from pixels to the lens's unit.
MeasureResult CurrentResult() {
    CMeasureState& s = GetMeasureState();
    MeasureResult r;
    switch (s.tool) {
    case TOOL_SCALE: r.length = s.ToUnits(s.scaleLine.GetLength()); break;
    case TOOL_LINE: r.length = s.ToUnits(s.line.GetLength()); break;
    case TOOL_CIRCLE:
        r.length = s.ToUnits(s.circle.GetRadius());
        r.circumference = s.ToUnits(s.circle.GetCircumference());
        break;
    case TOOL_ANGLE:
        r.radians = s.angle.GetAngle();
        r.degrees = CAngleObject::Degree(r.radians);
        break;
    default: break;
    }
    return r;
}

void DrawResultText(plat::Dc& dc, int x, int y, int tool) {
    CMeasureState& s = GetMeasureState();
    // Draws nothing unless the result is valid and belongs to the tool asked for.
    if (!s.ResultValid() || tool != s.tool) return;
    const MeasureResult r = CurrentResult();
    const plat::Font oldFont = dc.SelectObject(OverlayFont(RESULT_TEXT_HEIGHT));
    char text[96];
    switch (tool) {
    case TOOL_LINE: {
        // Each label's width, returned by Text, sets where the next piece starts, with a fixed gap
        // after it.
        const int w = Text(dc, x, y, "Line Length :");
        std::snprintf(text, sizeof text, "%.6f %s", r.length, s.unitName);
        dc.TextOut(x + w + 8, y, text);
        break;
    }
    case TOOL_CIRCLE: {
        // The circle needs two rows: the radius and circumference 60 pixels above y, and the area
        // on y.
        const int top = y - 60;
        const int w1 = Text(dc, x, top, "Radius :");
        std::snprintf(text, sizeof text, "%.6f %s ;", r.length, s.unitName);
        const int w2 = Text(dc, x + w1 + 8, top, text);
        const int w3 = Text(dc, x + w1 + w2 + 44, top, "Circumference :");
        std::snprintf(text, sizeof text, "%.6f %s ;", r.circumference, s.unitName);
        dc.TextOut(x + w1 + w2 + w3 + 52, top, text);
        const int w4 = Text(dc, x, y, "Measure of Area :");
        // The area is pi r squared in the squared unit: a radius of 2 um gives 12.566371 um^2.
        std::snprintf(text, sizeof text, "%.6f %s%s", AREA_PI * r.length * r.length, s.unitName, "^2");
        dc.TextOut(x + w4 + 8, y, text);
        break;
    }
    case TOOL_ANGLE: {
        const int w1 = Text(dc, x, y, "Angle :");
        std::snprintf(text, sizeof text, "%.5f degrees", r.degrees);
        const int w2 = Text(dc, x + w1 + 16, y, text);
        std::snprintf(text, sizeof text, "(%.5f radians)", r.radians);
        dc.TextOut(x + w1 + w2 + 30, y, text);
        break;
    }
    default: break;
    }
    dc.SelectObject(oldFont);
}

// A green circle 19 pixels across with four diagonal ticks from 2 to 9 pixels out, leaving the
// centre clear.
void DrawCursorMarker(plat::Dc& dc, int x, int y) {
    const plat::Pen oldPen = dc.SelectObject(plat::Pen(plat::PS_SOLID, 1, CURSOR_COLOR));
    const plat::Brush oldBrush = dc.SelectObject(plat::Brush::Hollow());
    dc.Ellipse(x - 9, y - 9, x + 10, y + 10);
    for (const int sx : {-1, 1}) {
        for (const int sy : {-1, 1}) {
            dc.MoveTo(x + 2 * sx, y + 2 * sy);
            dc.LineTo(x + 9 * sx, y + 9 * sy);
        }
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
