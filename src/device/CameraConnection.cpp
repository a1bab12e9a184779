#include "device/CameraConnection.h"

namespace device {

std::atomic<bool>& CameraConnectedFlag() {
    static std::atomic<bool> connected{false};
    return connected;
}

}  // namespace device
