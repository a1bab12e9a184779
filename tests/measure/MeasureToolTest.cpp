/*
 * Checks the measuring logic of the tool window without dialogs: how ApplyUnit sizes and labels
 * the scale bar, how preview points map onto a stored picture, the line, circle and angle results
 * in calibrated units, click handling, the cursor readout and the tool, stamp and colour controls.
 * Most tests call the tool's methods directly, such as SetTool, HandleClick, ApplyUnit and
 * TrackCursor, and then read the results back. The control tests instead click the window's
 * controls through the test driver and check the latching, enabling and owner messages that
 * follow.
 */
#include <cstring>
#include <string>
#include <vector>

#include <algorithm>
#include <kelvara/UnitManager.h>

#include "MeasureFixture.h"
#include "platform/controls/Dialog.h"
#include "capture/AppMessages.h"
#include "measure/MeasureOverlays.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/ToolTip.h"
#include "platform/gfx/Dc.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"

using Pt = plat::POINT;

namespace {

std::string ScaleText() {
    char text[48];
    FormatScaleBarText(text);
    return text;
}

}  // namespace

TEST_F(MeasureTest, ApplyUnitRoundsTheScaleBar) {
    struct Case {
        float pixels, value;
        int type;
        const char* text;
        int length;
    };
    // Expected bars from these cases: 40 pixels per 1 um gives 80 pixels labelled 2 um, 20 per 1
    // um also gives 80 pixels labelled 4 um, and 70 or 75 per 1 um keep the bar at 1 um.
    const Case cases[] = {
        {40, 1, UNIT_UM, "2.000 um", 80},
        {20, 1, UNIT_UM, "4.000 um", 80},
        {70, 1, UNIT_UM, "1.000 um", 70},
        {75, 1, UNIT_UM, "1.000 um", 75},
        {1000, 0.001f, UNIT_MM, "0.070 um", 70},
        {200, 0.5f, UNIT_MM, "0.100 mm", 40},
        {100, 0.05f, UNIT_MM, "0.030 mm", 60},
        {100000, 0.001f, UNIT_AM, "0.000001 am", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_tool.ApplyUnit(c.pixels, c.value, c.type);
        EXPECT_EQ(ScaleText(), c.text);
        EXPECT_EQ(GetMeasureState().scaleBarLength, c.length);
    }
    // Nothing changes for a value or a pixel count that is not above 0.
    m_tool.ApplyUnit(40, 1, UNIT_UM);
    // Each of these three calls has a value or pixel count that is not above 0, so the bar from
    // the 40-pixel call stays as it was.
    m_tool.ApplyUnit(40, 0, UNIT_MM);
    m_tool.ApplyUnit(0, 1, UNIT_MM);
    m_tool.ApplyUnit(40, -2, UNIT_MM);
    EXPECT_EQ(ScaleText(), "2.000 um");
    EXPECT_EQ(GetMeasureState().scaleBarLength, 80);
}

TEST_F(MeasureTest, ApplyUnitClearsTheFigure) {
    m_tool.SetTool(TOOL_LINE);
    Clicks({{10, 10}, {50, 10}});
    ASSERT_TRUE(m_tool.IsResultComplete());
    // Changing the unit throws away the finished line, along with its click count and its step.
    m_tool.ApplyUnit(40, 1, UNIT_UM);
    EXPECT_FALSE(m_tool.IsResultComplete());
    EXPECT_EQ(m_tool.GetClickCount(), 0);
    EXPECT_EQ(GetMeasureState().line.GetCurStep(), 0);
}

TEST(MeasureMapping, PreviewPointsOnAStoredPicture) {
    struct Case {
        Pt in;
        bool mirrored;
        Pt out;
    };
    const Case cases[] = {
        {{0, 0}, true, {46, 0}},        {{640, 480}, true, {2046, 1536}}, {{0, 0}, false, {0, 0}},
        {{320, 240}, false, {1000, 768}}, {{101, 101}, false, {315, 323}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapPoint(TARGET_STORED, c.in, c.mirrored), c.out) << c.in.x << "," << c.in.y;
        // The preview target returns the point unchanged whether mirrored or not.
        EXPECT_EQ(MapPoint(TARGET_PREVIEW, c.in, c.mirrored), c.in);
    }
    EXPECT_EQ(MapLength(TARGET_STORED, 6), 19);
    EXPECT_EQ(MapLength(TARGET_STORED, 9), 28);
}

// Lens 70 px = 1 um unless a case says otherwise.
TEST_F(MeasureTest, ResultsInCalibratedUnits) {
    struct Case {
        int tool;
        std::vector<Pt> clicks;
        std::vector<std::string> result;
        float pixels = 70, value = 1;
        int type = UNIT_UM;
    };
    const std::vector<Case> cases = {
        {TOOL_LINE, {{100, 100}, {240, 100}}, {"Line Length :", "2.000000 um"}},
        {TOOL_LINE, {{0, 0}, {30, 40}}, {"Line Length :", "0.714286 um"}},
        {TOOL_LINE, {{5, 5}, {5, 5}}, {"Line Length :", "0.000000 um"}},
        {TOOL_LINE, {{100, 100}, {300, 100}}, {"Line Length :", "0.500000 mm"}, 200, 0.5f, UNIT_MM},
        {TOOL_CIRCLE,
         {{0, 0}, {140, 0}, {70, 70}},
         {"Radius :", "1.000000 um", "Circumference :", "6.283185 um", "Measure of Area :", "3.141593 um^2"}},
        {TOOL_CIRCLE, {{0, 0}, {10, 10}, {20, 20}}, {}},
        {TOOL_CIRCLE, {{0, 0}, {10, 10}, {0, 0}}, {}},
        {TOOL_ANGLE, {{100, 100}, {200, 100}, {200, 0}}, {"Angle :", "90.00000 degrees", "(1.57080 radians)"}},
        {TOOL_ANGLE, {{300, 100}, {200, 100}, {300, 0}}, {"Angle :", "45.00000 degrees", "(0.78540 radians)"}},
        {TOOL_ANGLE, {{0, 0}, {100, 0}, {200, 0}}, {"Angle :", "180.00000 degrees", "(3.14159 radians)"}},
        {TOOL_ANGLE, {{200, 0}, {100, 0}, {100, 0}}, {"Angle :", "0.00000 degrees", "(0.00000 radians)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tool " << c.tool << " first click " << c.clicks[0].x << ","
                                          << c.clicks[0].y << " then " << c.clicks[1].x << "," << c.clicks[1].y);
        // Each case sets its own unit first, which also clears the figure left by the previous
        // case.
        m_tool.ApplyUnit(c.pixels, c.value, c.type);
        m_tool.SetTool(c.tool);
        for (Pt p : c.clicks) m_tool.HandleClick(p.x, p.y);
        EXPECT_EQ(Result(), c.result);
        // A circle through points on one line gives no result and starts over.
        if (c.result.empty()) {
            EXPECT_EQ(m_tool.GetClickCount(), 0);
        }
    }
}

TEST_F(MeasureTest, ClicksOutsideThePreviewAreIgnored) {
    m_tool.SetTool(TOOL_LINE);
    // The preview is 640 × 480, so x = 640, x = -1 and y = 480 all fall outside and are not
    // counted.
    Clicks({{640, 100}, {-1, 5}, {5, 480}});
    EXPECT_EQ(m_tool.GetClickCount(), 0);
    Clicks({{639, 479}});
    EXPECT_EQ(m_tool.GetClickCount(), 1);
    EXPECT_EQ(m_tool.GetLastClick(), (Pt{639, 479}));
    // Without a tool a click counts nothing.
    m_tool.SetTool(TOOL_NONE);
    Clicks({{10, 10}});
    EXPECT_EQ(m_tool.GetClickCount(), 0);
}

TEST_F(MeasureTest, ANewClickAfterAFinishedFigureStartsTheNextOne) {
    CMeasureState& s = GetMeasureState();
    m_tool.SetTool(TOOL_LINE);
    // The third click comes after the line is finished, so it starts a new line whose only point
    // is (30, 40).
    Clicks({{10, 10}, {80, 10}, {30, 40}});
    EXPECT_EQ(m_tool.GetClickCount(), 1);
    EXPECT_FALSE(m_tool.IsResultComplete());
    ASSERT_EQ(s.line.GetCurStep(), 1);
    EXPECT_EQ(s.line.GetPointData(0).x, 30);
    EXPECT_EQ(s.line.GetPointData(0).y, 40);

    m_tool.SetTool(TOOL_CIRCLE);
    Clicks({{0, 0}, {140, 0}, {70, 70}});
    EXPECT_TRUE(m_tool.IsResultComplete());
    Clicks({{300, 300}});
    EXPECT_EQ(m_tool.GetClickCount(), 1);
    EXPECT_FALSE(m_tool.IsResultComplete());
    EXPECT_EQ(s.circle.GetCurStep(), 1);
    EXPECT_TRUE(Result().empty());

    m_tool.SetTool(TOOL_ANGLE);
    // The angle is done after three clicks, and the fourth click (7, 8) starts a new angle.
    Clicks({{0, 0}, {100, 0}, {100, 100}, {7, 8}});
    EXPECT_EQ(s.angle.GetCurStep(), 1);
    EXPECT_EQ(s.angle.GetPointData(0).x, 7);
}

TEST_F(MeasureTest, TheCursorReadoutCountsUpFromTheBottomAndAveragesFiveFrames) {
    plat::Bitmap bitmap(640, 480);
    plat::Dc dc;
    dc.SelectObject(&bitmap);
    m_tool.SetTool(TOOL_LINE);
    const plat::COLORREF colors[] = {plat::RGB(10, 100, 200), plat::RGB(20, 100, 200), plat::RGB(30, 100, 200),
                                     plat::RGB(40, 100, 200), plat::RGB(50, 100, 201), plat::RGB(60, 110, 204)};
    m_tool.TrackCursor(100, 50, dc, colors[0]);
    char info[2][48];
    ASSERT_EQ(m_tool.InfoLines(info), 2);
    // Y is counted up from the bottom row: 480 − 1 − 50 = 429.
    EXPECT_STREQ(info[0], "(X, Y) = (100,429)");
    // The first sample is averaged with four empty slots.
    EXPECT_STREQ(info[1], "(r,g,b) = (002,020,040)");
    // The shown colour stays at its first value through these four samples.
    for (int i = 1; i < 5; ++i) m_tool.TrackCursor(100, 50, dc, colors[i]);
    m_tool.InfoLines(info);
    EXPECT_STREQ(info[1], "(r,g,b) = (002,020,040)");
    // This sixth sample refreshes the colour as the mean of the last five, so red is (20 + 30 + 40
    // + 50 + 60) / 5 = 40, green 510 / 5 = 102 and blue 1005 / 5 = 201; y = 479 reads as 0.
    m_tool.TrackCursor(7, 479, dc, colors[5]);
    m_tool.InfoLines(info);
    EXPECT_STREQ(info[0], "(X, Y) = (7,0)");
    EXPECT_STREQ(info[1], "(r,g,b) = (040,102,201)");
    // Off the picture nothing is taken.
    m_tool.TrackCursor(640, 20, dc, 0);
    m_tool.InfoLines(info);
    EXPECT_STREQ(info[0], "(X, Y) = (7,0)");
    // The marker: a circle through (x - 9, y) and a tick towards the corner.
    EXPECT_EQ(dc.GetPixel(100 - 9, 50), plat::RGB(0, 250, 0));
    EXPECT_EQ(dc.GetPixel(100 + 5, 50 + 5), plat::RGB(0, 250, 0));
    EXPECT_NE(dc.GetPixel(100, 50), plat::RGB(0, 250, 0));
}

TEST_F(MeasureTest, ToolButtonsLatchOnlyWithACamera) {
    s_connected = false;
    // Without a camera the click is handled, but the tool stays at none.
    ASSERT_TRUE(plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_CIRCLE));
    EXPECT_EQ(m_tool.GetTool(), TOOL_NONE);
    s_connected = true;
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_CIRCLE);
    EXPECT_EQ(m_tool.GetTool(), TOOL_CIRCLE);
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_ANGLE);
    EXPECT_EQ(m_tool.GetTool(), TOOL_ANGLE);
    auto* circle = dynamic_cast<CFlatButton*>(plat::Window::FromHandle(plat::GetDlgItem(Tool(), CMeasureToolWnd::ID_CIRCLE)));
    auto* angle = dynamic_cast<CFlatButton*>(plat::Window::FromHandle(plat::GetDlgItem(Tool(), CMeasureToolWnd::ID_ANGLE)));
    ASSERT_TRUE(circle && angle);
    // Picking the angle unlatches the circle button, so at most one tool button is latched at a
    // time.
    EXPECT_FALSE(circle->IsLatched());
    EXPECT_TRUE(angle->IsLatched());
    // Clicking the latched button again switches the tool off and unlatches the button.
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_ANGLE);
    EXPECT_EQ(m_tool.GetTool(), TOOL_NONE);
    EXPECT_FALSE(angle->IsLatched());
    // Each control's tip is the string numbered like it.
    plat::test::MoveMouse(plat::test::ControlCenter(Tool(), CMeasureToolWnd::ID_LENS));
    plat::test::RunFor(plat::TOOLTIP_DELAY_MS + 200);
    // The test expects the lens combo's tip to read "Diameter".
    EXPECT_EQ(plat::test::ShownToolTip(), "Diameter");
}

TEST_F(MeasureTest, TheScaleStampSwitchEnablesTheResultStampAndTellsTheOwner) {
    const plat::HWND result = plat::GetDlgItem(Tool(), CMeasureToolWnd::ID_RESULT_STAMP);
    // The result stamp stays disabled until the scale stamp is switched on.
    EXPECT_FALSE(plat::IsWindowEnabled(result));
    ASSERT_TRUE(plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_SCALE_STAMP));
    EXPECT_TRUE(GetMeasureState().scaleOverlay);
    EXPECT_TRUE(plat::IsWindowEnabled(result));
    EXPECT_EQ(plat::IsDlgButtonChecked(Tool(), CMeasureToolWnd::ID_SCALE_STAMP), plat::BST_CHECKED);
    // Exactly one overlay-change message reaches the owner for the single switch.
    EXPECT_EQ(std::count(m_owner.messages.begin(), m_owner.messages.end(), UM_OVERLAY_CHANGED), 1);
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_RESULT_STAMP);
    EXPECT_TRUE(GetMeasureState().resultOverlay);
    // Ending measurement mode turns the scale stamp off; the result stamp keeps its value.
    m_tool.SetScaleOverlay(false);
    EXPECT_FALSE(plat::IsWindowEnabled(result));
    EXPECT_TRUE(GetMeasureState().resultOverlay);
    EXPECT_EQ(plat::IsDlgButtonChecked(Tool(), CMeasureToolWnd::ID_SCALE_STAMP), plat::BST_UNCHECKED);
}

TEST_F(MeasureTest, TheColourButtonChangesTheMeasurementColour) {
    plat::test::ClearColorDialogs();
    plat::test::QueueColorAnswer(plat::RGB(255, 0, 0));
    ASSERT_TRUE(plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_COLOR));
    EXPECT_EQ(GetMeasureState().color, plat::RGB(255, 0, 0));
    ASSERT_EQ(plat::test::ColorDialogs().size(), 1u);
    // The colour dialog opens with the current colour, green from ResetMeasureState.
    EXPECT_EQ(plat::test::ColorDialogs()[0].initial, plat::RGB(0, 255, 0));
    plat::test::RunUntilIdle();
    const Pt c = plat::test::ControlCenter(Tool(), CMeasureToolWnd::ID_COLOR);
    // The button face is repainted in the chosen red once the message queue has been run.
    EXPECT_EQ(plat::test::ScreenPixel(c.x, c.y), plat::RGB(255, 0, 0));
    // A cancelled colour dialog leaves the colour as it was.
    plat::test::QueueColorCancel();
    plat::test::ClickControl(Tool(), CMeasureToolWnd::ID_COLOR);
    EXPECT_EQ(GetMeasureState().color, plat::RGB(255, 0, 0));
}
