// The capture graph: filters added under names, output pins connected to
// input pins, run and stopped together, and the event queue their devices
// report to. Built, run, stopped and released on one thread (the user
// interface's); frames flow on the device's streaming thread meanwhile.
//
// Releasing the graph stops it, disconnects every pin (which gives the
// devices up) and takes the filters out; filters still held elsewhere live
// on outside any graph. There is no video window: nothing to hide or detach
// at tear-down.
#pragma once

#include <memory>
#include <vector>

#include "platform/video/Filter.h"
#include "platform/video/MediaEvent.h"

namespace plat::video {

class FilterGraph {
public:
    static std::shared_ptr<FilterGraph> Create();
    FilterGraph();
    ~FilterGraph();
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // E_INVALIDARG for a filter already in a graph, no name or a name taken.
    HRESULT AddFilter(const std::shared_ptr<Filter>& filter, const char* name);
    std::shared_ptr<Filter> FindFilterByName(const char* name) const;
    // Connects an output pin to an input pin of filters in this graph. The
    // downstream filter is asked first, then the upstream one (a capture
    // device is claimed here: VFW_E_CANNOT_CONNECT while another program
    // holds it).
    HRESULT Connect(Pin* out, Pin* in);
    // Runs every filter, the capture devices last; on a failure the ones
    // started are stopped again and the failure is returned.
    HRESULT Run();
    // Returns when no frame callback can run any more.
    HRESULT Stop();
    bool IsRunning() const { return m_running; }
    // The graph's event queue (shared with the devices reporting to it).
    std::shared_ptr<MediaEvent> QueryMediaEvent() const { return m_events; }

private:
    static bool IsSource(const Filter& filter);
    void Disconnect(Pin& pin);

    std::vector<std::shared_ptr<Filter>> m_filters;
    std::shared_ptr<MediaEvent> m_events;
    bool m_running = false;
};

}  // namespace plat::video
