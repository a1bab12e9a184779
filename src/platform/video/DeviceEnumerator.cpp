/*
 * Builds snapshots of the video input devices: the camera monitor's list followed by the
 * in-process devices in g_inProcess, with unplugged ones dropped. Registering and unregistering
 * change that list under g_lock and announce the change to the device watch only for plugged
 * devices.
 */
#include "platform/video/DeviceEnumerator.h"

#include <algorithm>
#include <mutex>

#include "platform/video/CameraMonitor.h"
#include "platform/video/DeviceWatch.h"

namespace plat::video {

namespace {

// Guards g_inProcess only; the camera monitor has its own lock.
std::mutex g_lock;
std::vector<std::shared_ptr<VideoDevice>> g_inProcess;

}  // namespace

std::unique_ptr<DeviceEnumerator> DeviceEnumerator::CreateVideoInputEnumerator() {
    auto e = std::make_unique<DeviceEnumerator>();
    // Taken before g_lock, so the two locks are never held together here.
    e->m_devices = CameraMonitor::Instance().Cameras();
    {
        std::lock_guard lock(g_lock);
        e->m_devices.insert(e->m_devices.end(), g_inProcess.begin(), g_inProcess.end());
    }
    // Filtered after merging, so an unplugged device of either kind is left out.
    std::erase_if(e->m_devices, [](const auto& d) { return !d->IsPlugged(); });
    return e;
}

bool DeviceEnumerator::Next(std::shared_ptr<DeviceMoniker>* moniker) {
    if (!moniker || m_next >= m_devices.size()) return false;
    *moniker = std::make_shared<DeviceMoniker>(m_devices[m_next++]);
    return true;
}

bool RegisterVideoDevice(const std::shared_ptr<VideoDevice>& device) {
    {
        std::lock_guard lock(g_lock);
        // Duplicates are found by pointer, not by name.
        if (!device || std::find(g_inProcess.begin(), g_inProcess.end(), device) != g_inProcess.end()) return false;
        g_inProcess.push_back(device);
    }
    // Broadcast after g_lock is released; a device registered while unplugged is not announced.
    if (device->IsPlugged()) BroadcastDeviceChange(true);
    return true;
}

bool UnregisterVideoDevice(const std::shared_ptr<VideoDevice>& device) {
    {
        std::lock_guard lock(g_lock);
        // std::erase returns how many were removed; 0 means the device was never registered.
        if (std::erase(g_inProcess, device) == 0) return false;
    }
    if (device->IsPlugged()) BroadcastDeviceChange(false);
    return true;
}

}  // namespace plat::video
