/*
 * Creates a filter's pins and finds them by direction and index; the default connection check
 * accepts any peer.
 */
#include "platform/video/Filter.h"

namespace plat::video {

Filter::Filter(int inputs, int outputs) {
    // Inputs are stored before outputs; GetPin counts within one direction, so this order only
    // fixes the order within each direction.
    for (int i = 0; i < inputs; ++i) m_pins.push_back(std::make_unique<Pin>(*this, PINDIR_INPUT));
    for (int i = 0; i < outputs; ++i) m_pins.push_back(std::make_unique<Pin>(*this, PINDIR_OUTPUT));
}

Filter::~Filter() = default;

Pin* Filter::GetPin(PinDirection direction, int index) {
    for (auto& pin : m_pins) {
        if (pin->QueryDirection() != direction) continue;
        // index counts down over the pins of that direction: index 1 returns the second output
        // pin. A negative index never matches.
        if (index-- == 0) return pin.get();
    }
    return nullptr;
}

HRESULT Filter::CheckConnect(Pin&, Pin&) { return S_OK; }

}  // namespace plat::video
