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

using plat::DBT_DEVICEARRIVAL;
using plat::DBT_DEVICEREMOVECOMPLETE;
using plat::DBT_DEVTYP_DEVICEINTERFACE;
using plat::DEV_BROADCAST_DEVICEINTERFACE;
using plat::DEV_BROADCAST_HDR;
constexpr DWORD DEVICE_NOTIFY_WINDOW_HANDLE = 0;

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
