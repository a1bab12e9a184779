// The capture filter bound from a device moniker: one output pin that
// delivers the device's frames (24-bit, bottom-up). Connecting the pin
// claims the device (refused while another program holds it); disconnecting
// it gives the device up. In a graph, the device's EC_ERRORABORT and
// EC_DEVICE_LOST go to the graph's events, EC_DEVICE_LOST with this
// filter's Identity().
#pragma once

#include <memory>

#include "platform/video/Filter.h"
#include "platform/video/StreamConfig.h"
#include "platform/video/VideoDevice.h"

namespace plat::video {

class CaptureFilter : public Filter, private StreamConfig {
public:
    explicit CaptureFilter(std::shared_ptr<VideoDevice> device);
    ~CaptureFilter() override;

    // Null when the device offers no stream configuration.
    StreamConfig* QueryStreamConfig();
    const std::shared_ptr<VideoDevice>& Device() const { return m_device; }

private:
    HRESULT GetFormat(AM_MEDIA_TYPE* type) override;
    HRESULT SetFormat(const AM_MEDIA_TYPE& type) override;

    HRESULT CheckConnect(Pin& own, Pin& peer) override;
    void Disconnected(Pin& own) override;
    HRESULT Run() override;
    void Stop() override;
    void JoinedGraph(FilterGraph* graph) override;

    std::shared_ptr<VideoDevice> m_device;
};

}  // namespace plat::video
