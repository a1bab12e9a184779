// A capture output pin's stream configuration: the format the device is
// asked for.
#pragma once

#include "platform/video/VideoDefs.h"

namespace plat::video {

class StreamConfig {
public:
    virtual ~StreamConfig() = default;
    // The current format, with its VIDEOINFOHEADER filled in.
    virtual HRESULT GetFormat(AM_MEDIA_TYPE* type) = 0;
    // Asks for the size in type->videoInfo.bmiHeader; a device that cannot
    // deliver it keeps its own.
    virtual HRESULT SetFormat(const AM_MEDIA_TYPE& type) = 0;
};

}  // namespace plat::video
