// A video input device as the capture graph drives it: a real camera
// (GStreamer) or an in-process device (the virtual camera, the tests' fake
// devices). Implementations give the build steps and a stream of frames;
// this base carries the frames to the graph, the stream's end and the
// device's plugging to the graph's events and to the device watch.
//
// Threads: the build steps, Start and Stop run on the thread that drives the
// graph. Frames come from the device's streaming thread (OwnThread) or from
// the thread calling Step (Stepped), one frame per call, so tests and
// benchmarks do not depend on timing. Deliver never locks: the sink is set
// before Start and cleared only after Stop has returned.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/video/VideoDefs.h"

namespace plat::video {

class MediaEvent;

// Where a running device's frames go (the sample grabber).
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void Receive(const uint8_t* frame, size_t length, double sampleTime) = 0;
};

class VideoDevice : public std::enable_shared_from_this<VideoDevice> {
public:
    enum class Pacing { OwnThread, Stepped };

    virtual ~VideoDevice();
    VideoDevice(const VideoDevice&) = delete;
    VideoDevice& operator=(const VideoDevice&) = delete;

    // The "FriendlyName" property; false when it cannot be read.
    virtual bool ReadFriendlyName(std::string& name) const = 0;

    Pacing GetPacing() const { return m_pacing; }
    // A Stepped device: one frame through the graph on the caller's thread.
    // False unless the device runs in a graph and produced a frame.
    bool Step();
    bool IsRunning() const { return m_running.load(); }

    // The device was removed (false) or came back (true): registered windows
    // get WM_DEVICECHANGE, the graph holding the device EC_DEVICE_LOST. Any
    // thread; a repeated state is ignored.
    void NotifyPlugged(bool plugged);
    bool IsPlugged() const { return m_plugged.load(); }

    // The graph's side (CaptureFilter).
    bool BindForGraph() { return Bind(); }
    bool GraphHasStreamConfig() const { return HasStreamConfig(); }
    SIZE GraphFormat() const { return Format(); }
    bool GraphSetFormat(SIZE size) { return SetFormat(size); }
    // One capture filter holds the device at a time; another's claim fails.
    bool GraphClaim(const void* owner);
    void GraphUnclaim(const void* owner);
    bool IsClaimed() const { return m_owner != nullptr; }
    // Starts delivering to `sink`; false when the device would not start.
    bool GraphRun(FrameSink* sink);
    // Returns when no frame can reach the sink any more.
    void GraphStop();
    // Where EC_ERRORABORT and EC_DEVICE_LOST go, and the identity they carry;
    // null unbinds (only when `identity` is the one bound).
    void BindEvents(std::shared_ptr<MediaEvent> events, LONG_PTR identity);

protected:
    explicit VideoDevice(Pacing pacing);
    // Whether the device is there when it is made; announces nothing.
    void InitPlugged(bool plugged) { m_plugged = plugged; }

    // Build steps, in the order the graph takes them.
    virtual bool Bind() { return true; }
    virtual bool HasStreamConfig() const { return true; }
    virtual SIZE Format() const = 0;
    // The size the graph asks for; the device may keep its own.
    virtual bool SetFormat(SIZE size) = 0;
    // Taking the device when the graph connects it; false while another
    // program holds it (or it is gone).
    virtual bool Claim() = 0;
    virtual void Unclaim() = 0;
    // OwnThread devices begin delivering from their own thread; Stepped ones
    // get ready for ProduceFrame.
    virtual bool Start() = 0;
    // Returns when no Deliver runs any more.
    virtual void Stop() = 0;
    // Stepped devices: one frame through Deliver on this thread.
    virtual bool ProduceFrame() { return false; }

    // For implementations, on the streaming thread (or in ProduceFrame).
    void Deliver(const uint8_t* frame, size_t length, double sampleTime) {
        if (FrameSink* sink = m_sink.load(std::memory_order_acquire)) sink->Receive(frame, length, sampleTime);
    }
    // The stream ended (an error, the end of the stream): EC_ERRORABORT once
    // per run, and only for a run that started (one reported while Start is
    // under way is queued when it returns true). Any thread.
    void ReportAborted();

private:
    enum class Phase { Stopped, Starting, Running };

    // The events bound and the identity they carry.
    std::shared_ptr<MediaEvent> BoundEvents(LONG_PTR* identity);
    // Returns whether an abort was reported in this run.
    bool SetPhase(Phase phase);
    void QueueAbort();

    const Pacing m_pacing;
    std::atomic<FrameSink*> m_sink{nullptr};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_plugged{true};
    const void* m_owner = nullptr;  // the capture filter holding the device
    std::mutex m_stepLock;  // a Step against Start and Stop

    std::mutex m_bindLock;  // the members below
    std::shared_ptr<MediaEvent> m_events;
    LONG_PTR m_identity = 0;
    Phase m_phase = Phase::Stopped;
    bool m_abortReported = false;
};

}  // namespace plat::video
