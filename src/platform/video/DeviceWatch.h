// The device watch: windows registered for the video capture class get
// WM_DEVICECHANGE posted when a camera arrives (DBT_DEVICEARRIVAL) or is
// removed (DBT_DEVICEREMOVECOMPLETE), with lParam pointing at a constant
// broadcast header (size 32, DBT_DEVTYP_DEVICEINTERFACE, KSCATEGORY_CAPTURE,
// no name) that stays valid for the life of the process. In-process devices
// feed it through VideoDevice::NotifyPlugged, real cameras through the
// camera monitor.
#pragma once

#include "platform/video/VideoDefs.h"

namespace plat::video {

constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 5;
constexpr DWORD DEVICE_NOTIFY_WINDOW_HANDLE = 0;

struct DEV_BROADCAST_HDR {
    DWORD dbch_size = 0;
    DWORD dbch_devicetype = 0;
    DWORD dbch_reserved = 0;
};

struct DEV_BROADCAST_DEVICEINTERFACE {
    DWORD dbcc_size = 0;
    DWORD dbcc_devicetype = 0;
    DWORD dbcc_reserved = 0;
    GUID dbcc_classguid;
    char dbcc_name[1] = {};
};
static_assert(sizeof(DEV_BROADCAST_DEVICEINTERFACE) == 32);

using HDEVNOTIFY = uintptr_t;

// `filter` is a DEV_BROADCAST_DEVICEINTERFACE of at least the header's size
// with type DBT_DEVTYP_DEVICEINTERFACE; the window hears the changes of its
// class (only KSCATEGORY_CAPTURE ever changes here). 0 for a bad filter,
// window or flags.
HDEVNOTIFY RegisterDeviceNotification(HWND recipient, const void* filter, DWORD flags);
bool UnregisterDeviceNotification(HDEVNOTIFY handle);

// Posts the change to every window registered for the capture class. Any
// thread.
void BroadcastDeviceChange(bool arrival);

}  // namespace plat::video
