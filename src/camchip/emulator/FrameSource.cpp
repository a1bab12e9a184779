/*
 * Produces the virtual camera's video frames into one reused BGR buffer. Produce renders the
 * slide, rebuilding tone tables only when the live settings' generation changes and preparing the
 * renderer again only on a size or zoom change. Deliver wraps Produce with the frame callback and
 * the abort count. Step runs Deliver on the caller's thread and Run on the streaming thread, both
 * under m_runMutex, so two frames never overlap. Stop raises the stop flag under m_stopMutex,
 * wakes Run's timed wait, joins the thread and then resets the stream state so that a new stream
 * can begin.
 */
#include "camchip/emulator/FrameSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "camchip/emulator/TissueSlide.h"
#include "camchip/emulator/VirtualCamera.h"

namespace camchip::emu {

namespace {

// Deepest defocus the drift reaches, of 256.
constexpr double FOCUS_DRIFT = 96.0;

}  // namespace

FrameSource::FrameSource(VirtualCamera& camera)
    : m_camera(camera), m_renderer(ViewRenderer::Mode::WholeView) {
    m_tones = ToneTables::Identity();
    // The slide is drawn here, once, so that the first frame does not stall
    // the streaming thread.
    TissueSlide::Get();
    m_format = FormatFor(m_camera.ActiveVideoFaults());
    // The buffer is at least the picture's size even when the faults give a shorter length, so the
    // renderer never writes past it; for example FrameBytes 1000 at 640 x 480 allocates 921,600
    // bytes, and callbacks get a length of 1000.
    m_frame.assign(std::max(m_format.bytes, size_t(m_format.width) * m_format.height * 3), 0);
    m_renderer.Prepare(m_format.width, m_format.height, m_camera.Live().zoom);
}

FrameSource::~FrameSource() { Release(); }

void FrameSource::SetCallback(FrameCallback callback) {
    // Refused while streaming so the thread never sees the function change mid-call; the lock
    // waits out a Step in progress.
    if (m_streaming) return;
    std::lock_guard lock(m_runMutex);
    m_callback = std::move(callback);
}

void FrameSource::SetEventCallback(EventCallback callback) {
    if (m_streaming) return;
    std::lock_guard lock(m_runMutex);
    m_events = std::move(callback);
}

// Both sizes must be positive to replace 640 x 480; the length is the fault's when nonzero,
// otherwise width x height x 3, e.g. 800 x 600 gives 1,440,000.
FrameSource::FrameFormat FrameSource::FormatFor(const VideoFaults& faults) {
    FrameFormat format;
    if (faults.width > 0 && faults.height > 0) {
        format.width = faults.width;
        format.height = faults.height;
    }
    format.bytes = faults.frameBytes ? faults.frameBytes : size_t(format.width) * format.height * 3;
    return format;
}

FrameSource::FrameFormat FrameSource::Format() const { return FormatFor(m_camera.ActiveVideoFaults()); }

bool FrameSource::Claim() {
    // Repeated calls keep an existing claim without asking the camera again.
    if (m_claimed) return true;
    if (!m_camera.ClaimVideo(this)) return false;
    m_claimed = true;
    return true;
}

void FrameSource::Release() {
    // Stopping first means the streaming thread cannot render after the device is given up.
    Stop();
    m_camera.ReleaseVideo(this);
    m_claimed = false;
}

void FrameSource::Produce(const VideoFaults& faults) {
    LiveSettings& live = m_camera.Live();
    const FrameFormat format = FormatFor(faults);
    if (format != m_format) {
        const bool resized = format.width != m_format.width || format.height != m_format.height;
        m_format = format;
        // Whatever the buffer holds past the picture stays zero.
        m_frame.assign(std::max(format.bytes, size_t(format.width) * format.height * 3), 0);
        if (resized) m_renderer.Prepare(format.width, format.height, live.zoom);
    }
    // Tone tables are rebuilt only when the settings' generation differs from the last one seen,
    // not on every frame.
    const uint32_t generation = live.generation.load();
    if (generation != m_seenGeneration) {
        m_seenGeneration = generation;
        m_tones = ToneTables::ForSettings(live.gainR, live.gainG, live.gainB, live.exposure, live.brightness,
                                          live.contrast);
        if (m_renderer.Zoom() != live.zoom) m_renderer.Prepare(m_format.width, m_format.height, live.zoom);
    }
    // n counts every frame produced, RenderNext's included; its defocus is written back to the
    // live settings.
    const uint64_t n = m_frameNumber.fetch_add(1);
    const int defocus = DefocusAt(n, live.focusOffset);
    live.defocus = defocus;
    const int height = m_format.height;
    const ptrdiff_t stride = ptrdiff_t(m_format.width) * 3;
    // Bottom-up: the picture's top row is the buffer's last.
    m_renderer.Render(m_tones, defocus, uint32_t(n + 1), 0, height, m_frame.data() + (height - 1) * stride, -stride);
}

bool FrameSource::Deliver() {
    const VideoFaults faults = m_camera.ActiveVideoFaults();
    const uint64_t last = uint64_t(faults.abortAfterFrames);
    // Catches a limit already reached, as when it is lowered between frames; frames are counted
    // only while a limit is set.
    if (last && m_streamFrames >= last) {
        Abort();
        return false;
    }
    Produce(faults);
    if (m_callback) m_callback(m_frame.data(), m_format.bytes);
    // With AbortAfterFrames=3 the third frame raises the count to 3, so Aborted is reported right
    // after it is handed over.
    if (last && ++m_streamFrames >= last) Abort();
    return true;
}

void FrameSource::Abort() {
    m_aborted = true;
    if (m_events) m_events(StreamEvent::Aborted);
}

int FrameSource::DefocusAt(uint64_t frame, int focusOffset) {
    // A raised cosine: drift 0 at frame 0, 48 at frame 225, 96 at frame 450, back to 0 at 900; the
    // offset is added and the sum clamped to 0..256.
    const double phase = 2.0 * 3.14159265358979 * double(frame % FOCUS_PERIOD) / FOCUS_PERIOD;
    return std::clamp(focusOffset + int(FOCUS_DRIFT * (1.0 - std::cos(phase)) / 2.0), 0, 256);
}

// Checks neither plug, claim nor abort, and never touches m_streamFrames.
const uint8_t* FrameSource::RenderNext() {
    std::lock_guard lock(m_runMutex);
    Produce(m_camera.ActiveVideoFaults());
    return m_frame.data();
}

bool FrameSource::Step() {
    if (m_streaming || !m_camera.IsPlugged()) return false;
    std::lock_guard lock(m_runMutex);
    if (m_aborted || !Claim()) return false;
    return Deliver();
}

bool FrameSource::Start(double framesPerSecond) {
    // The negated comparison also rejects NaN; exchange(true) lets only one of two racing calls
    // start the thread.
    if (!(framesPerSecond > 0.0) || m_streaming || m_aborted || !Claim() || m_streaming.exchange(true)) return false;
    {
        std::lock_guard lock(m_stopMutex);
        m_stopRequested = false;
    }
    m_thread = std::thread(&FrameSource::Run, this, framesPerSecond);
    return true;
}

void FrameSource::Stop() {
    {
        std::lock_guard lock(m_stopMutex);
        // Setting the flag under the mutex before notifying means Run's predicate cannot miss it.
        m_stopRequested = true;
    }
    m_stopSignal.notify_all();
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_runMutex);
    // An aborted thread has already returned but left m_streaming set; only here is the stream
    // marked ended.
    m_streaming = false;
    m_aborted = false;
    m_streamFrames = 0;
}

void FrameSource::Run(double framesPerSecond) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    auto next = Clock::now();
    for (;;) {
        {
            std::unique_lock lock(m_stopMutex);
            // True only when a stop was requested; a timeout goes on to the next frame.
            if (m_stopSignal.wait_until(lock, next, [this] { return m_stopRequested; })) return;
        }
        // While unplugged no frame is made, but the schedule keeps advancing, so the stream
        // resumes on replug.
        if (m_camera.IsPlugged()) {
            std::lock_guard lock(m_runMutex);
            Deliver();
            if (m_aborted) return;
        }
        next += period;
        // After a stall, keep the rate instead of bursting to catch up.
        const auto now = Clock::now();
        // At 30 frames a second the period is about 33 ms; after a 100 ms stall next is more than
        // a period behind, so it restarts from now.
        if (now > next + period) next = now;
    }
}

}  // namespace camchip::emu
