/*
 * Builds and runs the measurement tool window: it lays out its labels, lists, flat buttons and
 * check boxes, routes their commands and turns preview clicks into points for the current tool's
 * geometry object in the shared measurement state. m_clickCount and m_clicks count the clicks of
 * the figure under way; m_resultComplete decides whether result lines are painted and whether the
 * preview figure is drawn complete. Per frame, DrawPreviewOverlays draws the scale bar, samples
 * the colour under the cursor and redraws the readout through a kept DC, then draws the figure;
 * the result area is repainted only through invalidation when a figure completes or the tool or
 * unit changes.
 */
#include "measure/MeasureToolWnd.h"

#include <cstdio>
#include <initializer_list>

#include "capture/AppMessages.h"
#include "measure/MeasureOverlays.h"
#include "measure/MeasureState.h"
#include "platform/controls/ColorDialog.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/ToolTip.h"
#include "platform/gfx/Dc.h"
#include "platform/res/Language.h"
#include "platform/window/MessageLoop.h"

namespace {

constexpr plat::UINT IDS_MEASURE_TOOLS = 61242;
constexpr int WINDOW_X = 20;
constexpr int WINDOW_Y = 20;
constexpr int WINDOW_WIDTH = 144;
constexpr int WINDOW_HEIGHT = 486;
constexpr plat::COLORREF BACKGROUND = plat::RGB(223, 230, 242);
// Must equal the size of m_samples, as both the ring index and the divisor use it.
constexpr int SAMPLES = 5;
constexpr double WINDOW_PI = 3.1415926;

struct Label {
    plat::UINT id;
    plat::RECT rect;
};
// Each label's string number is also its control id, and m_labels has one slot per entry.
constexpr Label LABELS[] = {
    {179, {12, 8, 120, 26}}, {180, {12, 92, 120, 110}}, {181, {12, 178, 120, 194}}, {182, {12, 240, 80, 256}}};

constexpr plat::RECT GROUP_FRAMES[] = {{6, 4, 132, 82}, {6, 88, 132, 168}, {6, 174, 132, 326}, {6, 330, 132, 450}};

// The information area inside its group frame's etched edge.
constexpr plat::RECT INFO_INSIDE{8, 292, 130, 323};
// Text positions in the information and result areas.
constexpr plat::POINT INFO_AT[2] = {{10, 294}, {10, 308}};
// Heading and value lines in pairs, values indented; the circle uses all three pairs.
constexpr plat::POINT RESULT_AT[6] = {{10, 358}, {30, 372}, {10, 388}, {30, 402}, {10, 418}, {30, 432}};
// The angle uses three lines: heading, degrees, radians.
constexpr plat::POINT ANGLE_AT[3] = {{10, 358}, {26, 372}, {28, 386}};

// The window's texts were laid out for a narrow 8-point face; they wrap in
// a wider one.
constexpr int WINDOW_FONT_HEIGHT = -11;

}  // namespace

bool CMeasureToolWnd::Create(const char* className, plat::HWND owner) {
    // Brush and font are made before the window exists, since OnCreate and the colour handlers use
    // them.
    m_background = plat::Brush(BACKGROUND);
    m_font = MakeTemplateFont(WINDOW_FONT_HEIGHT);
    // Without WS_VISIBLE the pop-up starts hidden.
    return CreateEx(plat::WS_EX_DLGMODALFRAME, className, plat::res::LoadString(IDS_MEASURE_TOOLS).data(),
                    plat::WS_POPUP | plat::WS_CAPTION, WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT, owner, 0);
}

bool CMeasureToolWnd::OnCreate(const plat::CREATESTRUCT& cs) {
    if (!Window::OnCreate(cs)) return false;
    const plat::HWND self = GetSafeHwnd();
    const auto text = [](plat::UINT id) { return plat::res::LoadString(id).data(); };
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i].Create(plat::WS_CHILD | plat::WS_VISIBLE | plat::SS_LEFT, LABELS[i].rect, self, LABELS[i].id,
                           text(LABELS[i].id));
    const plat::DWORD combo = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP | plat::WS_VSCROLL |
                              plat::CBS_DROPDOWNLIST | plat::CBS_HASSTRINGS;
    // Each combo box rectangle includes the height of its dropped list.
    m_models.Create(combo, {12, 26, 120, 122}, self, ID_MODEL);
    m_lenses.Create(combo, {12, 110, 80, 206}, self, ID_LENS);

    constexpr int ETCHED = CFlatButton::EDGE_STYLE_ETCHED;
    constexpr int LATCH = CFlatButton::EDGE_STYLE_LATCH;
    m_addModel.Create(text(ID_ADD_MODEL), {12, 54, 62, 76}, self, ID_ADD_MODEL, ETCHED, BACKGROUND);
    m_delModel.Create(text(ID_DEL_MODEL), {68, 54, 118, 76}, self, ID_DEL_MODEL, ETCHED, BACKGROUND);
    m_define.Create(text(ID_DEFINE), {84, 111, 124, 132}, self, ID_DEFINE, LATCH, BACKGROUND);
    m_addLens.Create(text(ID_ADD_LENS), {14, 138, 64, 160}, self, ID_ADD_LENS, ETCHED, BACKGROUND);
    m_delLens.Create(text(ID_DEL_LENS), {70, 138, 120, 160}, self, ID_DEL_LENS, ETCHED, BACKGROUND);
    m_lineTool.Create(text(ID_LINE), {10, 194, 47, 218}, self, ID_LINE, LATCH, BACKGROUND);
    m_lineTool.SetPicture("Interface\\MeasureTool_Line.png");
    m_circleTool.Create(text(ID_CIRCLE), {50, 194, 87, 218}, self, ID_CIRCLE, LATCH, BACKGROUND);
    m_circleTool.SetPicture("Interface\\MeasureTool_Circle.png");
    m_angleTool.Create(text(ID_ANGLE), {90, 194, 127, 218}, self, ID_ANGLE, LATCH, BACKGROUND);
    m_angleTool.SetPicture("Interface\\MeasureTool_Angle.png");
    // The colour button has no text; its face is the measurement colour, which OnChooseColor
    // updates.
    m_colorButton.Create("", {90, 234, 127, 258}, self, ID_COLOR, ETCHED, GetMeasureState().color);

    const plat::DWORD check = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP | plat::BS_AUTOCHECKBOX;
    m_scaleStamp.Create(check, {12, 262, 122, 286}, self, ID_SCALE_STAMP, text(ID_SCALE_STAMP));
    m_resultStamp.Create(check, {12, 334, 122, 358}, self, ID_RESULT_STAMP, text(ID_RESULT_STAMP));
    // The result stamp stays disabled until SetScaleOverlay turns the scale stamp on.
    plat::EnableWindow(m_resultStamp.GetSafeHwnd(), false);
    for (plat::Control* control : std::initializer_list<plat::Control*>{
             &m_labels[0], &m_labels[1], &m_labels[2], &m_labels[3], &m_models, &m_lenses, &m_addModel, &m_delModel,
             &m_define, &m_addLens, &m_delLens, &m_scaleStamp, &m_resultStamp})
        control->SetFont(m_font, false);

    // Both lists are filled before the current lens's calibration is applied.
    FillModels();
    FillLenses();
    ApplyCurrentLens();
    plat::EnableToolTips(self);
    return true;
}

int CMeasureToolWnd::GetTool() const { return GetMeasureState().tool; }
bool CMeasureToolWnd::IsScaleOverlayOn() const { return GetMeasureState().scaleOverlay; }
void CMeasureToolWnd::SetMeasureMode(bool on) { GetMeasureState().measureMode = on; }
bool CMeasureToolWnd::IsMeasureMode() const { return GetMeasureState().measureMode; }

void CMeasureToolWnd::OnDestroy() {
    // The kept DC is released while the window handle still exists.
    m_infoDc.reset();
    SaveUnits();
    Window::OnDestroy();
}

bool CMeasureToolWnd::OnEraseBkgnd(plat::Dc& dc) {
    plat::RECT client;
    plat::GetClientRect(GetSafeHwnd(), &client);
    // Fills the whole client area, so every control and etched frame sits on BACKGROUND.
    dc.FillSolidRect(client, BACKGROUND);
    return true;
}

const plat::Brush* CMeasureToolWnd::OnCtlColor(plat::Dc& dc, plat::HWND control, plat::UINT message) {
    if (message != plat::WM_CTLCOLORSTATIC && message != plat::WM_CTLCOLORBTN)
        return Window::OnCtlColor(dc, control, message);
    // Labels and check boxes get the window's background colour and brush; the brush is a member
    // that lives as long as the window.
    dc.SetBkColor(BACKGROUND);
    return &m_background;
}

plat::LRESULT CMeasureToolWnd::OnNotify(int id, plat::NMHDR* header) {
    if (header && header->code == plat::TTN_NEEDTEXT) {
        auto* info = reinterpret_cast<plat::NMTTDISPINFO*>(header);
        // Each control id doubles as its tip's string number; an empty string leaves the tip text
        // untouched.
        std::string_view tip = plat::res::LoadString(plat::UINT(header->idFrom));
        if (!tip.empty()) info->lpszText = tip.data();
        return 1;
    }
    return Window::OnNotify(id, header);
}

int CMeasureToolWnd::InfoLines(char lines[2][48]) const {
    if (GetTool() == TOOL_NONE) return 0;
    // Y is counted from the bottom row: with 480 rows, cursor y 0 shows as 479.
    std::snprintf(lines[0], 48, "(X, Y) = (%d,%d)", m_cursor.x, MEASURE_PREVIEW_HEIGHT - 1 - m_cursor.y);
    std::snprintf(lines[1], 48, "(r,g,b) = (%03d,%03d,%03d)", plat::GetRValue(m_shownColor),
                  plat::GetGValue(m_shownColor), plat::GetBValue(m_shownColor));
    return 2;
}

int CMeasureToolWnd::ResultLines(char lines[6][64]) const {
    // Without a complete figure the result area stays empty.
    if (!m_resultComplete) return 0;
    const CMeasureState& s = GetMeasureState();
    const MeasureResult r = CurrentResult();
    switch (GetTool()) {
    case TOOL_LINE:
        std::snprintf(lines[0], 64, "Line Length :");
        std::snprintf(lines[1], 64, "%.6f %s", r.length, s.unitName);
        return 2;
    case TOOL_CIRCLE: {
        const float radius = float(r.length);
        // Area in single precision from the radius: radius 2 gives 12.566370.
        const float area = float(WINDOW_PI) * radius * radius;
        std::snprintf(lines[0], 64, "Radius :");
        std::snprintf(lines[1], 64, "%.6f %s", r.length, s.unitName);
        std::snprintf(lines[2], 64, "Circumference :");
        std::snprintf(lines[3], 64, "%.6f %s", r.circumference, s.unitName);
        std::snprintf(lines[4], 64, "Measure of Area :");
        std::snprintf(lines[5], 64, "%.6f %s%s", double(area), s.unitName, "^2");
        return 6;
    }
    case TOOL_ANGLE:
        std::snprintf(lines[0], 64, "Angle :");
        std::snprintf(lines[1], 64, "%.5f degrees", r.degrees);
        std::snprintf(lines[2], 64, "(%.5f radians)", r.radians);
        return 3;
    default: return 0;
    }
}

void CMeasureToolWnd::DrawInfo(plat::Dc& dc) {
    // Both the paint DC and the kept DC come through here, so font and colours are set on every
    // call.
    dc.SelectObject(m_font);
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextColor(plat::RGB(0, 0, 0));
    char info[2][48];
    const int infoCount = InfoLines(info);
    for (int i = 0; i < infoCount; ++i) dc.TextOut(INFO_AT[i].x, INFO_AT[i].y, info[i]);
}

void CMeasureToolWnd::OnPaint(plat::Dc& dc) {
    for (plat::RECT frame : GROUP_FRAMES) dc.DrawEdge(&frame, plat::EDGE_ETCHED, plat::BF_RECT);
    DrawInfo(dc);
    char result[6][64];
    const int resultCount = ResultLines(result);
    // Angle results use their own, tighter positions.
    const plat::POINT* at = GetTool() == TOOL_ANGLE ? ANGLE_AT : RESULT_AT;
    for (int i = 0; i < resultCount; ++i) dc.TextOut(at[i].x, at[i].y, result[i]);
}

// Every frame changes the readout: it is drawn at once through a kept DC,
// since invalidating would allocate on the frame's path.
void CMeasureToolWnd::RepaintInfo() {
    const plat::HWND self = GetSafeHwnd();
    if (!self || !plat::IsWindowVisible(self)) return;
    // The DC is fetched on first use and refreshed on later calls; a failed refresh skips this
    // frame's readout.
    if (!m_infoDc)
        m_infoDc = plat::GetDC(self);
    else if (!plat::RefreshDC(self, m_infoDc.get()))
        return;
    // If no DC could be had, nothing is drawn.
    if (!m_infoDc) return;
    // Only the area inside the etched edge is cleared, so the group frame stays intact.
    m_infoDc->FillSolidRect(INFO_INSIDE, BACKGROUND);
    DrawInfo(*m_infoDc);
}

// Invalidating with erase runs OnEraseBkgnd and then OnPaint, which builds ResultLines afresh.
void CMeasureToolWnd::RedrawResult() { plat::InvalidateRect(GetSafeHwnd(), &RESULT_AREA, true); }

CFlatButton* CMeasureToolWnd::ToolButton(int tool) {
    switch (tool) {
    case TOOL_SCALE: return &m_define;
    case TOOL_LINE: return &m_lineTool;
    case TOOL_CIRCLE: return &m_circleTool;
    case TOOL_ANGLE: return &m_angleTool;
    default: return nullptr;
    }
}

void CMeasureToolWnd::SetTool(int kind) {
    CMeasureState& s = GetMeasureState();
    // The old tool's button is unlatched before the tool changes, while ToolButton still maps to
    // it.
    if (CFlatButton* previous = ToolButton(s.tool)) previous->SetLatched(false);
    s.tool = kind;
    m_clickCount = 0;
    m_resultComplete = false;
    RedrawResult();
    if (CFlatButton* button = ToolButton(kind)) button->SetLatched(true);
    // This is the new tool's object, as tool was just set; TOOL_NONE has none.
    if (CAbstractObject* object = s.ToolObject()) object->ResetPointData();
}

void CMeasureToolWnd::RestartTool(CAbstractObject& object) {
    // The click being handled becomes the first point of a new figure.
    m_clickCount = 1;
    // A stale result must not stay on screen over the new figure's first point.
    m_resultComplete = false;
    object.ResetPointData();
}

void CMeasureToolWnd::AddClick(CAbstractObject& object, plat::POINT pt) {
    // m_clickCount must be 1 to 3 here: it is this click's number, so its slot is one less.
    m_clicks[size_t(m_clickCount - 1)] = pt;
    object.AddPointData(::POINT{pt.x, pt.y});
}

void CMeasureToolWnd::HandleClick(int x, int y) {
    // Clicks outside the preview are not counted at all.
    if (x < 0 || x >= MEASURE_PREVIEW_WIDTH || y < 0 || y >= MEASURE_PREVIEW_HEIGHT) return;
    CMeasureState& s = GetMeasureState();
    CAbstractObject* object = s.ToolObject();
    // previous is the count before this click; m_clickCount is already this click's number.
    const int previous = m_clickCount++;
    // With no tool the count falls back to 0 and the click is dropped.
    if (!object) {
        m_clickCount = 0;
        return;
    }
    const plat::POINT pt{x, y};
    switch (s.tool) {
    case TOOL_SCALE:
    case TOOL_LINE:
        // A third click starts over: count 3 becomes 1 and this click is the new first point.
        if (m_clickCount > 2) RestartTool(*object);
        if (m_clickCount == 1) {
            AddClick(*object, pt);
            m_resultComplete = false;
            return;
        }
        // A scale line needs two distinct points: a second click on the first leaves the count at
        // 1, waiting for another.
        if (s.tool == TOOL_SCALE && pt == m_clicks[0]) {
            m_clickCount = 1;
            return;
        }
        AddClick(*object, pt);
        if (s.tool == TOOL_LINE) {
            m_resultComplete = true;
            plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
        } else {
            // The finished scale line's length in preview pixels goes to DefineScale.
            DefineScale(s.scaleLine.GetLength());
        }
        return;
    case TOOL_CIRCLE:
    case TOOL_ANGLE:
        // Clicks 1 to 3 add points; a fourth after a complete figure (previous 3) restarts with
        // this click as the first.
        if (m_clickCount > 2 && previous != 2) RestartTool(*object);
        AddClick(*object, pt);
        // Two points are not yet a figure.
        if (m_clickCount < 3) return;
        // Only the circle is checked here; an angle is complete at three points.
        if (s.tool == TOOL_CIRCLE && !s.circle.IsValid()) {
            // Three points on one line: the user starts again.
            m_clickCount = 0;
            object->ResetPointData();
            return;
        }
        m_resultComplete = true;
        plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
        return;
    default: return;
    }
}

void CMeasureToolWnd::TrackCursor(int x, int y, plat::Dc& dc, plat::COLORREF color) {
    if (x < 0 || x >= MEASURE_PREVIEW_WIDTH || y < 0 || y >= MEASURE_PREVIEW_HEIGHT) return;
    m_cursor = plat::POINT{x, y};
    // m_samples is a ring of five: frame n writes slot n % 5.
    m_samples[m_sampleCount % SAMPLES] = color;
    // Every fifth frame averages the five latest samples; at frame 0 the other four slots are
    // still zero, so (200, 100, 50) shows as (40, 20, 10).
    if (m_sampleCount % SAMPLES == 0) {
        int r = 0, g = 0, b = 0;
        for (plat::COLORREF c : m_samples) {
            r += plat::GetRValue(c);
            g += plat::GetGValue(c);
            b += plat::GetBValue(c);
        }
        // Each sum is at most 5 * 255, so each average fits a byte.
        m_shownColor = plat::RGB(uint8_t(r / SAMPLES), uint8_t(g / SAMPLES), uint8_t(b / SAMPLES));
    }
    ++m_sampleCount;
    // The readout is redrawn each frame, though the colour changes only every fifth.
    RepaintInfo();
    DrawCursorMarker(dc, x, y);
}

void CMeasureToolWnd::DrawPreviewOverlays(plat::Dc& dc, plat::POINT cursor, const uint8_t* display) {
    DrawPreviewScale(dc);
    if (GetTool() != TOOL_NONE && display && cursor.x >= 0 && cursor.x < MEASURE_PREVIEW_WIDTH && cursor.y >= 0 &&
        cursor.y < MEASURE_PREVIEW_HEIGHT) {
        // The buffer is bottom-up BGR, 3 bytes a pixel: cursor (10, 0) reads row 479 at offset
        // (479 * 640 + 10) * 3 = 919710, and the bytes are reversed into RGB.
        const uint8_t* pixel = display + (size_t(MEASURE_PREVIEW_HEIGHT - 1 - cursor.y) * MEASURE_PREVIEW_WIDTH + size_t(cursor.x)) * 3;
        TrackCursor(cursor.x, cursor.y, dc, plat::RGB(pixel[2], pixel[1], pixel[0]));
    }
    DrawPreviewFigure(dc);
}

void CMeasureToolWnd::DrawPreviewScale(plat::Dc& dc) {
    // With the tool window hidden the preview gets no scale bar.
    if (plat::IsWindowVisible(GetSafeHwnd())) DrawScaleBar(TARGET_PREVIEW, dc);
}

void CMeasureToolWnd::DrawPreviewFigure(plat::Dc& dc) {
    // The figure is drawn complete only once m_resultComplete is set.
    if (plat::IsWindowVisible(GetSafeHwnd())) DrawGeometry(TARGET_PREVIEW, dc, m_resultComplete);
}

void CMeasureToolWnd::ApplyUnit(float pixels, float value, int type) {
    // A refused unit leaves clicks and result as they are.
    if (!GetMeasureState().ApplyUnit(pixels, value, type)) return;
    m_clickCount = 0;
    m_resultComplete = false;
    // May run before the window exists; then only the state changes.
    if (GetSafeHwnd()) RedrawResult();
}

void CMeasureToolWnd::SetScaleOverlay(bool on) {
    GetMeasureState().scaleOverlay = on;
    // The check box follows the state; the result stamp is enabled only while this is on, and
    // turning it off leaves resultOverlay as it was.
    m_scaleStamp.SetCheck(on ? plat::BST_CHECKED : plat::BST_UNCHECKED);
    plat::EnableWindow(m_resultStamp.GetSafeHwnd(), on);
}

void CMeasureToolWnd::SetResultOverlay(bool on) {
    GetMeasureState().resultOverlay = on;
    m_resultStamp.SetCheck(on ? plat::BST_CHECKED : plat::BST_UNCHECKED);
}

void CMeasureToolWnd::OnToolButton(int tool) {
    // Without a camera the tool buttons do nothing.
    if (!CameraConnected()) return;
    CFlatButton* button = ToolButton(tool);
    // Pressing the latched button again selects no tool.
    SetTool(button && !button->IsLatched() ? tool : TOOL_NONE);
}

void CMeasureToolWnd::OnChooseColor() {
    CMeasureState& s = GetMeasureState();
    plat::ColorDialog dialog(s.color, plat::CC_RGBINIT, GetSafeHwnd());
    // Cancel keeps the colour.
    if (dialog.DoModal() != plat::IDOK) return;
    s.color = dialog.GetColor();
    m_colorButton.SetFace(s.color);
}

void CMeasureToolWnd::OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) {
    switch (id) {
    case ID_LINE: OnToolButton(TOOL_LINE); return;
    case ID_CIRCLE: OnToolButton(TOOL_CIRCLE); return;
    case ID_ANGLE: OnToolButton(TOOL_ANGLE); return;
    case ID_COLOR: OnChooseColor(); return;
    case ID_SCALE_STAMP:
        // Toggled from the state rather than the auto check box, whose check SetScaleOverlay then
        // sets to match; the window GetParent returns is told the overlays changed.
        SetScaleOverlay(!GetMeasureState().scaleOverlay);
        plat::PostMessage(plat::GetParent(GetSafeHwnd()), UM_OVERLAY_CHANGED, 0, 0);
        return;
    case ID_RESULT_STAMP: SetResultOverlay(!GetMeasureState().resultOverlay); return;
    case ID_MODEL:
        // The lists react only to a changed selection.
        if (code == plat::CBN_SELCHANGE) OnSelectModel();
        return;
    case ID_LENS:
        if (code == plat::CBN_SELCHANGE) OnSelectLens();
        return;
    case ID_ADD_MODEL: OnAddModel(); return;
    case ID_DEL_MODEL: OnRemoveModel(); return;
    case ID_ADD_LENS: OnAddLens(); return;
    case ID_DEL_LENS: OnRemoveLens(); return;
    case ID_DEFINE: OnDefineScale(); return;
    default: Window::OnCommand(id, code, control); return;
    }
}
