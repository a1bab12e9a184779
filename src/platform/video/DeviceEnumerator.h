// The video input devices, in a stable order: real cameras first (as the
// camera monitor offers them), then in-process devices in the order they
// were registered. A device that is unplugged is not listed. Each
// enumerator is a snapshot taken when it is made.
//
// In-process devices (the virtual camera's adapter, the tests' fakes) are
// registered by the program; registering one announces its arrival to the
// device watch, unregistering its removal.
#pragma once

#include <memory>
#include <vector>

#include "platform/video/DeviceMoniker.h"

namespace plat::video {

class DeviceEnumerator {
public:
    // The devices now.
    static std::unique_ptr<DeviceEnumerator> CreateVideoInputEnumerator();

    // The next device; false after the last.
    bool Next(std::shared_ptr<DeviceMoniker>* moniker);
    void Reset() { m_next = 0; }

private:
    std::vector<std::shared_ptr<VideoDevice>> m_devices;
    size_t m_next = 0;
};

// False when the device is null or already registered.
bool RegisterVideoDevice(const std::shared_ptr<VideoDevice>& device);
// False when it was not registered.
bool UnregisterVideoDevice(const std::shared_ptr<VideoDevice>& device);

}  // namespace plat::video
