/*
 * Adapts the emulated camera's FrameSource to the video layer's VideoDevice. Frames from the
 * source go to Deliver with a timestamp of frames produced divided by 30. A stream abort becomes
 * ReportAborted, and claim, start, stop and stepping forward to the source. RegisterVirtualCamera
 * and UnregisterVirtualCamera keep one registered device in a mutex-guarded global and point the
 * camera's plug listener at it.
 */
#include "capture/VirtualVideoDevice.h"

#include <mutex>

#include "platform/video/DeviceEnumerator.h"

using camchip::emu::FrameSource;
using camchip::emu::VirtualCamera;
using namespace plat::video;

VirtualVideoDevice::VirtualVideoDevice(VirtualCamera& camera, Pacing pacing)
    : VideoDevice(pacing), m_camera(camera), m_source(camera) {
    // Both callbacks capture this, which is why the destructor releases the source.
    m_source.SetCallback([this](const uint8_t* buffer, size_t length) {
        // The timestamp is in seconds: after 45 frames it is 45 / 30 = 1.5.
        Deliver(buffer, length, double(m_source.FramesProduced()) / FRAMES_PER_SECOND);
    });
    m_source.SetEventCallback([this](FrameSource::StreamEvent event) {
        if (event == FrameSource::StreamEvent::Aborted) ReportAborted();
    });
    // The device starts out with the camera's current plug state.
    InitPlugged(camera.IsPlugged());
}

VirtualVideoDevice::~VirtualVideoDevice() { m_source.Release(); }

bool VirtualVideoDevice::ReadFriendlyName(std::string& name) const {
    name = ACCEPTED_CAMERA_NAMES[0];
    return true;
}

plat::SIZE VirtualVideoDevice::Format() const {
    const FrameSource::FrameFormat format = m_source.Format();
    return plat::SIZE{format.width, format.height};
}

bool VirtualVideoDevice::SetFormat(plat::SIZE size) {
    // Only the source's fixed width and height are accepted. Any other size is refused, and
    // nothing changes either way.
    return size.cx == FrameSource::WIDTH && size.cy == FrameSource::HEIGHT;
}

bool VirtualVideoDevice::Claim() { return m_source.Claim(); }

void VirtualVideoDevice::Unclaim() { m_source.Release(); }

bool VirtualVideoDevice::Start() {
    // In stepped pacing no source thread is started; frames come only from ProduceFrame calls.
    return GetPacing() == Pacing::Stepped || m_source.Start(FRAMES_PER_SECOND);
}

void VirtualVideoDevice::Stop() { m_source.Stop(); }

bool VirtualVideoDevice::ProduceFrame() { return m_source.Step(); }

namespace {

std::mutex g_lock;
std::shared_ptr<VirtualVideoDevice> g_registered;

}  // namespace

std::shared_ptr<VirtualVideoDevice> RegisterVirtualCamera(VideoDevice::Pacing pacing) {
    // Any earlier device is removed first, which also clears its plug listener before the new one
    // is set.
    UnregisterVirtualCamera();
    VirtualCamera& camera = VirtualCamera::Instance();
    auto device = std::make_shared<VirtualVideoDevice>(camera, pacing);
    // The listener holds the device weakly: a graph may keep it past its
    // registration, and a later camera's listener replaces this one.
    std::weak_ptr<VirtualVideoDevice> weak = device;
    camera.SetPlugListener([weak](bool plugged) {
        if (auto d = weak.lock()) d->NotifyPlugged(plugged);
    });
    {
        std::lock_guard lock(g_lock);
        g_registered = device;
    }
    RegisterVideoDevice(device);
    return device;
}

void UnregisterVirtualCamera() {
    std::shared_ptr<VirtualVideoDevice> old;
    {
        std::lock_guard lock(g_lock);
        // The device is swapped out under the lock. The listener and the video layer are then
        // called without g_lock held.
        old.swap(g_registered);
    }
    if (!old) return;
    VirtualCamera::Instance().SetPlugListener(nullptr);
    UnregisterVideoDevice(old);
}
