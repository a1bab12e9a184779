// A filter's pin: an input or an output, connected to at most one pin of the
// other direction by the graph.
#pragma once

#include "platform/video/VideoDefs.h"

namespace plat::video {

class Filter;
class StreamConfig;

class Pin {
public:
    Pin(Filter& owner, PinDirection direction) : m_owner(owner), m_direction(direction) {}
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

    Filter& Owner() const { return m_owner; }
    PinDirection QueryDirection() const { return m_direction; }
    Pin* ConnectedTo() const { return m_peer; }
    // The stream configuration of a capture device's output pin; null when
    // the pin has none.
    StreamConfig* QueryStreamConfig() const;

private:
    friend class FilterGraph;
    Filter& m_owner;
    const PinDirection m_direction;
    Pin* m_peer = nullptr;
};

}  // namespace plat::video
