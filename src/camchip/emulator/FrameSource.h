// The virtual camera's video face: 640 x 480 BGR frames, rows bottom-up,
// 921,600 bytes each, showing the slide as the camera's live settings change
// it, with a slow focus drift and sensor noise. Either it streams on its own
// thread at a steady rate, or the caller steps it one frame at a time. The
// callback gets the frame buffer and its length; the buffer is the source's
// own and is valid only during the call. No frame is delivered while the
// camera is unplugged. Producing a frame allocates nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "camchip/emulator/ViewRenderer.h"

namespace camchip::emu {

class VirtualCamera;

class FrameSource {
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 480;
    static constexpr size_t FRAME_BYTES = size_t(WIDTH) * HEIGHT * 3;
    // One focus drift cycle, in frames (30 s at 30 frames a second).
    static constexpr int FOCUS_PERIOD = 900;

    using FrameCallback = std::function<void(const uint8_t* buffer, size_t length)>;

    explicit FrameSource(VirtualCamera& camera);
    ~FrameSource();
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    // Only while stopped.
    void SetCallback(FrameCallback callback);

    // Streams on a thread of its own; false when already streaming or the
    // rate is not positive.
    bool Start(double framesPerSecond = 30.0);
    // Returns once the streaming thread has ended; no callback runs after it.
    void Stop();
    bool IsStreaming() const { return m_streaming.load(); }

    // Produces one frame and calls back on the caller's thread; false while
    // streaming or when the camera is unplugged.
    bool Step();

    // Renders the next frame into the source's buffer without calling back.
    const uint8_t* RenderNext();

    uint64_t FramesProduced() const { return m_frameNumber.load(); }

    // Defocus (0..256) of frame number `frame` with the camera's focus offset.
    static int DefocusAt(uint64_t frame, int focusOffset);

private:
    void Produce();
    void Run(double framesPerSecond);

    VirtualCamera& m_camera;
    FrameCallback m_callback;
    std::vector<uint8_t> m_frame;
    ViewRenderer m_renderer;
    ToneTables m_tones;
    uint32_t m_seenGeneration = 0;
    std::atomic<uint64_t> m_frameNumber{0};

    std::mutex m_runMutex;  // serialises Step and the streaming thread's frames
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopRequested = false;
    std::atomic<bool> m_streaming{false};
    std::thread m_thread;
};

}  // namespace camchip::emu
