// The real cameras, from GStreamer's device monitor (class Video/Source), as
// the enumeration offers them:
// - none with ZX_NO_REAL_CAMERAS=1 (the tests) or when GStreamer cannot start;
// - with ZX_CAMERA naming a camera (its friendly name or a device node such
//   as /dev/video2), that camera first, under its own name when the
//   application accepts it and under ACCEPTED_CAMERA_NAMES[0] otherwise, so
//   that it is the one taken; connecting it fails when it is missing or not
//   a UVC device;
// - then every other camera under its own name, in the monitor's order (the
//   application takes none whose name it does not accept, so a laptop's
//   built-in camera never replaces the virtual one unless named).
// While a window watches the capture class the monitor runs: a camera
// plugged in or out reaches the device watch, and a removed camera's graph
// gets EC_DEVICE_LOST.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/video/GstCamera.h"

struct _GstDeviceMonitor;

namespace plat::video {

class CameraMonitor {
public:
    static CameraMonitor& Instance();

    std::vector<std::shared_ptr<VideoDevice>> Cameras();
    // Starts the monitor's hot-plug messages (once; nothing without real
    // cameras).
    void StartWatching();

    // The monitor's bus (any thread).
    void DeviceAdded(_GstDevice* device);
    void DeviceRemoved(_GstDevice* device);

private:
    CameraMonitor() = default;
    static bool RealCamerasWanted();
    bool EnsureMonitor();  // under m_lock
    std::shared_ptr<GstCamera> CameraFor(_GstDevice* device, const std::string& node, const std::string& name,
                                         bool named);
    std::shared_ptr<GstCamera> NamedCamera(const std::string& wanted, std::vector<_GstDevice*>& devices);

    std::mutex m_lock;
    _GstDeviceMonitor* m_monitor = nullptr;
    bool m_watching = false;
    // The cameras offered so far; kept so that a camera keeps its identity
    // from one enumeration to the next.
    std::vector<std::shared_ptr<GstCamera>> m_known;
};

}  // namespace plat::video
