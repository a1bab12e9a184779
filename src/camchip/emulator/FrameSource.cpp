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
    : m_camera(camera), m_frame(FRAME_BYTES), m_renderer(ViewRenderer::Mode::WholeView) {
    m_tones = ToneTables::Identity();
    // The slide is drawn here, once, so that the first frame does not stall
    // the streaming thread.
    TissueSlide::Get();
    m_renderer.Prepare(WIDTH, HEIGHT, m_camera.Live().zoom);
}

FrameSource::~FrameSource() { Stop(); }

void FrameSource::SetCallback(FrameCallback callback) {
    if (m_streaming) return;
    std::lock_guard lock(m_runMutex);
    m_callback = std::move(callback);
}

void FrameSource::Produce() {
    LiveSettings& live = m_camera.Live();
    const uint32_t generation = live.generation.load();
    if (generation != m_seenGeneration) {
        m_seenGeneration = generation;
        m_tones = ToneTables::ForSettings(live.gainR, live.gainG, live.gainB, live.exposure, live.brightness,
                                          live.contrast);
        if (m_renderer.Zoom() != live.zoom) m_renderer.Prepare(WIDTH, HEIGHT, live.zoom);
    }
    const uint64_t n = m_frameNumber.fetch_add(1);
    const int defocus = DefocusAt(n, live.focusOffset);
    live.defocus = defocus;
    const ptrdiff_t stride = ptrdiff_t(WIDTH) * 3;
    // Bottom-up: the picture's top row is the buffer's last.
    m_renderer.Render(m_tones, defocus, uint32_t(n + 1), 0, HEIGHT, m_frame.data() + (HEIGHT - 1) * stride, -stride);
}

int FrameSource::DefocusAt(uint64_t frame, int focusOffset) {
    const double phase = 2.0 * 3.14159265358979 * double(frame % FOCUS_PERIOD) / FOCUS_PERIOD;
    return std::clamp(focusOffset + int(FOCUS_DRIFT * (1.0 - std::cos(phase)) / 2.0), 0, 256);
}

const uint8_t* FrameSource::RenderNext() {
    std::lock_guard lock(m_runMutex);
    Produce();
    return m_frame.data();
}

bool FrameSource::Step() {
    if (m_streaming || !m_camera.IsPlugged()) return false;
    std::lock_guard lock(m_runMutex);
    Produce();
    if (m_callback) m_callback(m_frame.data(), m_frame.size());
    return true;
}

bool FrameSource::Start(double framesPerSecond) {
    if (!(framesPerSecond > 0.0) || m_streaming.exchange(true)) return false;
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
        m_stopRequested = true;
    }
    m_stopSignal.notify_all();
    if (m_thread.joinable()) m_thread.join();
    m_streaming = false;
}

void FrameSource::Run(double framesPerSecond) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    auto next = Clock::now();
    for (;;) {
        {
            std::unique_lock lock(m_stopMutex);
            if (m_stopSignal.wait_until(lock, next, [this] { return m_stopRequested; })) return;
        }
        if (m_camera.IsPlugged()) {
            std::lock_guard lock(m_runMutex);
            Produce();
            if (m_callback) m_callback(m_frame.data(), m_frame.size());
        }
        next += period;
        // After a stall, keep the rate instead of bursting to catch up.
        const auto now = Clock::now();
        if (now > next + period) next = now;
    }
}

}  // namespace camchip::emu
