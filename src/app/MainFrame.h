// The capture application's one top-level window: a borderless skinned frame
// of fixed size with its title picture and buttons, the 640 x 480 preview
// area, the view, adjustment and capture panels, and two owned pop-ups (the
// measurement tool window and the about window). Panels, the capture graph
// and the frame callback talk to it through the private messages of
// capture/AppMessages.h.
#pragma once

#include <array>

#include "app/AboutWindow.h"
#include "capture/CaptureGraph.h"
#include "capture/CapturePanel.h"
#include "capture/FrameCallback.h"
#include "capture/FrameProcessor.h"
#include "capture/PreviewClient.h"
#include "capture/VideoRecorder.h"
#include "device/FrameSlotReader.h"
#include "image/DibImage.h"
#include "measure/MeasureToolWnd.h"
#include "platform/gfx/GfxDefs.h"
#include "platform/video/DeviceWatch.h"
#include "platform/window/Window.h"
#include "ui/AdjustPanel.h"
#include "ui/ImageButton.h"
#include "ui/ViewPanel.h"

// The main window's class: a second start finds the running copy by it.
constexpr char MAIN_WINDOW_CLASS[] = "KV718App Class";
constexpr char MAIN_WINDOW_TITLE[] = "Zephyrix";

// The format of every preview frame: a BITMAPINFO with room for 256 colours.
struct FrameBitmapInfo {
    plat::BITMAPINFOHEADER bmiHeader;
    plat::RGBQUAD bmiColors[256];
};
static_assert(sizeof(FrameBitmapInfo) == 1064);

class CMainFrame : public plat::Window, protected IPreviewClient, protected IRecordingDisplay {
public:
    static constexpr int WINDOW_WIDTH = 891;
    static constexpr int WINDOW_HEIGHT = 601;
    static constexpr plat::RECT PREVIEW_RECT{8, 47, 648, 527};

    // Title buttons, panels and pop-ups; a control's id is its tool tip's string.
    static constexpr plat::UINT ID_CLOSE = 152;
    static constexpr plat::UINT ID_MINIMIZE = 153;
    static constexpr plat::UINT ID_INFO = 154;
    static constexpr plat::UINT ID_SCALE = 169;
    static constexpr plat::UINT ID_VIEW_PANEL = 139;
    static constexpr plat::UINT ID_ADJUST_PANEL = 132;
    static constexpr plat::UINT ID_CAPTURE_PANEL = 112;

    // Hot keys: F2 all the window's life, Esc only in full-screen mode.
    static constexpr int HOTKEY_VERSION = 1;
    static constexpr int HOTKEY_LEAVE_FULL_SCREEN = 2;
    // A second Info click sooner than this after the first leaves the about
    // window shown.
    static constexpr plat::DWORD INFO_TOGGLE_GUARD_MS = 250;

    CMainFrame();
    ~CMainFrame() override;

    // Registers MAIN_WINDOW_CLASS unless it is registered already.
    static bool RegisterWindowClass();
    // Creates the window, hidden and centred; false when its pictures are
    // missing from the skin archive (or the class is not registered).
    bool LoadFrame();

    // Full-screen mode: the preview over the whole screen, panels and
    // buttons hidden; right button up or Esc leaves it.
    void EnterFullScreen();
    void LeaveFullScreen();
    bool IsFullScreen() const { return m_fullScreen; }
    bool IsToolWindowShown() const { return m_toolWindowShown; }

    CViewPanel& GetViewPanel() { return m_viewPanel; }
    CAdjustPanel& GetAdjustPanel() { return m_adjustPanel; }
    CCapturePanel& GetCapturePanel() { return m_capturePanel; }
    CMeasureToolWnd& GetMeasureToolWnd() { return m_measureToolWnd; }
    CAboutWindow& GetAboutWindow() { return m_aboutWindow; }
    CVideoRecorder& GetVideoRecorder() { return m_recorder; }
    const plat::BITMAPINFO* GetFrameBitmapInfo() const {
        return reinterpret_cast<const plat::BITMAPINFO*>(&m_frameInfo);
    }

    // The clock of the Info button's guard; null restores GetTickCount.
    using TickSource = plat::DWORD (*)();
    static void SetTickSource(TickSource source);

protected:
    // --- seams: the camera, frame, graph and recording work lands here ---
    // The camera connection sequence (at creation and on UM_DEVICE_ARRIVAL).
    virtual void ConnectCamera();
    // UM_FRAME_READY: process and draw the waiting frame.
    virtual void OnFrameReady();
    // UM_GRAPH_EVENT: drain and handle the capture graph's events.
    virtual void OnGraphEvent();
    // UM_AVI_START, UM_AVI_STOP, and the stop at close.
    virtual void StartRecording();
    virtual void StopRecording();
    // Stops and releases the capture graph (at close).
    virtual void TearDownGraph();
    // Device arrival and removal notifications for video capture devices.
    virtual void RegisterDeviceWatch();
    virtual void UnregisterDeviceWatch();

    // --- what the live picture asks of the panels and the tool window ---
    void ResetResolution() override;
    void PushAdjustSettings() override;
    void ApplyExposurePosition(int sliderPosition) override;
    void ShowFocusValue(float value) override;
    void RecordFrame(const uint8_t* display) override;
    void DrawMeasurements(plat::Dc& dc) override;
    bool IsMeasureToolSelected() override;
    void ProbeColour(int x, int y, plat::Dc& dc, plat::COLORREF colour) override;
    void DrawPendingShape(plat::Dc& dc) override;
    void StopRecordingForLostStream() override;

    // --- what a recording shows in the capture panel ---
    void ShowRecordingTime(int seconds) override;
    void ResetCapturePanel() override;

    bool PreCreateWindow(plat::CREATESTRUCT& cs) override;
    bool OnCreate(const plat::CREATESTRUCT& cs) override;
    bool OnEraseBkgnd(plat::Dc& dc) override;
    void OnCommand(plat::UINT id, plat::UINT code, plat::HWND control) override;
    plat::LRESULT OnNotify(int id, plat::NMHDR* header) override;
    void OnLButtonDown(plat::POINT pt, plat::UINT flags) override;
    void OnLButtonUp(plat::POINT pt, plat::UINT flags) override;
    void OnRButtonUp(plat::POINT pt, plat::UINT flags) override;
    void OnHotKey(int id, plat::UINT modifiers, plat::UINT vk) override;
    plat::LRESULT OnDeviceChange(plat::UINT event, plat::LPARAM data) override;
    void OnSetFocus(plat::HWND losing) override;
    void OnClose() override;
    plat::LRESULT OnMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

private:
    bool CreateTitleButtons();
    void ShowChildren(bool show);
    void ToggleAboutWindow();
    void ToggleMeasureTools();
    // Locks the picture format and the raw capture while a stamp is to be
    // drawn into saved pictures.
    void ApplyOverlayState();
    void ShowVersion();
    // The grey "Camera off-line" picture, with the marks the view options ask for.
    void DrawOffLinePreview(plat::Dc& dc);

    CDibImage m_titleBar;
    CDibImage m_label;
    CDibImage m_previewBackground;
    plat::RECT m_titleDragRect{};
    std::array<CImageButton, 4> m_titleButtons;
    CViewPanel m_viewPanel;
    CAdjustPanel m_adjustPanel;
    CCapturePanel m_capturePanel;
    CMeasureToolWnd m_measureToolWnd;
    CAboutWindow m_aboutWindow;
    bool m_toolWindowShown = false;
    bool m_fullScreen = false;
    plat::DWORD m_lastInfoToggle = 0;
    FrameBitmapInfo m_frameInfo{};

    // The live picture (MainFrameLive.cpp): the frame slot and buffer, the
    // graph that fills them, the frame handling that draws them, and the
    // VGA still's way into the slot.
    void WireDevices();
    // Takes this window's frame slot and handle back from the device objects.
    void UnwireDevices();
    CFrameCallback m_frameCallback;
    CCaptureGraph m_captureGraph{m_frameCallback};
    CFrameProcessor m_frameProcessor{m_frameCallback, GetFrameBitmapInfo(), *this};
    std::unique_ptr<CFrameSlotReader> m_frameSlotReader;
    CVideoRecorder m_recorder{*this};
    plat::video::HDEVNOTIFY m_deviceNotify = 0;
};
