#include "platform/video/CaptureFilter.h"

#include <cstdlib>

#include "platform/video/FilterGraph.h"

namespace plat::video {

CaptureFilter::CaptureFilter(std::shared_ptr<VideoDevice> device) : Filter(0, 1), m_device(std::move(device)) {}

CaptureFilter::~CaptureFilter() {
    // The claim and event binding are dropped so the device neither stays claimed nor reports
    // under the identity of a destroyed filter.
    m_device->GraphUnclaim(this);
    m_device->BindEvents(nullptr, Identity());
}

StreamConfig* CaptureFilter::QueryStreamConfig() {
    return m_device->GraphHasStreamConfig() ? static_cast<StreamConfig*>(this) : nullptr;
}

HRESULT CaptureFilter::GetFormat(AM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    const SIZE size = m_device->GraphFormat();
    *type = AM_MEDIA_TYPE{};
    type->majortype = MEDIATYPE_Video;
    type->subtype = MEDIASUBTYPE_RGB24;
    type->hasFormat = true;
    VIDEOINFOHEADER& vi = type->videoInfo;
    vi.rcSource = vi.rcTarget = RECT{0, 0, size.cx, size.cy};
    vi.bmiHeader.biWidth = size.cx;
    vi.bmiHeader.biHeight = size.cy;
    vi.bmiHeader.biBitCount = 24;
    vi.bmiHeader.biSizeImage = DWORD(size.cx) * DWORD(size.cy) * 3;
    return S_OK;
}

HRESULT CaptureFilter::SetFormat(const AM_MEDIA_TYPE& type) {
    if (!type.hasFormat || type.majortype != MEDIATYPE_Video) return VFW_E_TYPE_NOT_ACCEPTED;
    const BITMAPINFOHEADER& h = type.videoInfo.bmiHeader;
    // A negative height (top-down) is accepted and passed as its absolute value: -480 becomes 480.
    // The subtype is not checked.
    if (h.biWidth <= 0 || h.biHeight == 0) return E_INVALIDARG;
    return m_device->GraphSetFormat(SIZE{h.biWidth, std::abs(h.biHeight)}) ? S_OK : E_FAIL;
}

HRESULT CaptureFilter::CheckConnect(Pin&, Pin&) {
    // The device is claimed at connect time; a refusal becomes VFW_E_CANNOT_CONNECT.
    return m_device->GraphClaim(this) ? S_OK : VFW_E_CANNOT_CONNECT;
}

void CaptureFilter::Disconnected(Pin&) { m_device->GraphUnclaim(this); }

HRESULT CaptureFilter::Run() {
    Pin* peer = GetPin(PINDIR_OUTPUT, 0)->ConnectedTo();
    if (!peer) return VFW_E_NOT_CONNECTED;
    // Frames go straight to the peer's owner, which must implement FrameSink.
    auto* sink = dynamic_cast<FrameSink*>(&peer->Owner());
    if (!sink) return E_UNEXPECTED;
    return m_device->GraphRun(sink) ? S_OK : E_FAIL;
}

void CaptureFilter::Stop() {
    // Only the connected filter holds the device; another one over the same
    // device must not stop it.
    if (GetPin(PINDIR_OUTPUT, 0)->ConnectedTo()) m_device->GraphStop();
}

void CaptureFilter::JoinedGraph(FilterGraph* graph) {
    // Events go to the queue of the graph joined; null, on leaving a graph, unbinds them.
    if (graph) m_device->BindEvents(graph->QueryMediaEvent(), Identity());
    else m_device->BindEvents(nullptr, Identity());
}

}  // namespace plat::video
