// The process-wide camera connected flag: set and cleared by the camera
// connection sequence and the main window, read before every camera command.
#pragma once

#include <atomic>

std::atomic<bool>& CameraConnectedFlag();
