// The capture graph of the live picture (camera -> sample grabber -> null
// renderer, 640 x 480 RGB24 frames to the frame callback) and the camera
// connection sequence that builds it: driver check, "USB_CAM.INI", firmware
// check against the supported camera list, the graph, the camera clock and
// the stored settings. Also drains the graph's events on UM_GRAPH_EVENT: a
// lost camera or an aborted stream tears the graph down and closes the
// main window. All on the main window's thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/Video.h"

class CFrameCallback;
class CVendorChannel;
class IPreviewClient;

class CCaptureGraph {
public:
    static constexpr int MAX_DEVICES = 10;
    static constexpr plat::video::LONG_PTR EVENT_INSTANCE_DATA = 39;
    static constexpr const char* ERROR_CAPTION = "Error!";
    static constexpr const char* INI_FILE_NAME = "USB_CAM.INI";

    struct DeviceEntry {
        std::string friendlyName;
        std::shared_ptr<plat::video::DeviceMoniker> moniker;
    };

    // The process's channel and connected flag unless tests give others.
    explicit CCaptureGraph(CFrameCallback& callback);
    CCaptureGraph(CFrameCallback& callback, CVendorChannel& channel, std::atomic<bool>& connected);
    ~CCaptureGraph();
    CCaptureGraph(const CCaptureGraph&) = delete;
    CCaptureGraph& operator=(const CCaptureGraph&) = delete;

    // The connection sequence's camera part (the caller shows the wait
    // cursor and starts the frame-rate clock): sets the connected flag only
    // when everything up to a running graph succeeded, then sends the clock
    // and the stored settings, the panels' through `client`.
    void ConnectCamera(plat::HWND window, IPreviewClient& client);

    // 0 when the graph runs; otherwise the failure's result, its fixed text
    // shown in an "Error!" box. A graph still held is torn down first.
    plat::video::HRESULT BuildPreviewGraph(plat::HWND notifyWindow);
    // Stops and releases everything; safe at any time.
    void TearDownGraph();
    bool IsRunning() const { return m_graph && m_graph->IsRunning(); }
    // The running graph's event queue (null without a graph).
    const std::shared_ptr<plat::video::MediaEvent>& Events() const { return m_events; }

    // UM_GRAPH_EVENT. True when the camera was lost or the stream aborted:
    // the graph is gone, the recording stopped and SC_CLOSE posted.
    bool HandleGraphEvents(IPreviewClient& client);

    // Up to `maxCount` video input devices with a readable friendly name, in
    // enumeration order.
    static int EnumerateVideoInputDevices(std::vector<DeviceEntry>& out, int maxCount);
    static bool IsAcceptedName(const std::string& name);
    static plat::video::Pin* GetPin(plat::video::Filter* filter, plat::video::PinDirection direction, int index);
    // The first device of an accepted name, bound; null when there is none.
    void FindCaptureDevice();

private:
    plat::video::HRESULT Fail(const char* text, plat::video::HRESULT result);
    void AskForFrameSize();
    bool CheckFirmware(plat::HWND window);
    void PushStoredSettings(IPreviewClient& client);

    CFrameCallback& m_callback;
    CVendorChannel& m_channel;
    std::atomic<bool>& m_connected;
    plat::HWND m_notifyWindow = 0;
    std::shared_ptr<plat::video::FilterGraph> m_graph;
    std::shared_ptr<plat::video::CaptureFilter> m_capture;
    std::shared_ptr<plat::video::MediaEvent> m_events;
    std::shared_ptr<plat::video::SampleGrabber> m_grabber;
    std::shared_ptr<plat::video::NullRenderer> m_null;
};
