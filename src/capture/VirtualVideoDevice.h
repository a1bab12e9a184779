// The virtual camera's video face as a video input device, "Video Camera
// Device": frames from camchip::emu::FrameSource (on its own thread at 30
// frames a second, or one per Step for tests), its end of stream as
// EC_ERRORABORT, unplugging and replugging (VirtualCamera's plug listener)
// as EC_DEVICE_LOST and the device watch's removal and arrival. Connecting
// claims the camera's video device: refused while it is unplugged or
// another program holds it, which fails that build step. The camera
// delivers its own format, whatever size the graph asks for.
#pragma once

#include <memory>

#include "camchip/emulator/FrameSource.h"
#include "camchip/emulator/VirtualCamera.h"
#include "platform/video/VideoDevice.h"

class VirtualVideoDevice : public plat::video::VideoDevice {
public:
    static constexpr double FRAMES_PER_SECOND = 30.0;

    VirtualVideoDevice(camchip::emu::VirtualCamera& camera, Pacing pacing);
    ~VirtualVideoDevice() override;

    bool ReadFriendlyName(std::string& name) const override;

protected:
    plat::SIZE Format() const override;
    bool SetFormat(plat::SIZE size) override;
    bool Claim() override;
    void Unclaim() override;
    bool Start() override;
    void Stop() override;
    bool ProduceFrame() override;

private:
    camchip::emu::VirtualCamera& m_camera;
    camchip::emu::FrameSource m_source;
};

// Registers the process's virtual camera with the video layer (the
// application does this once at start-up; tests pass Pacing::Stepped and
// step the device returned). A camera registered before is replaced.
std::shared_ptr<VirtualVideoDevice> RegisterVirtualCamera(
    plat::video::VideoDevice::Pacing pacing = plat::video::VideoDevice::Pacing::OwnThread);
// Takes it out of the device list and stops listening to its plugging.
void UnregisterVirtualCamera();
