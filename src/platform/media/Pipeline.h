// One open medium: a playbin with its sound going to the sound device (a
// fake sink that keeps real time on the headless display) and its pictures
// to an app sink as BGRx. The streaming threads only swap the newest
// picture into a slot and post; everything else runs on the thread of the
// window that gets the posts, without a GLib main loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/Types.h"
#include "platform/gfx/Dc.h"

typedef struct _GstElement GstElement;
typedef struct _GstBuffer GstBuffer;
typedef struct _GstCaps GstCaps;
typedef struct _GstMessage GstMessage;
typedef struct _GstAppSink GstAppSink;

namespace plat::media {

// Starts GStreamer once for the process; false when it cannot start.
bool StartGStreamer();
// The sound sink for the installed display: a fake one that keeps real
// time on the headless display, the system's otherwise.
GstElement* MakeAudioSink();
// A file URI for a path (relative ones against the current directory);
// empty when the path cannot be one.
std::string FileUri(const std::string& path);
// Why `path` cannot be played, found before GStreamer opens it ("GStreamer
// does not start", "no such file", "empty file", "not a file name"); empty,
// with `uri` set, when it may be.
std::string CheckMediaFile(const std::string& path, std::string& uri);

class Pipeline {
public:
    // Where the pipeline reports: `busMessage` (an end or an error) and
    // `frameMessage` (a new picture in the slot), both with wParam the
    // open's generation, so that news of an earlier medium is recognised.
    struct Target {
        HWND window = 0;
        UINT busMessage = 0;
        UINT frameMessage = 0;
    };

    Pipeline() = default;
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Opens the file and waits (bounded) until it is ready to play, paused
    // at its start. False with the reason ("no decoder for video/x-...")
    // when it is missing, not a medium, damaged, or has a picture stream
    // that cannot be decoded.
    bool Open(const std::string& path, const Target& target, std::string* reason);
    void Close();
    bool IsOpen() const { return m_playbin != nullptr; }
    uintptr_t Generation() const { return m_generation; }

    bool Play();
    bool Pause();
    // To a time in milliseconds (clamped to the length); the end of the
    // medium is a place of its own, reached without playing.
    bool Seek(int64_t ms);
    bool SeekToEnd();
    bool AtEnd() const { return m_atEnd; }

    // 0 while unknown: some streams (MP3, MPEG program streams) know it
    // only once they play, and the end gives it at the latest.
    int64_t LengthMs() const { return m_lengthMs; }
    void RefreshLength();
    int64_t PositionMs() const;
    bool HasVideo() const { return m_width > 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Pictures per second as a fraction (25/1 when the stream has none).
    int RateNum() const { return m_rateNum; }
    int RateDen() const { return m_rateDen; }

    // For the reporting window's thread, after a bus message: whether the
    // medium reached its end, and the error that stopped it (empty: none).
    // Each is reported once.
    bool TakeEnd();
    std::string TakeError();

    // Moves the newest picture from the slot to the one shown; false when
    // there was none.
    bool TakeFrame();
    // Draws the picture shown into `dest` of the DC (stretched when the
    // sizes differ); false when there is none.
    bool DrawFrame(Dc& dc, const RECT& dest);

    // Streaming-thread side.
    void OnSample(GstAppSink* sink, bool preroll);
    void OnBusMessage(GstMessage* message);

private:
    // Pauses the new pipeline at its start; ASYNC when it did not get there.
    int Preroll();
    void ReadStreamInfo();
    void Post(UINT message);

    GstElement* m_playbin = nullptr;
    Target m_target;
    uintptr_t m_generation = 0;
    int64_t m_lengthMs = 0;
    int m_width = 0;
    int m_height = 0;
    int m_rateNum = 25;
    int m_rateDen = 1;
    bool m_atEnd = false;
    bool m_playing = false;

    // Filled by the streaming threads.
    std::mutex m_lock;
    // A picture and its layout; the sink's own sample is let go at once,
    // as the sink reuses it.
    struct Picture {
        GstBuffer* buffer = nullptr;
        GstCaps* caps = nullptr;
    };
    Picture m_slot;
    std::string m_error;
    std::string m_missingVideo;
    std::atomic<bool> m_framePosted{false};
    std::atomic<bool> m_ended{false};

    // The picture shown, kept for repaints, and its layout.
    Picture m_shown;
    GstCaps* m_layoutCaps = nullptr;
    BITMAPINFO m_info{};
    int m_shownWidth = 0;
    int m_shownHeight = 0;
};

}  // namespace plat::media
