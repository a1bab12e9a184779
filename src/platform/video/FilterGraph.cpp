/*
 * Owns its filters through shared pointers and keeps the peer links between pins, always setting
 * and clearing both sides together. Connect checks both pins, then asks the downstream filter,
 * then the upstream one. Run starts the other filters before the capture filters and Stop stops
 * them in the reverse order. The destructor stops the graph, disconnects every pin and takes each
 * filter out of the graph.
 */
#include "platform/video/FilterGraph.h"

#include "platform/video/CaptureFilter.h"

namespace plat::video {

std::shared_ptr<FilterGraph> FilterGraph::Create() { return std::make_shared<FilterGraph>(); }

FilterGraph::FilterGraph() : m_events(std::make_shared<MediaEvent>()) {}

FilterGraph::~FilterGraph() {
    // Stopped before disconnecting, so no device is given up while it is still streaming.
    Stop();
    for (auto& filter : m_filters) {
        // Disconnect tells both owners, so each capture filter gives its device up here.
        for (auto& pin : filter->m_pins) Disconnect(*pin);
        filter->JoinedGraph(nullptr);
        filter->m_graph = nullptr;
        filter->m_name.clear();
    }
}

// Only capture filters count as sources.
bool FilterGraph::IsSource(const Filter& filter) { return dynamic_cast<const CaptureFilter*>(&filter) != nullptr; }

HRESULT FilterGraph::AddFilter(const std::shared_ptr<Filter>& filter, const char* name) {
    if (!filter) return E_POINTER;
    // E_INVALIDARG for a filter already in a graph, a missing or empty name, or a name already
    // taken.
    if (filter->m_graph || !name || !*name || FindFilterByName(name)) return E_INVALIDARG;
    filter->m_graph = this;
    filter->m_name = name;
    m_filters.push_back(filter);
    // Called after m_graph is set, so a capture filter can bind its device's events to this
    // graph's queue.
    filter->JoinedGraph(this);
    return S_OK;
}

std::shared_ptr<Filter> FilterGraph::FindFilterByName(const char* name) const {
    for (const auto& filter : m_filters)
        if (name && filter->m_name == name) return filter;
    return nullptr;
}

HRESULT FilterGraph::Connect(Pin* out, Pin* in) {
    if (!out || !in) return E_POINTER;
    if (out->QueryDirection() != PINDIR_OUTPUT || in->QueryDirection() != PINDIR_INPUT) return E_INVALIDARG;
    if (out->Owner().m_graph != this || in->Owner().m_graph != this) return VFW_E_NOT_IN_GRAPH;
    if (out->m_peer || in->m_peer) return VFW_E_ALREADY_CONNECTED;
    // No connection is made while running.
    if (m_running) return E_UNEXPECTED;
    // The upstream filter is asked only after the downstream one accepts, so a capture device is
    // not claimed for a connection the downstream filter refuses.
    HRESULT hr = in->Owner().CheckConnect(*in, *out);
    if (SUCCEEDED(hr)) hr = out->Owner().CheckConnect(*out, *in);
    if (FAILED(hr)) return hr;
    out->m_peer = in;
    in->m_peer = out;
    return S_OK;
}

void FilterGraph::Disconnect(Pin& pin) {
    Pin* peer = pin.m_peer;
    if (!peer) return;
    // Links are cleared before the callbacks, so each owner sees its pin as already unconnected.
    pin.m_peer = nullptr;
    peer->m_peer = nullptr;
    pin.Owner().Disconnected(pin);
    peer->Owner().Disconnected(*peer);
}

HRESULT FilterGraph::Run() {
    if (m_running) return S_OK;
    // Downstream filters are ready before the first frame leaves a device.
    for (bool sources : {false, true}) {
        for (auto& filter : m_filters) {
            if (IsSource(*filter) != sources) continue;
            const HRESULT hr = filter->Run();
            if (FAILED(hr)) {
                // m_running is set so that Stop does not return early; Stop then calls Stop on
                // every filter, including those whose Run never ran.
                m_running = true;
                Stop();
                return hr;
            }
        }
    }
    m_running = true;
    return S_OK;
}

HRESULT FilterGraph::Stop() {
    if (!m_running) return S_OK;
    // Sources stop first, so no frame reaches a filter that has already stopped.
    for (bool sources : {true, false})
        for (auto& filter : m_filters)
            if (IsSource(*filter) == sources) filter->Stop();
    m_running = false;
    return S_OK;
}

}  // namespace plat::video
