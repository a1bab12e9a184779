/*
 * Holds the process-wide connected flag as a function-local atomic, created on first use and false
 * until set.
 */
#include "device/CameraConnection.h"

std::atomic<bool>& CameraConnectedFlag() {
    static std::atomic<bool> connected{false};
    return connected;
}
