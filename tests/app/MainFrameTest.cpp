// The main window driven through plat::test as a user would: the title
// buttons, the drag, the hot keys, full-screen mode, the off-line picture,
// the private messages, device changes and tool tips.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "AppFixture.h"
#include "camchip/emulator/VirtualCamera.h"
#include "capture/AppMessages.h"
#include "capture/ViewOptions.h"
#include "device/CameraConnection.h"
#include "files/StateFile.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/ToolTip.h"
#include "platform/test/Driver.h"
#include "platform/test/TestSeam.h"
#include "platform/window/DeviceBroadcast.h"
#include "platform/window/MessageLoop.h"
#include "support/FailingFileAccess.h"

namespace {

using plat::RGB;

// Colour of the preview area while no camera is connected.
constexpr plat::COLORREF OFF_LINE_GREY = RGB(210, 210, 210);
constexpr plat::COLORREF PREVIEW_DARK = RGB(0x0B, 0x0F, 0x14);  // the preview background's picture area

// SetUp already starts the application, so every test begins with the main window created and
// m_frame recording the seam calls.
class MainFrameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
        m_frame = m_app.Frame();
        ASSERT_NE(m_frame, nullptr);
    }

    // Preview coordinates are offset by (8, 47) inside the main window, so Preview(0, 0) reads
    // window pixel (8, 47) and Preview(639, 479) reads (647, 526), the corners of the 640 x 480
    // picture area.
    plat::COLORREF Preview(int x, int y) const { return plat::test::WindowPixel(MainWindow(), 8 + x, 47 + y); }
    void Redraw() {
        // The whole window is invalidated with erase, and RunUntilIdle lets the paint run before
        // pixels are read.
        plat::InvalidateRect(MainWindow(), nullptr, true);
        plat::test::RunUntilIdle();
    }
    bool Shown(plat::HWND hwnd) const { return plat::IsWindowVisible(hwnd); }
    // PostMessage only queues the message; RunUntilIdle delivers it so the handler has run when
    // Post returns.
    void Post(plat::UINT message, plat::WPARAM wParam = 0) {
        plat::PostMessage(MainWindow(), message, wParam, 0);
        plat::test::RunUntilIdle();
    }
    // The seven child controls that full-screen mode hides and restores; GetDlgItem gives 0 for a
    // missing one, which fails the visibility checks.
    std::vector<plat::HWND> Children() const {
        std::vector<plat::HWND> all;
        for (plat::UINT id : {CMainFrame::ID_CLOSE, CMainFrame::ID_MINIMIZE, CMainFrame::ID_INFO, CMainFrame::ID_SCALE,
                              CMainFrame::ID_VIEW_PANEL, CMainFrame::ID_ADJUST_PANEL, CMainFrame::ID_CAPTURE_PANEL})
            all.push_back(plat::GetDlgItem(MainWindow(), int(id)));
        return all;
    }

    TestFrame* m_frame = nullptr;
};

TEST_F(MainFrameTest, CreationLaysOutTheWindowAndItsChildren) {
    plat::RECT r;
    ASSERT_TRUE(plat::GetWindowRect(MainWindow(), &r));
    EXPECT_EQ(r.Width(), CMainFrame::WINDOW_WIDTH);
    EXPECT_EQ(r.Height(), CMainFrame::WINDOW_HEIGHT);
    EXPECT_EQ(plat::GetClassName(MainWindow()), MAIN_WINDOW_CLASS);
    EXPECT_EQ(plat::GetWindowStyle(MainWindow()) & (plat::WS_POPUP | plat::WS_DLGFRAME | plat::WS_CAPTION),
              plat::WS_POPUP | plat::WS_DLGFRAME);
    struct Child {
        plat::UINT id;
        plat::POINT at;
    };
    // Each child's top-left is given in client coordinates and compared after Screen converts it,
    // so the check holds wherever the main window was placed.
    for (const Child& c : {Child{152, {849, 0}}, Child{153, {818, 0}}, Child{154, {770, 0}}, Child{169, {730, 0}},
                           Child{139, {0, 532}}, Child{132, {655, 43}}, Child{112, {655, 419}}}) {
        SCOPED_TRACE(c.id);
        const plat::HWND h = plat::GetDlgItem(MainWindow(), int(c.id));
        ASSERT_NE(h, 0u);
        plat::RECT cr;
        plat::GetWindowRect(h, &cr);
        EXPECT_EQ(cr.left, Screen(c.at.x, c.at.y).x);
        EXPECT_EQ(cr.top, Screen(c.at.x, c.at.y).y);
        EXPECT_TRUE(Shown(h));
    }
    // The panels come in this order, the tool window and the about window hidden.
    EXPECT_EQ(plat::GetWindowText(m_frame->GetViewPanel().GetSafeHwnd()), "Panel 3");
    EXPECT_EQ(plat::GetWindowText(m_frame->GetAdjustPanel().GetSafeHwnd()), "Panel 1");
    EXPECT_EQ(plat::GetWindowText(m_frame->GetCapturePanel().GetSafeHwnd()), "Capture Panel");
    const plat::HWND tool = m_frame->GetMeasureToolWnd().GetSafeHwnd();
    EXPECT_FALSE(Shown(tool));
    EXPECT_EQ(plat::GetWindowText(tool), "Measure Tools");
    plat::RECT tr;
    plat::GetWindowRect(tool, &tr);
    // The tool window sits 10 pixels left of and 50 below the main window's top-left corner.
    EXPECT_EQ(tr.left, r.left - 10);
    EXPECT_EQ(tr.top, r.top + 50);
    EXPECT_FALSE(Shown(m_frame->GetAboutWindow().GetSafeHwnd()));
    // TestFrame's seams only record, so start-up is expected to register the device watch and then
    // try to connect once, in that order.
    EXPECT_EQ(m_frame->calls, (std::vector<std::string>{"RegisterDeviceWatch", "ConnectCamera"}));

    // The frame bitmap is described as 640 x 480, 24-bit, biSize 40, biXPelsPerMeter 2834 and
    // biSizeImage 0.
    const plat::BITMAPINFOHEADER& h = m_frame->GetFrameBitmapInfo()->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 640);
    EXPECT_EQ(h.biHeight, 480);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biXPelsPerMeter, 2834);
    EXPECT_EQ(h.biSizeImage, 0u);
}

TEST_F(MainFrameTest, CloseButtonWritesTheStateThroughTheClosePath) {
    // Removing the save first proves the close path writes a new file rather than leaving an old
    // one behind.
    Remove("Zephyrix.sav");
    GetStateBlock().exposure = 77;
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_CLOSE));
    EXPECT_FALSE(plat::IsWindow(MainWindow()));
    const std::vector<uint8_t> saved = ReadFile("Zephyrix.sav");
    ASSERT_EQ(saved.size(), STATE_FILE_SIZE);
    int32_t exposure;
    // The exposure is read back from its field offset in StateBlock, so the test follows the file
    // layout as StateBlock defines it.
    std::memcpy(&exposure, saved.data() + offsetof(StateBlock, exposure), 4);
    EXPECT_EQ(exposure, 77);
    EXPECT_EQ(m_frame->calls.back(), "UnregisterDeviceWatch");
    // Run returns 0 straight away because the window, and with it the message loop, is already
    // gone.
    EXPECT_EQ(m_app.Run(), 0);  // the loop ends with the window
}

TEST_F(MainFrameTest, CloseWhoseSaveFailsKeepsTheStateSavedBefore) {
    // The save file must already exist at full size before this test changes anything, so it can
    // be compared byte for byte after the failed write.
    const std::vector<uint8_t> before = ReadFile("Zephyrix.sav");
    ASSERT_EQ(before.size(), STATE_FILE_SIZE);
    GetStateBlock().exposure = 99;
    {
        // Within this scope every write fails with ENOSPC; leaving the scope ends the failure, and
        // Failed() confirms a write was really attempted.
        testing_support::FailingFileAccess disk;
        disk.FailKind("write", ENOSPC);
        ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_CLOSE));
        EXPECT_TRUE(disk.Failed());
    }
    EXPECT_FALSE(plat::IsWindow(MainWindow()));
    EXPECT_EQ(ReadFile("Zephyrix.sav"), before);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(Home()))
        if (e.path().filename().string().find("Zephyrix.sav") != std::string::npos) left.push_back(e.path());
    EXPECT_EQ(left.size(), 1u);  // no temporary file stays behind
}

TEST_F(MainFrameTest, MinimizeButtonMinimizes) {
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_MINIMIZE));
    EXPECT_TRUE(plat::IsIconic(MainWindow()));
}

TEST_F(MainFrameTest, TitlePictureDragsTheWindow) {
    plat::RECT before, after;
    plat::GetWindowRect(MainWindow(), &before);
    // (400, 20) in client coordinates lies on the title picture; dragging it by (-100, +50) must
    // move the window by the same amount.
    const plat::POINT grip = Screen(400, 20);
    plat::test::Drag(grip, plat::POINT{grip.x - 100, grip.y + 50});
    plat::GetWindowRect(MainWindow(), &after);
    EXPECT_EQ(after.left, before.left - 100);
    EXPECT_EQ(after.top, before.top + 50);

    // Below the title picture nothing moves.
    const plat::POINT preview = Screen(300, 300);
    plat::test::Drag(preview, plat::POINT{preview.x + 40, preview.y + 40});
    plat::RECT still;
    plat::GetWindowRect(MainWindow(), &still);
    EXPECT_EQ(still, after);
}

TEST_F(MainFrameTest, F2ShowsTheVersionBox) {
    plat::test::PressKey(plat::VK_F2);
    const std::vector<plat::test::MessageBoxRecord> boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Zephyrix Ver 3.0.0.1\nBuild at Mar  6 2009");
    EXPECT_EQ(boxes[0].icon, plat::MB_ICONINFORMATION);
    EXPECT_EQ(boxes[0].buttons, plat::MB_OK);
}

TEST_F(MainFrameTest, FullScreenHidesTheChildrenAndLeavesByEscOrRightButton) {
    const plat::HWND tool = m_frame->GetMeasureToolWnd().GetSafeHwnd();
    // The Scale button plus a line tool make the tool window visible, so full-screen mode has
    // something to hide and later restore.
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_SCALE));
    m_frame->GetMeasureToolWnd().SetTool(CMeasureToolWnd::TOOL_LINE);
    ASSERT_TRUE(Shown(tool));
    plat::RECT normal;
    plat::GetWindowRect(MainWindow(), &normal);

    // Outside full-screen mode Esc is no hot key: it is an ordinary key.
    plat::SetFocus(MainWindow());
    m_frame->calls.clear();
    plat::test::PressKey(plat::VK_ESCAPE);
    EXPECT_FALSE(m_frame->IsFullScreen());
    // 27 is the virtual-key code of Esc, recorded by TestFrame::OnKeyDown only when the key
    // reaches the window.
    EXPECT_EQ(m_frame->Count("KeyDown 27"), 1);

    // Both ways of leaving are run from the same start: pass 0 leaves with Esc, pass 1 with a
    // right click.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Esc" : "right button");
        m_frame->EnterFullScreen();
        plat::test::RunUntilIdle();
        ASSERT_TRUE(m_frame->IsFullScreen());
        EXPECT_TRUE(plat::IsZoomed(MainWindow()));
        plat::RECT client;
        plat::GetClientRect(MainWindow(), &client);
        EXPECT_EQ(client.Width(), plat::GetSystemMetrics(plat::SM_CXSCREEN));
        EXPECT_EQ(client.Height(), plat::GetSystemMetrics(plat::SM_CYSCREEN));
        for (plat::HWND child : Children()) EXPECT_FALSE(Shown(child));
        EXPECT_FALSE(Shown(tool));
        // Full-screen mode also resets the measuring tool to none, while the window still restores
        // itself afterwards, as the check after leaving shows.
        EXPECT_EQ(m_frame->GetMeasureToolWnd().GetTool(), CMeasureToolWnd::TOOL_NONE);
        // Off-line, the whole window is the grey picture.
        EXPECT_EQ(plat::test::WindowPixel(MainWindow(), client.right - 5, client.bottom - 5), OFF_LINE_GREY);

        if (way == 0) {
            m_frame->calls.clear();
            plat::test::PressKey(plat::VK_ESCAPE);
            EXPECT_EQ(m_frame->Count("KeyDown 27"), 0);  // the hot key took it
        } else {
            // Screen(500, 500) converts a client point, which in full-screen mode covers the whole
            // screen.
            plat::test::Click(Screen(500, 500), plat::input::RIGHT);
        }
        EXPECT_FALSE(m_frame->IsFullScreen());
        EXPECT_FALSE(plat::IsZoomed(MainWindow()));
        plat::RECT back;
        plat::GetWindowRect(MainWindow(), &back);
        EXPECT_EQ(back, normal);
        for (plat::HWND child : Children()) EXPECT_TRUE(Shown(child));
        EXPECT_TRUE(Shown(tool));  // the tool window was meant to be shown
    }
    // Esc is free again.
    plat::SetFocus(MainWindow());
    m_frame->calls.clear();
    plat::test::PressKey(plat::VK_ESCAPE);
    EXPECT_FALSE(m_frame->IsFullScreen());
    EXPECT_EQ(m_frame->Count("KeyDown 27"), 1);
}

// Off-line, the preview is grey at the corners and centre, with the "Camera off-line" text giving
// more than 30 black pixels in a box from (5, 5) to (119, 19).
TEST_F(MainFrameTest, OffLinePreviewIsGreyWithTheMarksTheViewAsksFor) {
    EXPECT_EQ(Preview(320, 400), OFF_LINE_GREY);
    EXPECT_EQ(Preview(0, 0), OFF_LINE_GREY);
    EXPECT_EQ(Preview(639, 479), OFF_LINE_GREY);
    // "Camera off-line" in black from (5, 5).
    int dark = 0;
    for (int y = 5; y < 20; ++y)
        for (int x = 5; x < 120; ++x) dark += Preview(x, y) == RGB(0, 0, 0);
    EXPECT_GT(dark, 30);
    EXPECT_EQ(Preview(240, 180), OFF_LINE_GREY);  // no focus marks
    EXPECT_EQ(Preview(100, 239), OFF_LINE_GREY);  // no cross line

    // Both settings are globals the paint code reads, so Redraw is enough to show their effect.
    GetViewOptions().focusOn = true;
    GetStateBlock().crossLine = 2;
    Redraw();
    for (plat::POINT p : {plat::POINT{240, 180}, plat::POINT{259, 181}, plat::POINT{241, 301}, plat::POINT{399, 299},
                          plat::POINT{398, 180}})
        EXPECT_EQ(Preview(p.x, p.y), RGB(250, 250, 0)) << p.x << "," << p.y;
    EXPECT_EQ(Preview(100, 239), RGB(250, 250, 250));
    EXPECT_EQ(Preview(100, 240), RGB(250, 250, 250));
    EXPECT_EQ(Preview(320, 20), RGB(250, 250, 250));
    EXPECT_EQ(Preview(100, 241), OFF_LINE_GREY);

    GetStateBlock().crossLine = 1;
    Redraw();
    EXPECT_EQ(Preview(100, 239), RGB(0, 0, 0));
    EXPECT_EQ(Preview(319, 100), RGB(0, 0, 0));

    // A connected camera's frames cover the preview: nothing is drawn there.
    CameraConnectedFlag() = true;
    Redraw();
    EXPECT_EQ(Preview(320, 400), PREVIEW_DARK);
}

TEST_F(MainFrameTest, PrivateMessagesReachTheirHandlers) {
    struct Case {
        plat::UINT message;
        const char* call;
    };
    // Each private message must call its own handler exactly once and nothing else.
    for (const Case& c : {Case{UM_GRAPH_EVENT, "OnGraphEvent"}, Case{UM_FRAME_READY, "OnFrameReady"},
                          Case{UM_AVI_START, "StartRecording"}, Case{UM_AVI_STOP, "StopRecording"}}) {
        m_frame->calls.clear();
        Post(c.message);
        EXPECT_EQ(m_frame->calls, std::vector<std::string>{c.call}) << c.message;
    }

    // Arrival connects only a camera that is not connected.
    m_frame->calls.clear();
    // TestFrame's ConnectCamera only records, so the flag stays false until the test sets it; the
    // first arrival connects, the second, with the flag true, does not, for a count of 1.
    Post(UM_DEVICE_ARRIVAL);
    CameraConnectedFlag() = true;
    Post(UM_DEVICE_ARRIVAL);
    EXPECT_EQ(m_frame->Count("ConnectCamera"), 1);

    // Removal asks the chip library: a camera that still answers stays.
    Post(UM_DEVICE_REMOVAL);
    EXPECT_TRUE(CameraConnectedFlag().load());
    camchip::emu::VirtualCamera::Instance().Unplug();
    Post(UM_DEVICE_REMOVAL);
    EXPECT_FALSE(CameraConnectedFlag().load());
}

TEST_F(MainFrameTest, RecordingFailureShowsItsMessage) {
    struct Case {
        plat::WPARAM code;
        std::vector<std::string> shown;
    };
    // Code 1 and code 3 each show one error box with their own text; 0 and 2 show none.
    const Case cases[] = {{1, {"!Insufficient disk space."}},
                          {3, {"!Error occur when recording AVI file."}},
                          {0, {}},
                          {2, {}}};
    for (const Case& c : cases) {
        Post(UM_AVI_FAILED, c.code);
        EXPECT_EQ(TakeMessages(), c.shown) << c.code;
    }
}

TEST_F(MainFrameTest, PanelsEnableFollowsTheCapturePanel) {
    const plat::HWND adjust = m_frame->GetAdjustPanel().GetSafeHwnd();
    const plat::HWND view = m_frame->GetViewPanel().GetSafeHwnd();
    const plat::HWND capture = m_frame->GetCapturePanel().GetSafeHwnd();
    // Disabling affects the adjust and view panels only; the capture panel stays enabled so it can
    // enable them again.
    Post(UM_PANELS_ENABLE, PANELS_DISABLE);
    EXPECT_FALSE(plat::IsWindowEnabled(adjust));
    EXPECT_FALSE(plat::IsWindowEnabled(view));
    EXPECT_TRUE(plat::IsWindowEnabled(capture));
    Post(UM_PANELS_ENABLE, 3);  // anything else changes nothing
    EXPECT_FALSE(plat::IsWindowEnabled(adjust));
    Post(UM_PANELS_ENABLE, PANELS_ENABLE);
    EXPECT_TRUE(plat::IsWindowEnabled(adjust));
    EXPECT_TRUE(plat::IsWindowEnabled(view));
    // A wParam of 0 leaves the view panel enabled.
    Post(UM_PANELS_ENABLE, 0);
    EXPECT_TRUE(plat::IsWindowEnabled(view));
}

TEST_F(MainFrameTest, OverlayChangeLocksTheFormatWhileAStampIsOn) {
    CViewPanel& view = m_frame->GetViewPanel();
    CCapturePanel& capture = m_frame->GetCapturePanel();
    CMeasureToolWnd& tool = m_frame->GetMeasureToolWnd();
    struct Case {
        int stamps;
        bool scale;
        bool locked;
    };
    // Any stamp or the scale overlay locks the format; the last case shows the lock is lifted
    // again once both are off.
    const Case cases[] = {{0, false, false}, {STAMP_DATE, false, true}, {STAMP_TIME, false, true},
                          {0, true, true},   {STAMP_DATE | STAMP_TIME, true, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stamps) + (c.scale ? " with scale" : ""));
        // Resolution 8 and quality 2 are set before each case, so a case that locks is seen to
        // reset them to 5 and 0, and one that does not leaves them at 8 and 2.
        GetStateBlock().resolution = 8;
        GetStateBlock().quality = 2;
        StampFlags() = c.stamps;
        tool.SetScaleOverlay(c.scale);
        Post(UM_OVERLAY_CHANGED);
        EXPECT_EQ(view.IsFormatLocked(), c.locked);
        EXPECT_EQ(capture.IsRawCaptureEnabled(), !c.locked);
        // Locking resets the format to what stamped pictures need.
        EXPECT_EQ(GetStateBlock().resolution, c.locked ? 5 : 8);
        EXPECT_EQ(GetStateBlock().quality, c.locked ? 0 : 2);
    }
}

TEST_F(MainFrameTest, ScaleButtonTogglesMeasurementMode) {
    CAdjustPanel& adjust = m_frame->GetAdjustPanel();
    CMeasureToolWnd& tool = m_frame->GetMeasureToolWnd();
    // A zoom away from 100 shows that entering measurement mode forces zoom 100 with slider
    // position 10 and disables the zoom.
    adjust.SetZoom(250);
    adjust.SetZoomSliderPos(25);

    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_SCALE));
    EXPECT_TRUE(m_frame->IsToolWindowShown());
    EXPECT_TRUE(Shown(tool.GetSafeHwnd()));
    EXPECT_EQ(adjust.GetZoom(), 100);
    EXPECT_EQ(adjust.GetZoomSliderPos(), 10);
    EXPECT_FALSE(adjust.IsZoomEnabled());

    tool.SetTool(CMeasureToolWnd::TOOL_CIRCLE);
    tool.SetScaleOverlay(true);
    Post(UM_OVERLAY_CHANGED);
    ASSERT_TRUE(m_frame->GetViewPanel().IsFormatLocked());
    // Leaving measurement mode clears the tool and the scale overlay and unlocks the format, since
    // no stamp is set.
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_SCALE));
    EXPECT_FALSE(m_frame->IsToolWindowShown());
    EXPECT_FALSE(Shown(tool.GetSafeHwnd()));
    EXPECT_EQ(tool.GetTool(), CMeasureToolWnd::TOOL_NONE);
    EXPECT_FALSE(tool.IsScaleOverlayOn());
    EXPECT_FALSE(m_frame->GetViewPanel().IsFormatLocked());
    EXPECT_TRUE(adjust.IsZoomEnabled());
    EXPECT_EQ(adjust.GetZoom(), 100);  // the zoom before is not restored

    // A date stamp keeps the format locked when measuring ends.
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_SCALE));
    StampFlags() = STAMP_DATE;
    Post(UM_OVERLAY_CHANGED);
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_SCALE));
    EXPECT_TRUE(m_frame->GetViewPanel().IsFormatLocked());
}

// A preview click reaches the tool only with a tool chosen, a camera connected and full-screen
// mode off; each case changes exactly one of these.
TEST_F(MainFrameTest, PreviewClicksGoToTheToolOnlyWhenTheyCanMeasure) {
    CMeasureToolWnd& tool = m_frame->GetMeasureToolWnd();
    ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_SCALE));
    plat::SetForegroundWindow(MainWindow());
    struct Case {
        const char* what;
        int toolKind;
        bool connected;
        bool fullScreen;
        int clicks;
    };
    const Case cases[] = {{"measuring", CMeasureToolWnd::TOOL_LINE, true, false, 1},
                          {"no tool", CMeasureToolWnd::TOOL_NONE, true, false, 0},
                          {"off-line", CMeasureToolWnd::TOOL_LINE, false, false, 0},
                          {"full screen", CMeasureToolWnd::TOOL_LINE, true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fullScreen) {
            m_frame->EnterFullScreen();
            plat::test::RunUntilIdle();
        }
        tool.SetTool(c.toolKind);
        CameraConnectedFlag() = c.connected;
        // Right of the tool window, which covers the preview's left edge.
        const plat::POINT at = c.fullScreen ? plat::POINT{300, 300} : Screen(8 + 300, 47 + 60);
        plat::test::MoveMouse(at);
        plat::test::MouseDown(at);
        plat::test::MouseUp(at);
        EXPECT_EQ(tool.GetClickCount(), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(tool.GetLastClick(), (plat::POINT{300, 60}));
        }
    }
    // Restores normal mode because the last case left the window in full-screen mode.
    m_frame->LeaveFullScreen();
}

TEST_F(MainFrameTest, InfoButtonTogglesTheAboutWindowWithA250msGuard) {
    // A static lets the capture-less lambda read the value the test changes; TearDown resets the
    // tick source afterwards.
    static plat::DWORD now = 0;
    CMainFrame::SetTickSource([] { return now; });
    // The guard counts from the window's creation too.
    Exit(m_app);
    now = 1000;
    ASSERT_TRUE(Start());
    TestFrame* frame = m_app.Frame();
    const plat::HWND about = frame->GetAboutWindow().GetSafeHwnd();
    ASSERT_NE(about, 0u);
    struct Step {
        plat::DWORD at;
        bool shown;
    };
    // Shown at once; hidden only 250 ms or more after the click before.
    const Step steps[] = {{1100, true}, {1200, true}, {1449, true}, {1699, false}, {1700, true}, {1960, false}};
    for (const Step& s : steps) {
        now = s.at;
        ASSERT_TRUE(plat::test::ClickControl(MainWindow(), CMainFrame::ID_INFO));
        EXPECT_EQ(Shown(about), s.shown) << "click at " << s.at;
    }
}

TEST_F(MainFrameTest, DeviceChangesOfCaptureDevicesPostArrivalAndRemoval) {
    // Only a device-interface broadcast of the capture class counts, so each variant below changes
    // one field of this valid one.
    auto broadcast = [] {
        plat::DEV_BROADCAST_DEVICEINTERFACE b;
        b.dbcc_size = sizeof b;
        b.dbcc_devicetype = plat::DBT_DEVTYP_DEVICEINTERFACE;
        b.dbcc_classguid = plat::KSCATEGORY_CAPTURE;
        return b;
    };
    auto send = [&](plat::UINT event, const plat::DEV_BROADCAST_DEVICEINTERFACE& b) {
        plat::SendMessage(MainWindow(), plat::WM_DEVICECHANGE, event, reinterpret_cast<plat::LPARAM>(&b));
        plat::test::RunUntilIdle();
    };
    plat::DEV_BROADCAST_DEVICEINTERFACE otherType = broadcast();
    otherType.dbcc_devicetype = 2;  // a volume
    plat::DEV_BROADCAST_DEVICEINTERFACE otherClass = broadcast();
    // Flipping the lowest bit of Data1 gives a class GUID that differs from the capture class in
    // one bit.
    otherClass.dbcc_classguid.Data1 ^= 1;

    m_frame->calls.clear();
    // None of the first three broadcasts may call ConnectCamera; only the well-formed arrival
    // does.
    send(plat::DBT_DEVICEARRIVAL, otherType);
    send(plat::DBT_DEVICEARRIVAL, otherClass);
    send(0x8001, broadcast());  // a query, not an arrival
    EXPECT_EQ(m_frame->Count("ConnectCamera"), 0);
    send(plat::DBT_DEVICEARRIVAL, broadcast());
    EXPECT_EQ(m_frame->Count("ConnectCamera"), 1);

    // With the virtual camera unplugged, its removal takes the camera off-line.
    CameraConnectedFlag() = true;
    // With the camera still plugged in, even a valid removal leaves the camera connected; after
    // Unplug, the removal of another class is still ignored and only the capture-class removal
    // takes it off-line.
    send(plat::DBT_DEVICEREMOVECOMPLETE, broadcast());
    EXPECT_TRUE(CameraConnectedFlag().load());
    camchip::emu::VirtualCamera::Instance().Unplug();
    send(plat::DBT_DEVICEREMOVECOMPLETE, otherClass);
    EXPECT_TRUE(CameraConnectedFlag().load());
    send(plat::DBT_DEVICEREMOVECOMPLETE, broadcast());
    EXPECT_FALSE(CameraConnectedFlag().load());
}

// Each parameter pairs a language switch with the tool-tip text the Close button must show in that
// language.
class ToolTipTest : public AppTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(ToolTipTest, TitleButtonsShowTheirStringAsToolTip) {
    ASSERT_TRUE(Start({GetParam().first}));
    const plat::POINT close = plat::test::ControlCenter(MainWindow(), CMainFrame::ID_CLOSE);
    plat::test::MoveMouse(close);
    // Waits 300 ms beyond the tool-tip delay so the tip has surely appeared before it is read.
    plat::test::RunFor(plat::TOOLTIP_DELAY_MS + 300);
    EXPECT_EQ(plat::test::ShownToolTip(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolTipTest,
                         ::testing::Values(std::pair{"-ENG", "Close"}, std::pair{"-JPN", "閉じる"},
                                           std::pair{"-CHT", "關閉"}));

}  // namespace
