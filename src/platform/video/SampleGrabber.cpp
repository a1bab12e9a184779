/*
 * Hands frames to a registered callback. SetCallback stores the callback and its method in
 * atomics, which Receive reads on the streaming thread without a lock. Run re-arms one-shot mode,
 * and CheckConnect admits only a capture filter upstream.
 */
#include "platform/video/SampleGrabber.h"

#include <algorithm>
#include <climits>

#include "platform/video/CaptureFilter.h"

namespace plat::video {

std::shared_ptr<SampleGrabber> SampleGrabber::Create() { return std::make_shared<SampleGrabber>(); }

SampleGrabber::SampleGrabber() : Filter(1, 1) {}

HRESULT SampleGrabber::SetMediaType(const AM_MEDIA_TYPE& type) {
    // None acts as a wildcard. Anything else must be video and RGB24, which is all the devices
    // deliver.
    if (type.majortype != MajorType::None && type.majortype != MEDIATYPE_Video) return VFW_E_TYPE_NOT_ACCEPTED;
    if (type.subtype != SubType::None && type.subtype != MEDIASUBTYPE_RGB24) return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT SampleGrabber::SetBufferSamples(bool buffer) { return buffer ? E_NOTIMPL : S_OK; }

HRESULT SampleGrabber::SetOneShot(bool oneShot) {
    m_oneShot = oneShot;
    return S_OK;
}

HRESULT SampleGrabber::SetCallback(SampleGrabberCB* callback, long whichMethod) {
    if (whichMethod != 0 && whichMethod != 1) return E_INVALIDARG;
    m_whichMethod = whichMethod;
    m_callback.store(callback, std::memory_order_release);
    return S_OK;
}

void SampleGrabber::Receive(const uint8_t* frame, size_t length, double sampleTime) {
    // exchange sets the flag and returns its old value, so only one frame after Run gets through
    // even when two arrive at once.
    if (m_oneShot.load(std::memory_order_relaxed) && m_shotTaken.exchange(true)) return;
    SampleGrabberCB* callback = m_callback.load(std::memory_order_acquire);
    if (!callback) return;
    // A length above LONG_MAX is clipped to fit the callback's long.
    const long n = long(std::min<size_t>(length, LONG_MAX));
    if (m_whichMethod.load(std::memory_order_relaxed) == 1) callback->BufferCB(sampleTime, frame, n);
    else callback->SampleCB(sampleTime, MediaSample{frame, n});
}

HRESULT SampleGrabber::CheckConnect(Pin& own, Pin& peer) {
    // Upstream of the grabber only capture devices deliver, and all of them
    // deliver RGB24 video, which a type left None also takes.
    if (own.QueryDirection() == PINDIR_INPUT && !dynamic_cast<CaptureFilter*>(&peer.Owner()))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT SampleGrabber::Run() {
    m_shotTaken = false;
    return S_OK;
}

}  // namespace plat::video
