/*
 * Holds a capture device's graph-side state and forwards to the device's Claim, Start, Stop and
 * Unclaim. GraphClaim records one owner, and GraphUnclaim stops the stream before unclaiming.
 * GraphRun and GraphStop switch the sink and running flag under the step lock. The phase and abort
 * flag, guarded by the bind lock, decide whether an abort is queued at once, after starting, or
 * not at all.
 */
#include "platform/video/VideoDevice.h"

#include "platform/video/DeviceWatch.h"
#include "platform/video/MediaEvent.h"

namespace plat::video {

VideoDevice::VideoDevice(Pacing pacing) : m_pacing(pacing) {}

VideoDevice::~VideoDevice() = default;

bool VideoDevice::Step() {
    std::lock_guard lock(m_stepLock);
    if (m_pacing != Pacing::Stepped || !m_running) return false;
    return ProduceFrame();
}

bool VideoDevice::GraphClaim(const void* owner) {
    // A repeated claim by the same owner succeeds without claiming again. Any other owner is
    // refused.
    if (m_owner) return m_owner == owner;
    if (!Claim()) return false;
    m_owner = owner;
    return true;
}

void VideoDevice::GraphUnclaim(const void* owner) {
    if (!m_owner || m_owner != owner) return;
    GraphStop();
    Unclaim();
    m_owner = nullptr;
}

bool VideoDevice::GraphRun(FrameSink* sink) {
    std::lock_guard lock(m_stepLock);
    if (m_running) return true;
    SetPhase(Phase::Starting);
    m_sink.store(sink, std::memory_order_release);
    if (!Start()) {
        SetPhase(Phase::Stopped);
        m_sink.store(nullptr, std::memory_order_release);
        return false;
    }
    m_running = true;
    // A stream that ended while it was starting is reported now.
    if (SetPhase(Phase::Running)) QueueAbort();
    return true;
}

void VideoDevice::GraphStop() {
    std::lock_guard lock(m_stepLock);
    if (!m_running) return;
    SetPhase(Phase::Stopped);  // what the stopping itself reports is not news
    Stop();
    m_running = false;
    m_sink.store(nullptr, std::memory_order_release);
}

bool VideoDevice::SetPhase(Phase phase) {
    std::lock_guard lock(m_bindLock);
    if (phase == Phase::Starting) m_abortReported = false;
    m_phase = phase;
    return m_abortReported;
}

void VideoDevice::BindEvents(std::shared_ptr<MediaEvent> events, LONG_PTR identity) {
    std::lock_guard lock(m_bindLock);
    // A null unbind takes effect only for the identity currently bound, so an outdated unbind
    // leaves a newer binding in place.
    if (!events && identity != m_identity) return;
    m_events = std::move(events);
    m_identity = m_events ? identity : 0;
}

std::shared_ptr<MediaEvent> VideoDevice::BoundEvents(LONG_PTR* identity) {
    std::lock_guard lock(m_bindLock);
    *identity = m_identity;
    return m_events;
}

void VideoDevice::ReportAborted() {
    {
        std::lock_guard lock(m_bindLock);
        if (m_abortReported || m_phase == Phase::Stopped) return;
        m_abortReported = true;
        if (m_phase == Phase::Starting) return;
    }
    QueueAbort();
}

void VideoDevice::QueueAbort() {
    LONG_PTR identity;
    if (auto events = BoundEvents(&identity)) events->Queue(EC_ERRORABORT, E_FAIL, 0);
}

void VideoDevice::NotifyPlugged(bool plugged) {
    // exchange turns a repeated notice of the same state into a no-op.
    if (m_plugged.exchange(plugged) == plugged) return;
    LONG_PTR identity;
    if (auto events = BoundEvents(&identity)) events->Queue(EC_DEVICE_LOST, identity, plugged ? 1 : 0);
    BroadcastDeviceChange(plugged);
}

}  // namespace plat::video
