// The sample grabber: passes every frame that reaches its input pin to the
// callback, on the device's streaming thread, and on to its output pin (a
// null renderer ends the stream there). Its media type limits what it
// connects to: only RGB24 video arrives here.
#pragma once

#include <atomic>
#include <memory>

#include "platform/video/Filter.h"
#include "platform/video/SampleGrabberCB.h"
#include "platform/video/VideoDevice.h"

namespace plat::video {

class SampleGrabber : public Filter, public FrameSink {
public:
    static std::shared_ptr<SampleGrabber> Create();
    SampleGrabber();

    // MEDIATYPE_Video with MEDIASUBTYPE_RGB24 (or either left None); the
    // format block is not used.
    HRESULT SetMediaType(const AM_MEDIA_TYPE& type);
    // Keeping a copy of the last sample is not offered: E_NOTIMPL for true.
    HRESULT SetBufferSamples(bool buffer);
    // One-shot: only the first frame after Run reaches the callback.
    HRESULT SetOneShot(bool oneShot);
    // whichMethod 0: SampleCB, 1: BufferCB; null removes the callback.
    HRESULT SetCallback(SampleGrabberCB* callback, long whichMethod);

    void Receive(const uint8_t* frame, size_t length, double sampleTime) override;

private:
    HRESULT CheckConnect(Pin& own, Pin& peer) override;
    HRESULT Run() override;

    std::atomic<SampleGrabberCB*> m_callback{nullptr};
    std::atomic<long> m_whichMethod{0};
    std::atomic<bool> m_oneShot{false};
    std::atomic<bool> m_shotTaken{false};
};

}  // namespace plat::video
