/*
 * Reads the device's friendly name and binds it into a new CaptureFilter.
 */
#include "platform/video/DeviceMoniker.h"

namespace plat::video {

bool DeviceMoniker::ReadFriendlyName(std::string* name) const {
    if (!name) return false;
    std::string value;
    // On failure *name is left untouched.
    if (!m_device->ReadFriendlyName(value)) return false;
    *name = std::move(value);
    return true;
}

std::shared_ptr<CaptureFilter> DeviceMoniker::BindToObject() const {
    // The device must accept binding before a filter is made for it.
    if (!m_device->BindForGraph()) return nullptr;
    return std::make_shared<CaptureFilter>(m_device);
}

}  // namespace plat::video
