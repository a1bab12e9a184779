/*
 * Gives the owning capture filter's stream configuration for output pins, and null for every other
 * pin.
 */
#include "platform/video/Pin.h"

#include "platform/video/CaptureFilter.h"

namespace plat::video {

StreamConfig* Pin::QueryStreamConfig() const {
    auto* capture = dynamic_cast<CaptureFilter*>(&m_owner);
    return capture && m_direction == PINDIR_OUTPUT ? capture->QueryStreamConfig() : nullptr;
}

}  // namespace plat::video
