// A filter of the capture graph: its pins, the graph and name it was added
// under, and what the graph asks of it when pins connect, when it runs and
// when it stops. Identity() is what EC_DEVICE_LOST carries to name a
// capture filter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/video/Pin.h"
#include "platform/video/VideoDefs.h"

namespace plat::video {

class FilterGraph;

class Filter {
public:
    virtual ~Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // The index-th pin of that direction, null when there is none.
    Pin* GetPin(PinDirection direction, int index);
    LONG_PTR Identity() const { return LONG_PTR(this); }
    // The name given to AddFilter; empty outside a graph.
    const std::string& Name() const { return m_name; }
    FilterGraph* Graph() const { return m_graph; }

protected:
    Filter(int inputs, int outputs);

    // `own` is about to connect to `peer`; a failure refuses the connection.
    virtual HRESULT CheckConnect(Pin& own, Pin& peer);
    virtual void Disconnected(Pin& /*own*/) {}
    virtual HRESULT Run() { return S_OK; }
    virtual void Stop() {}
    // Added to a graph (events: its event queue) or taken out (null).
    virtual void JoinedGraph(FilterGraph* /*graph*/) {}

private:
    friend class FilterGraph;
    std::vector<std::unique_ptr<Pin>> m_pins;
    FilterGraph* m_graph = nullptr;
    std::string m_name;
};

}  // namespace plat::video
