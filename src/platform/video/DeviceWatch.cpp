/*
 * Keeps the windows registered for device notifications in a table under g_lock and posts
 * WM_DEVICECHANGE to those registered for the capture class. Handles come from a counter starting
 * at 1, so 0 is free to mean failure. Registering for the capture class also starts the camera
 * monitor's hot-plug messages.
 */
#include "platform/video/DeviceWatch.h"

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/video/CameraMonitor.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"

namespace plat::video {

namespace {

// Static storage keeps the lParam of each posted message valid after the post.
const DEV_BROADCAST_DEVICEINTERFACE CAPTURE_BROADCAST{sizeof(DEV_BROADCAST_DEVICEINTERFACE),
                                                     DBT_DEVTYP_DEVICEINTERFACE, 0, KSCATEGORY_CAPTURE, {}};

struct Registration {
    HDEVNOTIFY handle;
    HWND hwnd;
    GUID classGuid;
};

std::mutex g_lock;
std::vector<Registration> g_registrations;
// Only incremented, so a handle is not handed out twice.
HDEVNOTIFY g_nextHandle = 1;

}  // namespace

HDEVNOTIFY RegisterDeviceNotification(HWND recipient, const void* filter, DWORD flags) {
    // Only the window-handle flag, a non-null filter and a live window are accepted.
    if (flags != DEVICE_NOTIFY_WINDOW_HANDLE || !filter || !IsWindow(recipient)) return 0;
    const auto* f = static_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(filter);
    if (f->dbcc_size < sizeof(DEV_BROADCAST_HDR) || f->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return 0;
    // Only a whole interface filter carries a class.
    GUID cls = f->dbcc_size >= offsetof(DEV_BROADCAST_DEVICEINTERFACE, dbcc_name) ? f->dbcc_classguid : GUID{};
    // Real cameras come and go only while someone listens.
    if (cls == KSCATEGORY_CAPTURE) CameraMonitor::Instance().StartWatching();
    // Taken after StartWatching, which may lead to BroadcastDeviceChange, which takes g_lock
    // itself.
    std::lock_guard lock(g_lock);
    g_registrations.push_back(Registration{g_nextHandle, recipient, cls});
    return g_nextHandle++;
}

bool UnregisterDeviceNotification(HDEVNOTIFY handle) {
    std::lock_guard lock(g_lock);
    // An unknown handle, or one already removed, returns false.
    return std::erase_if(g_registrations, [&](const Registration& r) { return r.handle == handle; }) > 0;
}

void BroadcastDeviceChange(bool arrival) {
    std::vector<HWND> targets;
    {
        std::lock_guard lock(g_lock);
        for (const Registration& r : g_registrations)
            if (r.classGuid == KSCATEGORY_CAPTURE) targets.push_back(r.hwnd);
    }
    // Posted outside g_lock from a copied list, so posting never holds the lock.
    for (HWND hwnd : targets)
        PostMessage(hwnd, WM_DEVICECHANGE, arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                    LPARAM(&CAPTURE_BROADCAST));
}

}  // namespace plat::video
