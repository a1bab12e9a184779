// One video input device as the enumeration lists it: its friendly name,
// read on demand, and the capture filter bound from it.
#pragma once

#include <memory>
#include <string>

#include "platform/video/CaptureFilter.h"

namespace plat::video {

class DeviceMoniker {
public:
    explicit DeviceMoniker(std::shared_ptr<VideoDevice> device) : m_device(std::move(device)) {}

    // The "FriendlyName" property; false when the device has none readable.
    bool ReadFriendlyName(std::string* name) const;
    // The device's capture filter; null when the device cannot be bound.
    std::shared_ptr<CaptureFilter> BindToObject() const;
    const std::shared_ptr<VideoDevice>& Device() const { return m_device; }

private:
    std::shared_ptr<VideoDevice> m_device;
};

}  // namespace plat::video
