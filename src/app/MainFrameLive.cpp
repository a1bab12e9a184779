// CMainFrame's live picture: the camera connection, the frames, the graph's
// events and the device watch, and what the frame handling asks of the
// panels and the measurement tool window.
#include "app/MainFrame.h"
#include "capture/AppMessages.h"
#include "device/CameraConnection.h"
#include "device/ProgressBar.h"
#include "device/StillCapture.h"
#include "device/VendorChannel.h"
#include "platform/window/Cursor.h"

void CMainFrame::WireDevices() {
    const plat::HWND self = GetSafeHwnd();
    CVendorChannel::Instance().SetMessageOwner(self);
    CProgressBar::Instance().SetWindow(self);
    m_frameSlotReader = std::make_unique<CFrameSlotReader>(m_frameCallback.SlotFree(), m_frameCallback.FrameBuffer(),
                                                           self, UM_FRAME_READY);
    CStillCapture::Instance().SetPreviewFrame(m_frameSlotReader.get());
}

void CMainFrame::UnwireDevices() {
    if (!m_frameSlotReader) return;
    CStillCapture::Instance().SetPreviewFrame(nullptr);
    CProgressBar::Instance().SetWindow(0);
    CVendorChannel::Instance().SetMessageOwner(0);
    m_frameSlotReader.reset();
}

void CMainFrame::ConnectCamera() {
    const plat::HCURSOR previous = plat::SetCursor(plat::LoadCursor(plat::IDC_WAIT));
    m_captureGraph.ConnectCamera(GetSafeHwnd(), *this);
    m_frameProcessor.StartFpsClock();
    plat::SetCursor(previous);
}

void CMainFrame::OnFrameReady() { m_frameProcessor.ProcessFrame(GetSafeHwnd(), m_fullScreen); }

void CMainFrame::OnGraphEvent() { m_captureGraph.HandleGraphEvents(*this); }

void CMainFrame::TearDownGraph() {
    m_captureGraph.TearDownGraph();
    m_frameProcessor.ReleaseWindowDc();
}

void CMainFrame::RegisterDeviceWatch() {
    plat::video::DEV_BROADCAST_DEVICEINTERFACE filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = plat::video::DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = plat::video::KSCATEGORY_CAPTURE;
    m_deviceNotify =
        plat::video::RegisterDeviceNotification(GetSafeHwnd(), &filter, plat::video::DEVICE_NOTIFY_WINDOW_HANDLE);
}

void CMainFrame::UnregisterDeviceWatch() {
    if (m_deviceNotify) plat::video::UnregisterDeviceNotification(m_deviceNotify);
    m_deviceNotify = 0;
}

void CMainFrame::ResetResolution() { m_viewPanel.ResetResolution(); }

void CMainFrame::PushAdjustSettings() { m_adjustPanel.RestoreStoredSettings(); }

void CMainFrame::ApplyExposurePosition(int sliderPosition) {
    m_adjustPanel.ApplyControlValue(CAdjustPanel::ID_EXPOSURE, sliderPosition, false);
}

void CMainFrame::ShowFocusValue(float value) { m_viewPanel.ShowFocusValue(value); }

void CMainFrame::RecordFrame(const uint8_t*) {}

void CMainFrame::DrawMeasurements(plat::Dc& dc) { m_measureToolWnd.DrawPreviewScale(dc); }

bool CMainFrame::IsMeasureToolSelected() { return m_measureToolWnd.GetTool() != CMeasureToolWnd::TOOL_NONE; }

void CMainFrame::ProbeColour(int x, int y, plat::Dc& dc, plat::COLORREF colour) {
    m_measureToolWnd.TrackCursor(x, y, dc, colour);
}

void CMainFrame::DrawPendingShape(plat::Dc& dc) { m_measureToolWnd.DrawPreviewFigure(dc); }

void CMainFrame::StopRecordingForLostStream() { StopRecording(); }
