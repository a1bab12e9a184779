// The virtual camera's video face: BGR frames showing the slide as the
// camera's live settings change it, with a slow focus drift and sensor noise.
//
// What a capture adapter (a video device over this source) relies on:
// - Format(): the frame the source delivers. Normally 640 x 480, 921,600
//   bytes; the camera's video faults may give another size or a buffer
//   length that does not match the picture ("own format"), whatever the
//   adapter wanted.
// - Each frame is one contiguous buffer: rows of width x 3 bytes (blue,
//   green, red) with no padding, bottom row first. The frame callback gets
//   the buffer and its length; the buffer is the source's own and valid
//   only during the call. Producing a frame allocates nothing (only a change
//   of the format does, once).
// - Two ways to run: Start() streams from a thread of the source's own at a
//   steady rate, calling back on that thread; Step() produces one frame and
//   calls back on the caller's thread, for tests that must not depend on
//   timing. Stop() returns when no callback can run any more.
// - The video device is claimed by one source at a time: Claim() (which
//   Start() and Step() do themselves when needed) fails while the camera is
//   unplugged or another program holds the device (a video fault).
// - The event callback reports the end of a stream: StreamEvent::Aborted
//   right after the last frame of a stream the camera cuts off (a video
//   fault). Start() or Step() then deliver nothing until Stop().
// - Unplugging and replugging are told by VirtualCamera::SetPlugListener();
//   no frame is delivered while the camera is unplugged, and the stream
//   goes on when it is plugged in again.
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
struct VideoFaults;

class FrameSource {
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 480;
    static constexpr size_t FRAME_BYTES = size_t(WIDTH) * HEIGHT * 3;
    // One focus drift cycle, in frames (30 s at 30 frames a second).
    static constexpr int FOCUS_PERIOD = 900;

    struct FrameFormat {
        int width = WIDTH;
        int height = HEIGHT;
        size_t bytes = FRAME_BYTES;  // the length every callback gets
        bool operator==(const FrameFormat&) const = default;
    };
    enum class StreamEvent {
        Aborted,  // the camera ended the stream; no frame follows until Stop()
    };

    using FrameCallback = std::function<void(const uint8_t* buffer, size_t length)>;
    using EventCallback = std::function<void(StreamEvent event)>;

    explicit FrameSource(VirtualCamera& camera);
    // Stops, then gives up the claim.
    ~FrameSource();
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    // Only while stopped. Called where frames are: on the streaming thread
    // or in Step().
    void SetCallback(FrameCallback callback);
    void SetEventCallback(EventCallback callback);

    // The format the next frame will have.
    FrameFormat Format() const;

    // Takes the video device for this source; true when it holds it. The
    // claim lasts until Release() or destruction.
    bool Claim();
    // Stops, then gives the device up.
    void Release();
    bool HoldsClaim() const { return m_claimed.load(); }

    // Streams on a thread of its own; false when already streaming, after an
    // abort (until Stop()), when the rate is not positive, or when the device
    // cannot be claimed.
    bool Start(double framesPerSecond = 30.0);
    // Returns once the streaming thread has ended; no callback runs after it.
    // Ends an aborted stream, so that the next Start() or Step() begins a new
    // one. Not from a callback.
    void Stop();
    // From Start() to Stop(), an aborted stream included.
    bool IsStreaming() const { return m_streaming.load(); }
    bool IsAborted() const { return m_aborted.load(); }

    // Produces one frame and calls back on the caller's thread; false while
    // streaming, unplugged, unclaimable or after an abort.
    bool Step();

    // Renders the next frame into the source's buffer without calling back
    // (nor counting it towards an abort).
    const uint8_t* RenderNext();

    uint64_t FramesProduced() const { return m_frameNumber.load(); }

    // Defocus (0..256) of frame number `frame` with the camera's focus offset.
    static int DefocusAt(uint64_t frame, int focusOffset);

private:
    static FrameFormat FormatFor(const VideoFaults& faults);
    void Produce(const VideoFaults& faults);
    // Produces and hands over one frame, then ends the stream when the
    // camera cuts it off here; false once it has. Under m_runMutex.
    bool Deliver();
    void Abort();
    void Run(double framesPerSecond);

    VirtualCamera& m_camera;
    FrameCallback m_callback;
    EventCallback m_events;
    FrameFormat m_format;
    std::vector<uint8_t> m_frame;
    ViewRenderer m_renderer;
    ToneTables m_tones;
    uint32_t m_seenGeneration = 0;
    std::atomic<uint64_t> m_frameNumber{0};
    uint64_t m_streamFrames = 0;  // frames handed over since the stream began
    std::atomic<bool> m_aborted{false};
    std::atomic<bool> m_claimed{false};

    std::mutex m_runMutex;  // serialises Step and the streaming thread's frames
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopRequested = false;
    std::atomic<bool> m_streaming{false};
    std::thread m_thread;
};

}  // namespace camchip::emu
