// What WM_DEVICECHANGE carries (wParam the event, lParam the broadcast
// header), with the Windows values and layouts the system's code checks.
#pragma once

#include "platform/Types.h"

namespace plat {

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
    bool operator==(const GUID&) const = default;
};

// The device interface class of video capture devices.
constexpr GUID KSCATEGORY_CAPTURE{0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

// Events.
constexpr UINT DBT_DEVICEARRIVAL = 0x8000;
constexpr UINT DBT_DEVICEREMOVECOMPLETE = 0x8004;

// Device types of the broadcast header.
constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 5;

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

}  // namespace plat
