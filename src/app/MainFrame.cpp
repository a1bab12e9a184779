/*
 * Implements the main window. It paints skin pictures as its background and a grey off-line
 * preview while no camera is connected. It owns the title-bar buttons, three panels, the measure
 * tool window and the about window, all built in OnCreate. RegisterWindowClass must run before
 * LoadFrame, and PreCreateWindow replaces the style and size that LoadFrame asks for. Device
 * broadcasts and worker events arrive as private messages handled in OnMessage. Full-screen mode
 * hides the children and holds an Escape hotkey until it is left.
 */
#include "app/MainFrame.h"

#include <cstdio>

#include "camchip/camchip.h"
#include "capture/AppMessages.h"
#include "capture/PreviewOverlays.h"
#include "capture/ViewOptions.h"
#include "device/CameraConnection.h"
#include "device/StillCapture.h"
#include "files/SkinArchive.h"
#include "files/StateFile.h"
#include "measure/CalibrationTag.h"
#include "platform/controls/ControlDefs.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/ToolTip.h"
#include "platform/window/DeviceBroadcast.h"
#include "platform/window/MessageLoop.h"
#include "platform/res/Language.h"

namespace {

// The class of the panels' and pop-ups' plain windows.
constexpr char PLAIN_WINDOW_CLASS[] = "Zephyrix Plain Window";

// ShowVersion formats this with BUILD_DATE into a 64-byte buffer, and snprintf truncates anything
// longer.
constexpr char VERSION_FORMAT[] = "Zephyrix Ver 3.0.0.1\nBuild at %s";
constexpr char BUILD_DATE[] = "Mar  6 2009";

// String resource ids, read through plat::res::LoadString.
constexpr plat::UINT IDS_INSUFFICIENT_DISK_SPACE = 61213;
constexpr plat::UINT IDS_AVI_WRITE_ERROR = 61214;
constexpr plat::UINT IDS_CAMERA_OFF_LINE = 61222;

constexpr plat::COLORREF OFF_LINE_GREY = plat::RGB(210, 210, 210);
constexpr plat::POINT OFF_LINE_TEXT_AT{5, 5};
// The preview size is shared by the frame header, the off-line bitmap and its blit.
constexpr int PREVIEW_WIDTH = 640;
constexpr int PREVIEW_HEIGHT = 480;

// Positions in the main window's client area, since each panel is created with the frame as
// parent.
constexpr plat::POINT VIEW_PANEL_AT{0, 532};
constexpr plat::POINT ADJUST_PANEL_AT{655, 43};
constexpr plat::POINT CAPTURE_PANEL_AT{655, 419};
// Where the tool window goes beside the main window's top-left corner.
constexpr plat::POINT TOOL_WINDOW_OFFSET{-10, 50};
// The zoom slider's position for 1.0 while measuring.
constexpr int MEASURE_ZOOM = 100;
constexpr int MEASURE_ZOOM_SLIDER_POS = 10;

// Describes one title-bar button: its command id, its x in the title bar (y is always 0), and the
// skin pictures for its four states.
struct TitleButton {
    plat::UINT id;
    int x;
    const char* normal;
    const char* disabled;
    const char* select;
    const char* hover;
};
// CreateTitleButtons pairs entry i with m_titleButtons[i].
constexpr TitleButton TITLE_BUTTONS[] = {
    {CMainFrame::ID_CLOSE, 849, "Interface\\CloseButton.png", "Interface\\CloseButtonDisable.png",
     "Interface\\CloseButtonSelect.png", "Interface\\CloseButtonHover.png"},
    {CMainFrame::ID_MINIMIZE, 818, "Interface\\MinButton.png", "Interface\\MinButtonDisable.png",
     "Interface\\MinButtonSelect.png", "Interface\\MinButtonHover.png"},
    {CMainFrame::ID_INFO, 770, "Interface\\InfoButton.png", "Interface\\InfoButtonDisable.png",
     "Interface\\InfoButtonSelect.png", "Interface\\InfoButtonHover.png"},
    {CMainFrame::ID_SCALE, 730, "Interface\\ScaleButton.png", "Interface\\ScaleButtonDisable.png",
     "Interface\\ScaleButtonSelect.png", "Interface\\ScaleButtonHover.png"},
};

// When SetTickSource installs a source, Now() reads it instead of GetTickCount. Null means the
// real clock is used. Only the about-window toggle guard uses Now().
CMainFrame::TickSource g_tickSource = nullptr;

plat::DWORD Now() { return g_tickSource ? g_tickSource() : plat::GetTickCount(); }

// A class that is already registered counts as success, so a repeated call returns true without
// registering again.
bool RegisterPlainWindowClass() {
    plat::WNDCLASS wc;
    if (plat::GetClassInfo(PLAIN_WINDOW_CLASS, &wc)) return true;
    wc.style = plat::CS_HREDRAW;
    wc.className = PLAIN_WINDOW_CLASS;
    wc.background = plat::COLOR_BTNFACE + 1;
    return plat::RegisterClass(wc);
}

// The header's device type is checked before the data is read as an interface broadcast. Null
// data, other device types and interfaces outside the capture category all return false.
bool IsCaptureDeviceBroadcast(plat::LPARAM data) {
    const auto* header = reinterpret_cast<const plat::DEV_BROADCAST_HDR*>(data);
    if (!header || header->dbch_devicetype != plat::DBT_DEVTYP_DEVICEINTERFACE) return false;
    const auto* iface = reinterpret_cast<const plat::DEV_BROADCAST_DEVICEINTERFACE*>(data);
    return iface->dbcc_classguid == plat::KSCATEGORY_CAPTURE;
}

}  // namespace

// Describes preview frames as 640×480, 24-bit uncompressed RGB. Each row is 640 * 3 = 1920 bytes.
CMainFrame::CMainFrame() {
    plat::BITMAPINFOHEADER& h = m_frameInfo.bmiHeader;
    h.biSize = sizeof(plat::BITMAPINFOHEADER);
    h.biWidth = PREVIEW_WIDTH;
    h.biHeight = PREVIEW_HEIGHT;  // rows bottom-up
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = plat::BI_RGB;
    h.biXPelsPerMeter = 2834;
    h.biYPelsPerMeter = 2834;
}

CMainFrame::~CMainFrame() { UnwireDevices(); }

void CMainFrame::SetTickSource(TickSource source) { g_tickSource = source; }

// As with the plain class, an existing registration is reused. This class also takes double clicks
// and an arrow cursor.
bool CMainFrame::RegisterWindowClass() {
    plat::WNDCLASS wc;
    if (plat::GetClassInfo(MAIN_WINDOW_CLASS, &wc)) return true;
    wc.style = plat::CS_VREDRAW | plat::CS_HREDRAW | plat::CS_DBLCLKS;
    wc.className = MAIN_WINDOW_CLASS;
    wc.cursor = plat::LoadCursor(plat::IDC_ARROW);
    wc.background = plat::COLOR_BTNFACE + 1;
    return plat::RegisterClass(wc);
}

// The zero position, size and plain overlapped style are placeholders that PreCreateWindow
// overwrites.
bool CMainFrame::LoadFrame() {
    return CreateEx(0, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, plat::WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0, 0);
}

// Makes the window a fixed-size popup with a dialog frame and no client edge, whatever the caller
// requested.
bool CMainFrame::PreCreateWindow(plat::CREATESTRUCT& cs) {
    cs.style = plat::WS_POPUP | plat::WS_DLGFRAME | plat::WS_SYSMENU;
    cs.cx = WINDOW_WIDTH;
    cs.cy = WINDOW_HEIGHT;
    cs.exStyle &= ~plat::WS_EX_CLIENTEDGE;
    cs.className = MAIN_WINDOW_CLASS;
    return true;
}

// The title bar and preview background are required, so their absence fails creation. The label is
// optional and simply not drawn when missing. The drag rectangle is the title bar picture's
// extent.
bool CMainFrame::OnCreate(const plat::CREATESTRUCT& cs) {
    if (!GetSkinPicture("Interface\\TopBarBk.png", m_titleBar) ||
        !GetSkinPicture("Interface\\PreviewAreaBk.png", m_previewBackground))
        return false;
    const uint8_t* label = nullptr;
    uint32_t labelSize = 0;
    if (FindToolPicture("Interface\\LabelV30.png", &label, &labelSize)) m_label.Decode(label, labelSize, IMAGE_TYPE_PNG);
    m_titleDragRect = plat::RECT{0, 0, m_titleBar.GetWidth(), m_titleBar.GetHeight()};
    if (!Window::OnCreate(cs)) return false;

    const plat::HWND self = GetSafeHwnd();
    CreateTitleButtons();
    // This must precede the measure tool and about windows, which are created with this class.
    RegisterPlainWindowClass();
    m_viewPanel.Create(VIEW_PANEL_AT.x, VIEW_PANEL_AT.y, self, ID_VIEW_PANEL);
    m_adjustPanel.Create(ADJUST_PANEL_AT.x, ADJUST_PANEL_AT.y, self, ID_ADJUST_PANEL);
    m_capturePanel.Create(CAPTURE_PANEL_AT.x, CAPTURE_PANEL_AT.y, self, ID_CAPTURE_PANEL);
    m_viewPanel.SetFullScreenSwitch([this] { EnterFullScreen(); });
    // The redraw captures the window handle rather than this, and erases and repaints only the
    // preview rectangle immediately.
    m_viewPanel.SetPreviewRedraw([self] {
        plat::RedrawWindow(self, &PREVIEW_RECT, nullptr, plat::RDW_INVALIDATE | plat::RDW_ERASE | plat::RDW_UPDATENOW);
    });
    m_measureToolWnd.Create(PLAIN_WINDOW_CLASS, self);
    WireDevices();
    m_measureToolWnd.SetCameraCheck([] { return CameraConnectedFlag().load(); });
    // Every still picture saved gets its calibration tag.
    CStillCapture::Instance().SetSavedPictureHook([](const std::string& name) { TagCalibration(name); });
    RegisterDeviceWatch();
    plat::CenterWindow(self);
    ConnectCamera();
    // F2 without modifiers shows the version, for as long as the window lives.
    plat::RegisterHotKey(self, HOTKEY_VERSION, 0, plat::VK_F2);
    plat::EnableToolTips(self);

    // Runs after CenterWindow, so the tool window sits relative to the final frame position. A
    // frame at (200,100) puts it at (190,150) with its size kept. If either rectangle cannot be
    // read, the tool window stays where it was.
    plat::RECT frame, tool;
    if (plat::GetWindowRect(self, &frame) && plat::GetWindowRect(m_measureToolWnd.GetSafeHwnd(), &tool))
        plat::MoveWindow(m_measureToolWnd.GetSafeHwnd(), frame.left + TOOL_WINDOW_OFFSET.x,
                         frame.top + TOOL_WINDOW_OFFSET.y, tool.Width(), tool.Height(), true);
    // Created last and hidden. A failure here leaves the Info button with no handle to act on.
    m_aboutWindow.Create(PLAIN_WINDOW_CLASS, self);
    m_lastInfoToggle = Now();
    return true;
}

// Create is evaluated before && all, so a failed button does not stop the later ones from being
// created. The result is true only if every button was created.
bool CMainFrame::CreateTitleButtons() {
    bool all = true;
    for (size_t i = 0; i < m_titleButtons.size(); ++i) {
        const TitleButton& b = TITLE_BUTTONS[i];
        all = m_titleButtons[i].Create(b.x, 0, GetSafeHwnd(), b.id, b.normal, b.disabled, b.select, b.hover,
                                       IBS_HOVER) &&
              all;
    }
    return all;
}

// In full screen with a camera online, nothing is painted because the next frame covers the
// window. Off line, the whole client area turns grey with the off-line text, and the saver
// restores the background mode when it leaves scope. In the normal layout the preview is drawn
// off-screen and copied in one blit.
bool CMainFrame::OnEraseBkgnd(plat::Dc& dc) {
    const bool online = CameraConnectedFlag().load();
    if (m_fullScreen) {
        if (online) return true;  // the next frame covers the window
        plat::RECT client;
        plat::GetClientRect(GetSafeHwnd(), &client);
        dc.FillSolidRect(client, OFF_LINE_GREY);
        plat::DcStateSaver saved(dc);
        dc.SetBkMode(plat::TRANSPARENT);
        dc.TextOut(OFF_LINE_TEXT_AT.x, OFF_LINE_TEXT_AT.y, plat::res::LoadString(IDS_CAMERA_OFF_LINE));
        return true;
    }
    m_titleBar.Draw(&dc, 0, 0);
    if (m_label.IsValid()) m_label.Draw(&dc, 0, 0);
    m_previewBackground.Draw(&dc, 0, 43);
    if (online) return true;
    plat::Bitmap picture(PREVIEW_WIDTH, PREVIEW_HEIGHT);
    plat::Dc memory;
    memory.SelectObject(&picture);
    DrawOffLinePreview(memory);
    dc.BitBlt(PREVIEW_RECT.left, PREVIEW_RECT.top, PREVIEW_WIDTH, PREVIEW_HEIGHT, &memory, 0, 0, plat::SRCCOPY);
    return true;
}

// Draws the same overlays that frames carry: focus marks when enabled, and the cross line chosen
// in the state block.
void CMainFrame::DrawOffLinePreview(plat::Dc& dc) {
    dc.FillSolidRect(0, 0, PREVIEW_WIDTH, PREVIEW_HEIGHT, OFF_LINE_GREY);
    if (GetViewOptions().focusOn) DrawFocusMarks(dc);
    DrawCrossLine(dc, GetStateBlock().crossLine);
    dc.SetBkMode(plat::TRANSPARENT);
    dc.TextOut(OFF_LINE_TEXT_AT.x, OFF_LINE_TEXT_AT.y, plat::res::LoadString(IDS_CAMERA_OFF_LINE));
}

// Close and minimize go through posted system commands, so the usual close path and OnClose run as
// for any other close.
void CMainFrame::OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) {
    switch (id) {
    case ID_CLOSE: plat::PostMessage(GetSafeHwnd(), plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0); return;
    case ID_MINIMIZE: plat::PostMessage(GetSafeHwnd(), plat::WM_SYSCOMMAND, plat::SC_MINIMIZE, 0); return;
    case ID_INFO: ToggleAboutWindow(); return;
    case ID_SCALE: ToggleMeasureTools(); return;
    default: Window::OnCommand(id, code, control); return;
    }
}

// Showing is immediate. Hiding needs at least INFO_TOGGLE_GUARD_MS since the previous press, and
// unsigned subtraction keeps this right across tick wrap-around. The timestamp is updated on every
// press, including a refused hide, so rapid presses keep the window shown. A click on the about
// window hides it without touching this timestamp.
void CMainFrame::ToggleAboutWindow() {
    const plat::DWORD now = Now();
    const plat::HWND about = m_aboutWindow.GetSafeHwnd();
    if (about) {
        if (!plat::IsWindowVisible(about))
            plat::ShowWindow(about, plat::SW_SHOW);
        else if (now - m_lastInfoToggle >= INFO_TOGGLE_GUARD_MS)
            plat::ShowWindow(about, plat::SW_HIDE);
    }
    m_lastInfoToggle = now;
}

// Turning off hides the tool window, clears the tool and the scale overlay, and recomputes the
// overlay lock before zoom is re-enabled. Turning on forces zoom 1.0 and locks the slider.
void CMainFrame::ToggleMeasureTools() {
    m_toolWindowShown = !m_toolWindowShown;
    m_measureToolWnd.SetMeasureMode(m_toolWindowShown);
    if (!m_toolWindowShown) {
        plat::ShowWindow(m_measureToolWnd.GetSafeHwnd(), plat::SW_HIDE);
        m_measureToolWnd.SetTool(CMeasureToolWnd::TOOL_NONE);
        m_measureToolWnd.SetScaleOverlay(false);
        ApplyOverlayState();
        m_adjustPanel.EnableZoom(true);
        return;
    }
    // Measurements are made on the unzoomed picture only.
    m_adjustPanel.SetZoom(MEASURE_ZOOM);
    m_adjustPanel.SetZoomSliderPos(MEASURE_ZOOM_SLIDER_POS);
    m_adjustPanel.EnableZoom(false);
    plat::ShowWindow(m_measureToolWnd.GetSafeHwnd(), plat::SW_SHOW);
}

// Any stamped overlay (the scale, the date or the time) locks the view format and disables raw
// capture. Only clearing them all unlocks both.
void CMainFrame::ApplyOverlayState() {
    const bool stamped =
        m_measureToolWnd.IsScaleOverlayOn() || (StampFlags() & (STAMP_DATE | STAMP_TIME)) != 0;
    m_viewPanel.LockFormat(stamped);
    m_capturePanel.EnableRawCapture(!stamped);
}

// A tooltip's text is the string resource whose id equals the control id. An empty string leaves
// the text unset, and the request still counts as handled.
plat::LRESULT CMainFrame::OnNotify(int id, plat::NMHDR* header) {
    if (header && header->code == plat::TTN_NEEDTEXT) {
        auto* info = reinterpret_cast<plat::NMTTDISPINFO*>(header);
        std::string_view text = plat::res::LoadString(plat::UINT(header->idFrom));
        if (!text.empty()) info->lpszText = text.data();
        return 1;
    }
    return Window::OnNotify(id, header);
}

// Posting a caption hit for a press inside the title rectangle lets the system drag the window.
// The client point is packed as two 16-bit words.
void CMainFrame::OnLButtonDown(plat::POINT pt, plat::UINT flags) {
    Window::OnLButtonDown(pt, flags);
    if (m_titleDragRect.Contains(pt))
        plat::PostMessage(GetSafeHwnd(), plat::WM_NCLBUTTONDOWN, plat::WPARAM(plat::HTCAPTION),
                          plat::MAKELPARAM(plat::WORD(pt.x), plat::WORD(pt.y)));
}

// Clicks reach the measuring tool only outside full screen, with a tool chosen and a camera
// online. They are converted to coordinates relative to the preview's top-left corner.
void CMainFrame::OnLButtonUp(plat::POINT pt, plat::UINT flags) {
    if (!m_fullScreen && m_measureToolWnd.GetTool() != CMeasureToolWnd::TOOL_NONE && CameraConnectedFlag().load())
        m_measureToolWnd.HandleClick(pt.x - PREVIEW_RECT.left, pt.y - PREVIEW_RECT.top);
    Window::OnLButtonUp(pt, flags);
}

// In full screen, a right click only leaves full screen and is not passed to the base handler.
void CMainFrame::OnRButtonUp(plat::POINT pt, plat::UINT flags) {
    if (m_fullScreen) {
        LeaveFullScreen();
        return;
    }
    Window::OnRButtonUp(pt, flags);
}

// The Escape hotkey exists only while in full screen, since EnterFullScreen registers it and
// LeaveFullScreen removes it.
void CMainFrame::OnHotKey(int id, plat::UINT, plat::UINT vk) {
    if (id == HOTKEY_VERSION)
        ShowVersion();
    else if (id == HOTKEY_LEAVE_FULL_SCREEN && vk == plat::VK_ESCAPE)
        LeaveFullScreen();
}

void CMainFrame::ShowVersion() {
    char text[64];
    std::snprintf(text, sizeof text, VERSION_FORMAT, BUILD_DATE);
    plat::MessageBox(GetSafeHwnd(), text, MAIN_WINDOW_TITLE, plat::MB_OK | plat::MB_ICONINFORMATION);
}

// A repeated call does nothing. The measuring tool is cleared and stays cleared after leaving. Off
// line, the window is invalidated with erase so the grey full-screen page is painted, because no
// frames will cover it.
void CMainFrame::EnterFullScreen() {
    if (m_fullScreen) return;
    m_fullScreen = true;
    ShowChildren(false);
    plat::ShowWindow(m_measureToolWnd.GetSafeHwnd(), plat::SW_HIDE);
    m_measureToolWnd.SetTool(CMeasureToolWnd::TOOL_NONE);
    plat::PostMessage(GetSafeHwnd(), plat::WM_SYSCOMMAND, plat::SC_MAXIMIZE, 0);
    plat::RegisterHotKey(GetSafeHwnd(), HOTKEY_LEAVE_FULL_SCREEN, 0, plat::VK_ESCAPE);
    if (!CameraConnectedFlag().load()) plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}

// The tool window returns only if measuring was on. The tool selection cleared on entry is not
// restored.
void CMainFrame::LeaveFullScreen() {
    if (!m_fullScreen) return;
    m_fullScreen = false;
    plat::PostMessage(GetSafeHwnd(), plat::WM_SYSCOMMAND, plat::SC_RESTORE, 0);
    ShowChildren(true);
    if (m_toolWindowShown) plat::ShowWindow(m_measureToolWnd.GetSafeHwnd(), plat::SW_SHOW);
    plat::UnregisterHotKey(GetSafeHwnd(), HOTKEY_LEAVE_FULL_SCREEN);
}

// Covers the title buttons and the three panels. The tool window is shown and hidden by its
// callers.
void CMainFrame::ShowChildren(bool show) {
    const int cmd = show ? plat::SW_SHOW : plat::SW_HIDE;
    for (CImageButton& b : m_titleButtons) plat::ShowWindow(b.GetSafeHwnd(), cmd);
    for (plat::Window* panel : {static_cast<plat::Window*>(&m_viewPanel), static_cast<plat::Window*>(&m_adjustPanel),
                                static_cast<plat::Window*>(&m_capturePanel)})
        plat::ShowWindow(panel->GetSafeHwnd(), cmd);
}

// Only arrivals and completed removals of capture-class interfaces are handled, and they are
// posted so the work runs from the queue rather than inside the broadcast. Every broadcast still
// reaches the base handler.
plat::LRESULT CMainFrame::OnDeviceChange(plat::UINT event, plat::LPARAM data) {
    if ((event == plat::DBT_DEVICEARRIVAL || event == plat::DBT_DEVICEREMOVECOMPLETE) && IsCaptureDeviceBroadcast(data))
        plat::PostMessage(GetSafeHwnd(), event == plat::DBT_DEVICEARRIVAL ? UM_DEVICE_ARRIVAL : UM_DEVICE_REMOVAL, 0, 0);
    return Window::OnDeviceChange(event, data);
}

void CMainFrame::OnSetFocus(plat::HWND) {}

// Recording stops before the graph is torn down. The series settings are stored before SaveState
// writes the state. The base close then destroys the window, which ends the application's Run
// loop.
void CMainFrame::OnClose() {
    StopRecording();
    TearDownGraph();
    UnregisterDeviceWatch();
    m_capturePanel.StoreSeriesSettings();
    SaveState();
    Window::OnClose();
}

// An arrival connects only while off line. A removal marks the camera off line only when
// CheckBulkDriver returns non-zero. Recording failures and panel enabling act only on their known
// wParam codes and ignore any other value.
plat::LRESULT CMainFrame::OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    switch (message) {
    case UM_DEVICE_ARRIVAL:
        if (!CameraConnectedFlag().load()) ConnectCamera();
        return 0;
    case UM_DEVICE_REMOVAL: {
        char text[64] = {};
        if (CheckBulkDriver(text) != 0) CameraConnectedFlag() = false;
        return 0;
    }
    case UM_GRAPH_EVENT: OnGraphEvent(); return 0;
    case UM_FRAME_READY: OnFrameReady(); return 0;
    case UM_AVI_START: StartRecording(); return 0;
    case UM_AVI_STOP: StopRecording(); return 0;
    case UM_AVI_FAILED:
        if (wParam == AVI_FAILED_DISK_FULL || wParam == AVI_FAILED_WRITE) {
            const plat::UINT text = wParam == AVI_FAILED_DISK_FULL ? IDS_INSUFFICIENT_DISK_SPACE : IDS_AVI_WRITE_ERROR;
            plat::MessageBox(GetSafeHwnd(), plat::res::LoadString(text).data(), MAIN_WINDOW_TITLE,
                             plat::MB_OK | plat::MB_ICONERROR);
        }
        return 0;
    case UM_PANELS_ENABLE:
        if (wParam == PANELS_DISABLE || wParam == PANELS_ENABLE) {
            plat::EnableWindow(m_adjustPanel.GetSafeHwnd(), wParam == PANELS_ENABLE);
            plat::EnableWindow(m_viewPanel.GetSafeHwnd(), wParam == PANELS_ENABLE);
        }
        return 0;
    case UM_OVERLAY_CHANGED: ApplyOverlayState(); return 0;
    default: return Window::OnMessage(message, wParam, lParam);
    }
}
