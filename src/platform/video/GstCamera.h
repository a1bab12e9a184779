// A real camera through GStreamer: the device's own source element, a
// decoder when the camera offers only MJPEG, then
// videoconvert ! videoscale ! video/x-raw,format=BGR,width=W,height=H
// ! appsink (max-buffers 1, drop, no sync). Each sample is pulled in the
// appsink's callback on the streaming thread and its rows copied bottom-up
// into a buffer made at connect, so the streaming thread never waits and
// our side allocates nothing per frame. No GLib loop runs: the pipeline's
// bus has a sync handler (an error or the end of the stream: aborted).
//
// The device is claimed at connect: the pipeline is built and brought to
// READY (the device opened), and a V4L2 device another program streams from
// is refused. A camera the user named must be a UVC device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/VideoDevice.h"

struct _GstDevice;
struct _GstElement;
struct _GstAppSink;
struct _GstMessage;

namespace plat::video {

class GstCamera : public VideoDevice {
public:
    // Where the source element comes from: one of them, or none for a
    // camera that is not there (connecting it fails).
    struct Source {
        _GstDevice* device = nullptr;  // a monitor's device (a reference is taken)
        std::string node;              // a V4L2 device node, as v4l2src
        std::string description;       // a pipeline description ending in the camera's output
    };

    GstCamera(std::string friendlyName, const Source& source, bool requireUvc);
    ~GstCamera() override;

    bool ReadFriendlyName(std::string& name) const override;
    // The device node the camera was found at (empty when unknown).
    const std::string& Node() const { return m_node; }
    bool IsDevice(const _GstDevice* device) const { return device && device == m_device; }

    // The pipeline's callbacks: a sample waits in the appsink (streaming
    // thread); a message was posted on the bus (any thread).
    void HandleSample(_GstAppSink* sink);
    void HandleBusMessage(_GstMessage* message);

protected:
    SIZE Format() const override { return m_size; }
    bool SetFormat(SIZE size) override;
    bool Claim() override;
    void Unclaim() override;
    bool Start() override;
    void Stop() override;

private:
    _GstElement* MakeSource();
    bool BuildPipeline();

    std::string m_name;
    _GstDevice* m_device = nullptr;
    std::string m_node;
    std::string m_description;
    bool m_requireUvc = false;
    SIZE m_size{640, 480};

    _GstElement* m_pipeline = nullptr;
    std::vector<uint8_t> m_frame;  // made at connect, written on the streaming thread
};

// Whether GStreamer could be started (once per process).
bool StartGStreamer();

// A fake camera for tests and tools: `description` is a pipeline (for
// example "videotestsrc num-buffers=5") whose unlinked output is the
// camera's. Register it with RegisterVideoDevice. Null when GStreamer cannot
// start.
std::shared_ptr<VideoDevice> CreateElementCamera(std::string friendlyName, std::string description);

}  // namespace plat::video
