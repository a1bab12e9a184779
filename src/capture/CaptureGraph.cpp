/*
 * Builds and runs the live-preview capture graph and drives the camera connection sequence around
 * it. ConnectCamera checks the driver, loads the INI file and checks the firmware, then calls
 * BuildPreviewGraph. That call binds the first device with an accepted friendly name, links it
 * through an RGB24 sample grabber into a null renderer, and hands each frame to the frame
 * callback. The connected flag is held by reference and cleared at the first failing step.
 * TearDownGraph stops the graph before anything is released, and HandleGraphEvents drains the
 * event queue, closing the main window when the camera is lost or the stream aborts.
 */
#include "capture/CaptureGraph.h"

#include <camchip/camchip.h>

#include <cstdio>
#include <kelvara/SupportManager.h>

#include "capture/AppMessages.h"
#include "capture/FrameCallback.h"
#include "capture/PreviewClient.h"
#include "device/CameraConnection.h"
#include "device/VendorChannel.h"
#include "files/AppDirectory.h"
#include "files/DataStores.h"
#include "files/FileMessages.h"
#include "files/StateFile.h"
#include "platform/controls/MessageBox.h"
#include "platform/os/CaptureName.h"
#include "platform/window/MessageLoop.h"
#include "platform/res/Language.h"

using namespace plat::video;

namespace {

// The size requested from the camera; the frame callback is told this size even when the camera's
// format could not be changed.
constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 480;

constexpr plat::UINT IDS_CAMERA_INIT_ERROR = 61205;
constexpr plat::UINT IDS_PREVIEW_STREAM_ERROR = 61237;

constexpr char FIRMWARE_TOO_OLD_TEXT[] = "The firmware version of camera must be %.2f or above.";
constexpr char FIRMWARE_UNREADABLE_TEXT[] = "Failed to read the firmware version of camera.";
// Verdicts of CheckSupportFW that this file tells apart; any other value refuses the camera
// without a box.
constexpr int FIRMWARE_ACCEPTED = 0;
constexpr int FIRMWARE_TOO_OLD = 10;

constexpr char NO_GRAPH_TEXT[] = "Could not create filter graph";
// The words are the ones the program has always shown.
constexpr char NO_DEVICE_TEXT[] = "Could cont find capture device";
constexpr char CAPTURE_NOT_ADDED_TEXT[] = "Could not put capture device in graph";
constexpr char NO_NULL_RENDERER_TEXT[] = " Could not create NullRenderer";
constexpr char NULL_NOT_ADDED_TEXT[] = "Could not put null renderer in graph";
constexpr char NO_GRABBER_TEXT[] = "Could not create SampleGrabber (is qedit.dll registered?)";
constexpr char MEDIA_TYPE_TEXT[] = "Could not set media type";
constexpr char GRABBER_NOT_ADDED_TEXT[] = "Could not put sample grabber in graph";
constexpr char CAPTURE_CONNECT_TEXT[] =
    "Could not connect capture pin #0 to grabber.\r\nIs the capture device being used by another application?";
constexpr char NULL_CONNECT_TEXT[] = "Could not connect grabber pin #0 to null renderer";
constexpr char RUN_TEXT[] = "Could not run graph";

// Fail shows its boxes with no owner window, so these flags bring the box to the front and make it
// modal for the task.
constexpr plat::UINT ERROR_BOX_FLAGS = plat::MB_SETFOREGROUND | plat::MB_TASKMODAL;

}  // namespace

// Delegates with the process-wide vendor channel and connected flag.
CCaptureGraph::CCaptureGraph(CFrameCallback& callback)
    : CCaptureGraph(callback, CVendorChannel::Instance(), CameraConnectedFlag()) {}

// The callback, channel and flag are held by reference, so all three must outlive this object.
CCaptureGraph::CCaptureGraph(CFrameCallback& callback, CVendorChannel& channel, std::atomic<bool>& connected)
    : m_callback(callback), m_channel(channel), m_connected(connected) {}

// The callback must still exist here, because TearDownGraph calls it.
CCaptureGraph::~CCaptureGraph() { TearDownGraph(); }

// --- connection sequence -----------------------------------------------------

void CCaptureGraph::ConnectCamera(plat::HWND window, IPreviewClient& client) {
    // Only an unconnected camera runs the sequence; a connected one goes straight to the clock and
    // the settings.
    if (!m_connected.load()) {
        // The driver check alone sets the flag. The INI load runs either way and clears the flag
        // on failure, so a bad INI keeps the camera off-line even with a working driver.
        if (m_channel.QuickDriverCheck()) m_connected = true;
        const std::string ini = GetAppDirectory() + "/" + INI_FILE_NAME;
        if (Load_IniFile(ini.c_str()) != 0) {
            m_connected = false;
        } else if (m_connected.load()) {
            // A refused firmware clears the flag, which also skips the graph build below.
            if (!CheckFirmware(window)) m_connected = false;
            // Flag set before the build: the settings pushed below need it.
            if (m_connected.load() && BuildPreviewGraph(window) < 0) {
                m_connected = false;
                // The failing build step has already shown its own box through Fail; this one adds
                // the general camera-init message.
                plat::MessageBox(window, plat::res::LoadString(IDS_CAMERA_INIT_ERROR).data(), APP_CAPTION, plat::MB_OK);
            }
        }
    }
    if (m_connected.load()) m_channel.SetCameraClock(plat::os::LocalTimeNow());
    // Runs whatever the outcome, so the panels receive the stored settings even when the camera
    // stayed off-line.
    PushStoredSettings(client);
}

// Versions are compared as major * 100 + minor. Major 1 and minor 5 give 105, and a required 120
// is shown as "1.20" by dividing by 100.0.
bool CCaptureGraph::CheckFirmware(plat::HWND window) {
    FirmwareInfo info;
    if (!m_channel.ReadFirmwareInfo(info)) {
        plat::MessageBox(window, FIRMWARE_UNREADABLE_TEXT, APP_CAPTION, plat::MB_OK | plat::MB_ICONERROR);
        return false;
    }
    int required = 0;
    const int verdict =
        GetSupportManager().CheckSupportFW(info.modelName, info.majorVersion * 100 + info.minorVersion, &required);
    // Only the too-old verdict explains itself in a box; any other non-zero verdict refuses the
    // camera silently.
    if (verdict == FIRMWARE_TOO_OLD) {
        char text[96];
        // snprintf truncates at the buffer's 96 bytes rather than writing past it.
        std::snprintf(text, sizeof text, FIRMWARE_TOO_OLD_TEXT, required / 100.0);
        plat::MessageBox(window, text, APP_CAPTION, plat::MB_OK | plat::MB_ICONERROR);
    }
    return verdict == FIRMWARE_ACCEPTED;
}

void CCaptureGraph::PushStoredSettings(IPreviewClient& client) {
    // Each of these is a silent no-op while the camera is off-line.
    m_channel.StartupInit();
    const StateBlock& state = GetStateBlock();
    // When the channel answers RESOLUTION_NO_CUSTOM_SIZE, the client resets its resolution choice.
    if (m_channel.SetResolution(state.resolution) == CVendorChannel::RESOLUTION_NO_CUSTOM_SIZE) client.ResetResolution();
    m_channel.SetQuality(state.quality);
    // The adjust panel's settings go last, after the startup init, the resolution and the quality.
    client.PushAdjustSettings();
}

// --- building --------------------------------------------------------------

HRESULT CCaptureGraph::Fail(const char* text, HRESULT result) {
    // Passes the step's result through, so each build step can fail with one return; steps that
    // produce no HRESULT of their own report E_FAIL.
    plat::MessageBox(0, text, ERROR_CAPTION, ERROR_BOX_FLAGS);
    return result;
}

// Exact, case-sensitive match against each entry of ACCEPTED_CAMERA_NAMES.
bool CCaptureGraph::IsAcceptedName(const std::string& name) {
    for (const char* accepted : ACCEPTED_CAMERA_NAMES)
        if (name == accepted) return true;
    return false;
}

// Devices whose friendly name cannot be read are skipped and do not count toward maxCount; a null
// enumerator gives 0.
int CCaptureGraph::EnumerateVideoInputDevices(std::vector<DeviceEntry>& out, int maxCount) {
    out.clear();
    auto devices = DeviceEnumerator::CreateVideoInputEnumerator();
    std::shared_ptr<DeviceMoniker> moniker;
    while (int(out.size()) < maxCount && devices && devices->Next(&moniker)) {
        std::string name;
        if (moniker->ReadFriendlyName(&name)) out.push_back(DeviceEntry{std::move(name), moniker});
    }
    return int(out.size());
}

Pin* CCaptureGraph::GetPin(Filter* filter, PinDirection direction, int index) {
    // A missing filter becomes a null pin, which is passed to Connect as is.
    return filter ? filter->GetPin(direction, index) : nullptr;
}

void CCaptureGraph::FindCaptureDevice() {
    // Cleared first, so a failed search leaves it null for BuildPreviewGraph to test. Only the
    // first MAX_DEVICES named devices are searched, and the earliest accepted one wins.
    m_capture.reset();
    std::vector<DeviceEntry> devices;
    EnumerateVideoInputDevices(devices, MAX_DEVICES);
    for (const DeviceEntry& device : devices)
        if (IsAcceptedName(device.friendlyName)) {
            m_capture = device.moniker->BindToObject();
            return;
        }
}

void CCaptureGraph::AskForFrameSize() {
    Pin* out = GetPin(m_capture.get(), PINDIR_OUTPUT, 0);
    StreamConfig* config = out ? out->QueryStreamConfig() : nullptr;
    AM_MEDIA_TYPE type;
    // Without a stream configuration the camera keeps its own format.
    if (config && config->GetFormat(&type) == S_OK && type.hasFormat) {
        type.videoInfo.bmiHeader.biWidth = FRAME_WIDTH;
        type.videoInfo.bmiHeader.biHeight = FRAME_HEIGHT;
        config->SetFormat(type);
    }
    m_callback.SetFrameSize(FRAME_WIDTH, FRAME_HEIGHT);
}

HRESULT CCaptureGraph::BuildPreviewGraph(plat::HWND notifyWindow) {
    // Any earlier graph is released first, so a rebuild never holds two. Early returns below keep
    // the partly built members until the next teardown or build.
    TearDownGraph();
    m_notifyWindow = notifyWindow;
    m_graph = FilterGraph::Create();
    if (!m_graph) return Fail(NO_GRAPH_TEXT, E_FAIL);

    FindCaptureDevice();
    if (!m_capture) return Fail(NO_DEVICE_TEXT, E_FAIL);
    if (FAILED(m_graph->AddFilter(m_capture, "Cap"))) return Fail(CAPTURE_NOT_ADDED_TEXT, E_FAIL);

    m_null = NullRenderer::Create();
    if (!m_null) return Fail(NO_NULL_RENDERER_TEXT, E_FAIL);
    HRESULT hr = m_graph->AddFilter(m_null, "Null");
    if (FAILED(hr)) return Fail(NULL_NOT_ADDED_TEXT, hr);

    m_grabber = SampleGrabber::Create();
    if (!m_grabber) return Fail(NO_GRABBER_TEXT, E_FAIL);
    // The grabber's media type is fixed before connecting, so the capture pin must deliver RGB24
    // video for the connection to succeed.
    if (FAILED(hr = m_grabber->SetMediaType(AM_MEDIA_TYPE(MEDIATYPE_Video, MEDIASUBTYPE_RGB24))))
        return Fail(MEDIA_TYPE_TEXT, hr);
    if (FAILED(hr = m_graph->AddFilter(m_grabber, "Grabber"))) return Fail(GRABBER_NOT_ADDED_TEXT, hr);

    AskForFrameSize();
    if (FAILED(hr = m_graph->Connect(GetPin(m_capture.get(), PINDIR_OUTPUT, 0),
                                     GetPin(m_grabber.get(), PINDIR_INPUT, 0))))
        return Fail(CAPTURE_CONNECT_TEXT, hr);
    if (FAILED(hr = m_graph->Connect(GetPin(m_grabber.get(), PINDIR_OUTPUT, 0), GetPin(m_null.get(), PINDIR_INPUT, 0))))
        return Fail(NULL_CONNECT_TEXT, hr);

    m_events = m_graph->QueryMediaEvent();
    // Without an event queue the graph still runs, but no UM_GRAPH_EVENT arrives and
    // HandleGraphEvents returns false.
    if (m_events) m_events->SetNotifyWindow(notifyWindow, UM_GRAPH_EVENT, EVENT_INSTANCE_DATA);
    m_grabber->SetBufferSamples(false);
    m_grabber->SetOneShot(false);
    // The window is handed to the callback before the callback is attached to the grabber.
    m_callback.SetNotifyWindow(notifyWindow);
    m_grabber->SetCallback(&m_callback, 1);
    // A failed run leaves the connected graph held until the next teardown.
    if (FAILED(hr = m_graph->Run())) return Fail(RUN_TEXT, hr);
    return S_OK;
}

void CCaptureGraph::TearDownGraph() {
    if (m_graph) {
        // Returns when no frame callback can run any more.
        m_graph->Stop();
        m_graph.reset();
    }
    m_capture.reset();
    // Notifications to the window are switched off before the queue is released.
    if (m_events) m_events->SetNotifyWindow(0, 0, 0);
    m_events.reset();
    m_grabber.reset();
    m_null.reset();
    m_callback.SetNotifyWindow(0);
    // A frame announced before the stop is never drawn now.
    m_callback.FreeSlot();
}

// --- events -------------------------------------------------------------------

bool CCaptureGraph::HandleGraphEvents(IPreviewClient& client) {
    if (!m_events) return false;
    // Marks of this drain: an earlier loss of another device does not
    // silence a later loss of ours.
    bool aborted = false;
    bool otherDeviceLost = false;
    bool ownDeviceLost = false;
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // Reads without waiting and stops at the first loss of our own device, leaving any later
    // events queued. Each event's parameters are freed after it is read.
    while (!ownDeviceLost && m_events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
        if (code == EC_ERRORABORT) {
            aborted = true;
        } else if (code == EC_DEVICE_LOST && param2 == 0) {
            // Our device is recognised by comparing the first parameter with the capture filter's
            // identity; with no capture filter, every loss counts as another device's.
            if (m_capture && param1 == m_capture->Identity())
                ownDeviceLost = true;
            else
                otherDeviceLost = true;
        }
        m_events->FreeEventParams(code, param1, param2);
    }
    // No event, or only another device's loss, leaves the graph running.
    if (!ownDeviceLost && !aborted) return false;

    TearDownGraph();
    client.StopRecordingForLostStream();
    // When another device was also lost in this drain, the window closes without the stream-error
    // box.
    if (!otherDeviceLost)
        plat::MessageBox(m_notifyWindow, plat::res::LoadString(IDS_PREVIEW_STREAM_ERROR).data(), APP_CAPTION,
                         plat::MB_OK | plat::MB_ICONERROR);
    // Posted rather than sent, so the close runs after this handler has returned.
    plat::PostMessage(m_notifyWindow, plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0);
    return true;
}
