// The main window's private messages, posted (never sent) by the panels, the
// tool window, the capture graph and the frame callback. Their values count
// from WM_USER, as the original program numbered them.
#pragma once

#include "platform/window/Messages.h"

// wParam 0: connect the camera unless it is connected already.
constexpr plat::UINT UM_DEVICE_ARRIVAL = plat::WM_USER + 1;
// wParam 0: ask the chip library whether the camera still answers.
constexpr plat::UINT UM_DEVICE_REMOVAL = plat::WM_USER + 2;
// Drain the capture graph's events.
constexpr plat::UINT UM_GRAPH_EVENT = plat::WM_USER + 4;
// wParam 0: the frame buffer holds a frame to draw.
constexpr plat::UINT UM_FRAME_READY = plat::WM_USER + 7;
// wParam 0: start or stop the AVI recording.
constexpr plat::UINT UM_AVI_START = plat::WM_USER + 9;
constexpr plat::UINT UM_AVI_STOP = plat::WM_USER + 10;
// wParam AVI_FAILED_DISK_FULL or AVI_FAILED_WRITE: the recording stopped.
constexpr plat::UINT UM_AVI_FAILED = plat::WM_USER + 11;
// wParam PANELS_DISABLE or PANELS_ENABLE: the adjustment and view panels.
constexpr plat::UINT UM_PANELS_ENABLE = plat::WM_USER + 15;
// wParam 0: a stamp switch changed; the main window locks or unlocks the
// picture format and the raw capture.
constexpr plat::UINT UM_OVERLAY_CHANGED = plat::WM_USER + 16;

constexpr plat::WPARAM AVI_FAILED_DISK_FULL = 1;
constexpr plat::WPARAM AVI_FAILED_WRITE = 3;
constexpr plat::WPARAM PANELS_DISABLE = 1;
constexpr plat::WPARAM PANELS_ENABLE = 2;
