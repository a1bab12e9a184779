// What the sample grabber calls for every frame, on the device's streaming
// thread: SampleCB (callback type 0) or BufferCB (callback type 1) with one
// contiguous frame, 24-bit, rows bottom-up, valid only during the call. The
// callback must not block: the stream waits for it.
#pragma once

#include <cstdint>

#include "platform/video/VideoDefs.h"

namespace plat::video {

struct MediaSample {
    const uint8_t* buffer = nullptr;
    long length = 0;
};

class SampleGrabberCB {
public:
    virtual ~SampleGrabberCB() = default;
    virtual HRESULT SampleCB(double sampleTime, const MediaSample& sample) = 0;
    virtual HRESULT BufferCB(double sampleTime, const uint8_t* buffer, long length) = 0;
};

}  // namespace plat::video
