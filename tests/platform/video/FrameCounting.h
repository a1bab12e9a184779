// Counts the allocations of each side of the frame hand-over: the stepped
// device's thread (the frame, the grabber, the callback's copy and post) and
// the window's thread taking the message. Include after
// support/CountingNew.h, in the one source of the program that has it.
#pragma once

#include "platform/video/VideoDevice.h"
#include "platform/window/MessageLoop.h"

namespace plat::video::testing {

struct SideAllocations {
    long streaming = 0;
    long window = 0;
    int stepped = 0;  // frames the device produced
};

// After a few frames to warm up, `frames` frames counted.
inline SideAllocations CountHandOver(VideoDevice& device, int frames) {
    for (int i = 0; i < 3; ++i) {
        device.Step();
        PumpPending();
    }
    SideAllocations counted;
    for (int i = 0; i < frames; ++i) {
        g_allocations = 0;
        g_counting = true;
        counted.stepped += device.Step();
        g_counting = false;
        counted.streaming += g_allocations;
        g_allocations = 0;
        g_counting = true;
        PumpPending();
        g_counting = false;
        counted.window += g_allocations;
    }
    return counted;
}

}  // namespace plat::video::testing
