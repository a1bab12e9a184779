/*
 * Plays click sounds through one process-wide channel holding a playbin with only audio enabled.
 * PlaySound tells the test hooks, then calls the backend given to SetSoundBackend, or the channel
 * when there is none. The backend is copied out under g_lock, so it runs without that lock held.
 * The channel's own lock serialises plays: each stops the previous playbin, checks the file,
 * prerolls for up to 5 s and starts playing. A synchronous request then waits on the bus for an
 * end or an error, up to kSyncSoundLimitMs.
 */
#include "platform/media/Sound.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include <gst/gst.h>

#include "platform/TestHooks.h"
#include "platform/media/Pipeline.h"

namespace plat::media {

namespace {

// playbin's flags for sound alone: audio and its software volume.
constexpr guint kPlayFlagsAudioOnly = (1u << 1) | (1u << 4);
constexpr GstClockTime kPrerollWait = 5 * GST_SECOND;

// The one sound playing; a new one takes its place.
class SoundChannel {
public:
    ~SoundChannel() { Stop(); }

    // A null path only stops the current sound. A failed start stops the half-built playbin, so
    // none is left behind.
    bool Play(const char* path, bool wait) {
        std::lock_guard<std::mutex> lock(m_lock);
        Stop();
        if (!path) return true;
        std::string why = Start(path);
        if (!why.empty()) {
            std::fprintf(stderr, "media: %s: %s\n", path, why.c_str());
            Stop();
            return false;
        }
        // The lock is held while waiting, so a concurrent Play waits as well.
        if (wait) WaitForEnd();
        return true;
    }

private:
    // Empty when the sound plays, else why not.
    std::string Start(const char* path) {
        std::string uri;
        if (std::string why = CheckMediaFile(path, uri); !why.empty()) return why;
        m_playbin = gst_element_factory_make("playbin", nullptr);
        if (!m_playbin) return "GStreamer has no playbin";
        // Pictures go to a fakesink, so a file with video still plays only sound.
        g_object_set(G_OBJECT(m_playbin), "uri", uri.c_str(), "audio-sink", MakeAudioSink(), "video-sink",
                     gst_element_factory_make("fakesink", nullptr), "flags", kPlayFlagsAudioOnly, nullptr);
        GstStateChangeReturn r = gst_element_set_state(m_playbin, GST_STATE_PAUSED);
        // Blocks until the pause completes or 5 s pass; ASYNC after that counts as failure.
        if (r != GST_STATE_CHANGE_FAILURE) r = gst_element_get_state(m_playbin, nullptr, nullptr, kPrerollWait);
        if (r == GST_STATE_CHANGE_FAILURE || r == GST_STATE_CHANGE_ASYNC) return ErrorText();
        if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return ErrorText();
        return {};
    }

    // The first error queued on the bus, else "cannot play"; with no sync handler here, messages
    // stay queued.
    std::string ErrorText() {
        std::string text = "cannot play";
        GstBus* bus = gst_element_get_bus(m_playbin);
        if (GstMessage* m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            GError* error = nullptr;
            gst_message_parse_error(m, &error, nullptr);
            if (error && error->message) text = error->message;
            if (error) g_error_free(error);
            gst_message_unref(m);
        }
        gst_object_unref(bus);
        return text;
    }

    void WaitForEnd() {
        GstBus* bus = gst_element_get_bus(m_playbin);
        // Returns on an end, an error or the limit; after the limit the playbin keeps playing.
        GstMessage* m = gst_bus_timed_pop_filtered(bus, GstClockTime(kSyncSoundLimitMs) * GST_MSECOND,
                                                   GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (m) gst_message_unref(m);
        gst_object_unref(bus);
    }

    void Stop() {
        if (!m_playbin) return;
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        gst_object_unref(m_playbin);
        m_playbin = nullptr;
    }

    std::mutex m_lock;
    GstElement* m_playbin = nullptr;
};

bool PlayThroughGStreamer(const char* sound, DWORD flags) {
    // A single channel for the process; its destructor stops the sound at exit.
    static SoundChannel channel;
    // Without SND_ASYNC the call waits for the end.
    return channel.Play(sound, !(flags & SND_ASYNC));
}

std::mutex g_lock;
SoundBackend g_backend;

}  // namespace

bool PlaySound(const char* sound, DWORD flags) {
    if (TestHooks* hooks = GetTestHooks()) hooks->SoundPlayed(sound ? sound : "", flags);
    SoundBackend backend;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        backend = g_backend;
    }
    return backend ? backend(sound, flags) : PlayThroughGStreamer(sound, flags);
}

void SetSoundBackend(SoundBackend backend) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_backend = std::move(backend);
}

}  // namespace plat::media
