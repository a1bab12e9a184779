/*
 * Builds the shared starting point for the measurement tests: it clears the test seam's recorders,
 * loads the tool pictures, fills the global unit store with model Scope and lens 10X at 70 pixels
 * per 1 um, resets the global measurement state and creates the tool window under a recording
 * owner. Because the unit store and the measurement state are globals, SetUp rebuilds both before
 * each test. The camera check reads the static s_connected, so a test can switch it at any point.
 * TearDown destroys the windows and releases the archive that SetUp loaded.
 */
#include "MeasureFixture.h"

#include <unistd.h>

#include <filesystem>

#include "files/DataStores.h"
#include "files/SkinArchive.h"
#include "platform/controls/ControlDefs.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"

bool MeasureTest::s_connected = true;

void ResetMeasureState() {
    CMeasureState& s = GetMeasureState();
    s.tool = TOOL_NONE;
    // Every drawing figure's points are cleared through the common base type, so no figure left
    // over from an earlier test carries into the next one.
    for (CAbstractObject* o : {static_cast<CAbstractObject*>(&s.scaleLine), static_cast<CAbstractObject*>(&s.line),
                               static_cast<CAbstractObject*>(&s.circle), static_cast<CAbstractObject*>(&s.angle)})
        o->ResetPointData();
    s.color = plat::RGB(0, 255, 0);
    s.scaleOverlay = false;
    s.resultOverlay = false;
    // Applies a unit of 1 pixel per 1 nm to the measurement state.
    s.ApplyUnit(1, 1, UNIT_NM);
}

void MeasureTest::SetUp() {
    plat::test::UseHeadlessDisplay(1024, 768);
    plat::test::ClearMessageBoxes();
    plat::test::ClearMessageBoxAnswers();
    plat::test::ClearBeeps();
    plat::test::ClearDialogs();
    plat::test::ClearDialogScripts();
    plat::test::ClearColorAnswers();
    // The tool pictures come from the tool archive beside the program.
    std::error_code ignored;
    // The error code is ignored because the link is already there after an earlier test.
    std::filesystem::create_symlink(ZX_RUNTIME_DIR "/Interface_tool.trn", "Interface_tool.trn", ignored);
    ASSERT_TRUE(LoadToolArchive());

    CUnitManager& units = GetUnitManager();
    // Empties the store before rebuilding it, so that models and lenses added by an earlier test
    // do not remain.
    units.ReleaseAll();
    units.AddModel("Scope");
    units.SetCurSelModel(0);
    // The last argument is the converter, 1 / 70 um per pixel, in line with 70 pixels being 1 um.
    units.AddUnit("10X", UNIT_UM, 70, 1, 1 / 70.0f);
    units.SetCurSelUnit(0);
    ResetMeasureState();
    s_connected = true;

    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Owner", plat::WS_POPUP | plat::WS_VISIBLE, 200, 20, 660, 500, 0, 0));
    // The lambda reads the static flag on each call, so tests can change the connection without
    // recreating the tool.
    m_tool.SetCameraCheck([] { return s_connected; });
    // The camera check is set before Create, so it is already in place when the window is created.
    ASSERT_TRUE(m_tool.Create(nullptr, m_owner.GetSafeHwnd()));
    plat::ShowWindow(Tool(), plat::SW_SHOW);
    // Lets pending messages run, so the window is set up before the test starts.
    plat::test::RunUntilIdle();
}

void MeasureTest::TearDown() {
    // The tool is destroyed before its owner, and the queue is then run so that the destruction
    // messages are handled before the archive is released.
    m_tool.DestroyWindow();
    m_owner.DestroyWindow();
    plat::test::RunUntilIdle();
    ReleaseToolArchive();
}

void MeasureTest::Clicks(std::initializer_list<plat::POINT> points) {
    for (plat::POINT p : points) m_tool.HandleClick(p.x, p.y);
}

std::vector<std::string> MeasureTest::Result() const {
    // Room for up to six result lines of 64 characters; only the first count lines that
    // ResultLines reports are returned.
    char lines[6][64];
    const int count = m_tool.ResultLines(lines);
    return std::vector<std::string>(lines, lines + count);
}
