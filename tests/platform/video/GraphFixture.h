// What the tests share: a frame callback that records what reaches it, and
// the graph built step by step as the capture code builds it.
#pragma once

#include <atomic>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/test/Driver.h"
#include "platform/video/Video.h"
#include "platform/window/Messages.h"
#include "platform/window/PostTarget.h"
#include "platform/window/Window.h"

namespace plat::video::testing {

constexpr UINT UM_GRAPH_EVENT = WM_USER + 4;
constexpr LONG_PTR GRAPH_EVENT_DATA = 39;

class FrameRecorder : public SampleGrabberCB {
public:
    HRESULT SampleCB(double, const MediaSample&) override {
        ++samples;
        return S_OK;
    }
    HRESULT BufferCB(double, const uint8_t* buffer, long length) override {
        std::lock_guard lock(m_lock);
        ++calls;
        thread = std::this_thread::get_id();
        frame.assign(buffer, buffer + length);
        return S_OK;
    }
    std::vector<uint8_t> Frame() {
        std::lock_guard lock(m_lock);
        return frame;
    }
    // The thread of the last call.
    std::thread::id Thread() {
        std::lock_guard lock(m_lock);
        return thread;
    }

    std::atomic<int> calls{0};
    std::atomic<int> samples{0};

private:
    std::mutex m_lock;
    std::thread::id thread;
    std::vector<uint8_t> frame;
};

// Every video test's start: real cameras kept out, the headless display,
// and a shown window to receive the notices.
inline bool StartWithWindow(Window& window) {
    setenv("ZX_NO_REAL_CAMERAS", "1", 1);
    test::UseHeadlessDisplay();
    if (!window.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, 0, 0)) return false;
    test::RunUntilIdle();
    return true;
}

// Registers the window for the capture class's device changes.
inline HDEVNOTIFY WatchCaptureDevices(HWND hwnd) {
    DEV_BROADCAST_DEVICEINTERFACE filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = KSCATEGORY_CAPTURE;
    return RegisterDeviceNotification(hwnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

// The hand-over the application's frame callback makes: a slot taken with
// one exchange, the frame copied into one buffer, one post; a frame that
// finds the slot taken is dropped. The window's thread frees the slot.
class SlotCallback : public SampleGrabberCB {
public:
    static constexpr size_t FRAME_BYTES = 640 * 480 * 3;
    static constexpr UINT UM_FRAME_READY = WM_USER + 7;

    explicit SlotCallback(HWND window) : m_target(window) {}
    HRESULT SampleCB(double, const MediaSample&) override { return S_OK; }
    HRESULT BufferCB(double, const uint8_t* buffer, long length) override {
        ++calls;
        if (!slotFree.exchange(false)) return S_OK;
        std::memcpy(frame, buffer, std::min(size_t(length), FRAME_BYTES));
        ++posted;
        m_target.Post(UM_FRAME_READY, 0, 0);
        return S_OK;
    }

    std::atomic<bool> slotFree{true};
    std::atomic<int> calls{0};
    std::atomic<int> posted{0};
    uint8_t frame[FRAME_BYTES] = {};

private:
    PostTarget m_target;
};

// Frees the slot for each frame, as the main window does when it is done.
class FrameWindow : public Window {
public:
    SlotCallback* slot = nullptr;
    int frames = 0;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != SlotCallback::UM_FRAME_READY) return Window::OnMessage(message, wParam, lParam);
        ++frames;
        slot->slotFree = true;
        return 0;
    }
};

struct Graph {
    ~Graph() { TearDown(); }

    std::shared_ptr<FilterGraph> graph;
    std::shared_ptr<CaptureFilter> capture;
    std::shared_ptr<NullRenderer> null;
    std::shared_ptr<SampleGrabber> grabber;
    std::shared_ptr<MediaEvent> events;

    // The steps up to Run; the first failure's result, S_OK when it runs.
    HRESULT Build(const std::shared_ptr<VideoDevice>& device, SampleGrabberCB* callback, HWND notify = 0,
                  SIZE asked = SIZE{640, 480}) {
        graph = FilterGraph::Create();
        capture = DeviceMoniker(device).BindToObject();
        if (!capture) return E_FAIL;
        HRESULT hr = graph->AddFilter(capture, "Cap");
        if (FAILED(hr)) return hr;
        null = NullRenderer::Create();
        if (FAILED(hr = graph->AddFilter(null, "Null"))) return hr;
        grabber = SampleGrabber::Create();
        if (FAILED(hr = grabber->SetMediaType(AM_MEDIA_TYPE(MEDIATYPE_Video, MEDIASUBTYPE_RGB24)))) return hr;
        if (FAILED(hr = graph->AddFilter(grabber, "Grabber"))) return hr;
        Pin* out = capture->GetPin(PINDIR_OUTPUT, 0);
        if (StreamConfig* config = out->QueryStreamConfig()) {
            AM_MEDIA_TYPE type;
            if (config->GetFormat(&type) == S_OK) {
                type.videoInfo.bmiHeader.biWidth = asked.cx;
                type.videoInfo.bmiHeader.biHeight = asked.cy;
                config->SetFormat(type);
            }
        }
        if (FAILED(hr = graph->Connect(out, grabber->GetPin(PINDIR_INPUT, 0)))) return hr;
        if (FAILED(hr = graph->Connect(grabber->GetPin(PINDIR_OUTPUT, 0), null->GetPin(PINDIR_INPUT, 0)))) return hr;
        events = graph->QueryMediaEvent();
        if (notify) events->SetNotifyWindow(notify, UM_GRAPH_EVENT, GRAPH_EVENT_DATA);
        grabber->SetBufferSamples(false);
        grabber->SetOneShot(false);
        grabber->SetCallback(callback, 1);
        return graph->Run();
    }

    // In the capture code's order.
    void TearDown() {
        if (graph) graph->Stop();
        graph.reset();
        capture.reset();
        events.reset();
        grabber.reset();
        null.reset();
    }

    struct Event {
        long code;
        LONG_PTR param1;
        LONG_PTR param2;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> DrainEvents() {
        std::vector<Event> out;
        long code;
        LONG_PTR p1, p2;
        while (events && events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            out.push_back(Event{code, p1, p2});
            events->FreeEventParams(code, p1, p2);
        }
        return out;
    }
};

}  // namespace plat::video::testing
