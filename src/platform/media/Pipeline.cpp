/*
 * Wraps a GStreamer playbin for one file at a time. Open checks the file and builds a playbin
 * whose pictures go to an app sink as BGRx, with subtitles turned off. It then waits in short
 * steps for the playbin to pause at the start. Streaming threads enter through the file-local
 * callbacks: OnSample keeps only the newest picture in a slot guarded by m_lock, and OnBusMessage
 * notes an end, an error or a missing video decoder; both post to the target window, tagged with
 * the generation. On the window's thread, TakeFrame moves the slot to the shown picture and builds
 * a BITMAPINFO for its layout, DrawFrame blits it, and TakeEnd and TakeError consume the notes.
 */
#include "platform/media/Pipeline.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "platform/window/Display.h"
#include "platform/window/MessageLoop.h"

namespace plat::media {

namespace {

// Opening waits this long for the first picture and sound to be ready.
constexpr GstClockTime kPrerollWait = 10 * GST_SECOND;
// The preroll poll's step: at most 200 checks of 50 ms within the 10 s wait.
constexpr GstClockTime kPrerollStep = 50 * GST_MSECOND;
// How long a seek made while paused blocks for the pipeline to settle at the new place.
constexpr GstClockTime kSeekWait = 5 * GST_SECOND;
// playbin's flag for subtitle streams, which the menu never shows.
constexpr guint kPlayFlagText = 1u << 2;

// App sink callback for each played sample; it returns OK whatever OnSample kept, so streaming
// goes on.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self) {
    static_cast<Pipeline*>(self)->OnSample(sink, false);
    return GST_FLOW_OK;
}

// The sample that completes the pause, so a picture exists before Play is called.
GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer self) {
    static_cast<Pipeline*>(self)->OnSample(sink, true);
    return GST_FLOW_OK;
}

// Runs on the thread that posts the message; dropping it keeps the bus queue empty, since nothing
// ever pops it.
GstBusSyncReply OnBus(GstBus*, GstMessage* message, gpointer self) {
    static_cast<Pipeline*>(self)->OnBusMessage(message);
    return GST_BUS_DROP;
}

// Unrefs whichever of the pair is set and nulls both, so a second call on the same pair does
// nothing.
void Release(GstBuffer*& buffer, GstCaps*& caps) {
    if (buffer) gst_buffer_unref(buffer);
    if (caps) gst_caps_unref(caps);
    buffer = nullptr;
    caps = nullptr;
}

// Truncates to whole milliseconds, and zero or negative (unknown) gives 0; e.g. 1 999 999 ns gives
// 1.
int64_t ToMs(gint64 ns) { return ns <= 0 ? 0 : int64_t(ns / GST_MSECOND); }

// The decoder a missing-plugin message asks for, as its caps' name.
std::string MissingDecoder(GstMessage* message) {
    // Empty unless the structure says type "decoder" and carries caps in "detail"; otherwise the
    // name of the first caps structure, such as "video/x-h265".
    const GstStructure* s = gst_message_get_structure(message);
    const char* type = s ? gst_structure_get_string(s, "type") : nullptr;
    if (!type || std::strcmp(type, "decoder") != 0) return {};
    const GValue* detail = gst_structure_get_value(s, "detail");
    if (!detail || !GST_VALUE_HOLDS_CAPS(detail)) return {};
    const GstCaps* caps = gst_value_get_caps(detail);
    if (!caps || gst_caps_get_size(caps) == 0) return {};
    return gst_structure_get_name(gst_caps_get_structure(caps, 0));
}

}  // namespace

// The function-local static is initialised once, thread-safely under C++ rules, so gst_init_check
// runs at most once and a failure stays the answer for the process.
bool StartGStreamer() {
    static const bool started = [] {
        // The OpenAL sink that the automatic sink tries writes to stderr
        // when there is no sound device; the automatic sink goes on anyway.
        ::setenv("ALSOFT_LOGLEVEL", "0", 0);
        GError* error = nullptr;
        if (gst_init_check(nullptr, nullptr, &error)) return true;
        // The error's text, or nothing when GStreamer gave no error.
        std::fprintf(stderr, "media: GStreamer does not start: %s\n", error ? error->message : "");
        if (error) g_error_free(error);
        return false;
    }();
    return started;
}

GstElement* MakeAudioSink() {
    // On the headless display, a fakesink with sync on consumes sound at the clock's pace, so
    // playback keeps real time without a device.
    if (HasDisplay() && std::strcmp(CurrentDisplay().Name(), "headless") == 0) {
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        if (sink) g_object_set(G_OBJECT(sink), "sync", TRUE, nullptr);
        return sink;
    }
    // It takes a fake sink itself when no sound device opens.
    return gst_element_factory_make("autoaudiosink", nullptr);
}

// Any conversion error is dropped; a null URI becomes the empty string, which callers read as
// failure.
std::string FileUri(const std::string& path) {
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &error);
    if (error) g_error_free(error);
    std::string result = uri ? uri : "";
    g_free(uri);
    return result;
}

// Checks run in order and the first failure is returned: GStreamer, a regular file, a nonzero
// size, then the URI. `uri` is only written once the stat checks pass.
std::string CheckMediaFile(const std::string& path, std::string& uri) {
    struct stat st{};
    if (!StartGStreamer()) return "GStreamer does not start";
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "no such file";
    if (st.st_size == 0) return "empty file";
    uri = FileUri(path);
    return uri.empty() ? "not a file name" : "";
}

Pipeline::~Pipeline() { Close(); }

// Closes first, so a failed Open leaves nothing open and the generation has moved on.
bool Pipeline::Open(const std::string& path, const Target& target, std::string* reason) {
    Close();
    std::string uri;
    std::string why = CheckMediaFile(path, uri);
    if (why.empty()) {
        // Set before any callback exists, so posts made during the preroll reach the new window.
        m_target = target;
        m_playbin = gst_element_factory_make("playbin", nullptr);
        GstElement* videoSink = gst_element_factory_make("appsink", nullptr);
        if (!m_playbin || !videoSink) {
            why = "GStreamer has no playbin";
            if (videoSink) gst_object_unref(videoSink);
        } else {
            GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
            // One buffer with drop: a window that falls behind gets the newest picture, not a
            // queue. Sync delivers pictures at their play time, and no last sample is kept because
            // OnSample takes its own references.
            g_object_set(G_OBJECT(videoSink), "caps", caps, "max-buffers", guint(1), "drop", TRUE, "sync", TRUE,
                         "enable-last-sample", FALSE, nullptr);
            gst_caps_unref(caps);
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = OnNewSample;
            callbacks.new_preroll = OnNewPreroll;
            // `this` is the callback data; the callbacks can reach this object until Close sets
            // the state to NULL.
            gst_app_sink_set_callbacks(GST_APP_SINK(videoSink), &callbacks, this, nullptr);
            guint flags = 0;
            // Starts from playbin's default flags and clears only the subtitle bit.
            g_object_get(G_OBJECT(m_playbin), "flags", &flags, nullptr);
            g_object_set(G_OBJECT(m_playbin), "uri", uri.c_str(), "video-sink", videoSink, "audio-sink",
                         MakeAudioSink(), "flags", flags & ~kPlayFlagText, nullptr);
            GstBus* bus = gst_element_get_bus(m_playbin);
            // Every bus message is handled on its posting thread and then dropped by OnBus.
            gst_bus_set_sync_handler(bus, OnBus, this, nullptr);
            gst_object_unref(bus);

            const auto r = GstStateChangeReturn(Preroll());
            std::lock_guard<std::mutex> lock(m_lock);
            // The lock is held while reading what the bus handler fills; a missing video decoder
            // outranks any state result.
            if (!m_missingVideo.empty()) {
                // playbin would play the sound alone, with no picture to stop it by.
                why = "no decoder for " + m_missingVideo;
            } else if (r == GST_STATE_CHANGE_FAILURE || r == GST_STATE_CHANGE_ASYNC) {
                // The bus's error text comes first. Without one, ASYNC means the 10 s wait ran out
                // and FAILURE means "cannot play".
                why = !m_error.empty() ? m_error : (r == GST_STATE_CHANGE_ASYNC ? "not ready in time" : "cannot play");
            }
            // Cleared so that an error seen while opening is not reported again by TakeError.
            m_error.clear();
        }
    }
    if (!why.empty()) {
        std::fprintf(stderr, "media: %s: %s\n", path.c_str(), why.c_str());
        Close();
        if (reason) *reason = why;
        return false;
    }
    // Run only after a successful preroll, once the caps are negotiated.
    ReadStreamInfo();
    return true;
}

// Returns the last state-change result. It leaves early when the bus has noted a missing video
// decoder or an error, either of which keeps the result ASYNC.
int Pipeline::Preroll() {
    GstStateChangeReturn r = gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    // Looked at in short steps: a picture stream without decoder never
    // prerolls, and is known from the bus long before the wait would end.
    for (GstClockTime waited = 0; r == GST_STATE_CHANGE_ASYNC && waited < kPrerollWait; waited += kPrerollStep) {
        // Each call blocks for at most one step.
        r = gst_element_get_state(m_playbin, nullptr, nullptr, kPrerollStep);
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_missingVideo.empty() || !m_error.empty()) break;
    }
    return int(r);
}

// Size and rate come from the caps on the app sink's pad. Fields stay at Close's defaults (0×0,
// 25/1) when the caps lack them, so HasVideo is false for sound alone.
void Pipeline::ReadStreamInfo() {
    RefreshLength();
    GstElement* videoSink = nullptr;
    // g_object_get hands back a new reference, released at the end.
    g_object_get(G_OBJECT(m_playbin), "video-sink", &videoSink, nullptr);
    if (!videoSink) return;
    GstPad* pad = gst_element_get_static_pad(videoSink, "sink");
    GstCaps* caps = pad ? gst_pad_get_current_caps(pad) : nullptr;
    if (caps && gst_caps_get_size(caps) > 0) {
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        int w = 0, h = 0, num = 0, den = 0;
        if (gst_structure_get_int(s, "width", &w) && gst_structure_get_int(s, "height", &h) && w > 0 && h > 0) {
            m_width = w;
            m_height = h;
        }
        if (gst_structure_get_fraction(s, "framerate", &num, &den) && num > 0 && den > 0) {
            m_rateNum = num;
            m_rateDen = den;
        }
    }
    if (caps) gst_caps_unref(caps);
    if (pad) gst_object_unref(pad);
    gst_object_unref(videoSink);
}

// The order matters: setting NULL first stops the streaming threads before the slot and strings
// they touch are cleared.
void Pipeline::Close() {
    if (m_playbin) {
        // Joins the streaming threads: no callback runs after this.
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        gst_object_unref(m_playbin);
        m_playbin = nullptr;
    }
    Picture slot;
    {
        // The slot is swapped out under the lock and unreffed outside it.
        std::lock_guard<std::mutex> lock(m_lock);
        std::swap(slot, m_slot);
        m_error.clear();
        m_missingVideo.clear();
    }
    Release(slot.buffer, slot.caps);
    Release(m_shown.buffer, m_shown.caps);
    if (m_layoutCaps) gst_caps_unref(m_layoutCaps);
    m_layoutCaps = nullptr;
    m_shownWidth = m_shownHeight = 0;
    m_framePosted = false;
    m_ended = false;
    m_lengthMs = 0;
    m_width = m_height = 0;
    m_rateNum = 25;
    m_rateDen = 1;
    m_atEnd = false;
    m_playing = false;
    // Posts already queued carry the old generation, so the window can ignore them.
    ++m_generation;
}

bool Pipeline::Play() {
    if (!m_playbin) return false;
    // ASYNC counts as success; m_playing changes only when the change did not fail.
    if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return false;
    m_playing = true;
    return true;
}

bool Pipeline::Pause() {
    if (!m_playbin) return false;
    if (gst_element_set_state(m_playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return false;
    m_playing = false;
    return true;
}

bool Pipeline::Seek(int64_t ms) {
    if (!m_playbin) return false;
    // With the length unknown (0), the bound is the largest millisecond count that fits in
    // nanoseconds, so the multiplication below cannot overflow. E.g. a length of 90 000 turns a
    // request of 120 000 into 90 000, and -5 into 0.
    ms = std::clamp<int64_t>(ms, 0, m_lengthMs > 0 ? m_lengthMs : INT64_MAX / GST_MSECOND);
    // FLUSH drops queued data; ACCURATE lands on the exact time rather than a keyframe.
    if (!gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                 gint64(ms) * gint64(GST_MSECOND)))
        return false;
    // Leaves the end place and discards an end not yet taken.
    m_atEnd = false;
    m_ended = false;
    // The picture at the new place is there before the seek reports back.
    if (!m_playing) gst_element_get_state(m_playbin, nullptr, nullptr, kSeekWait);
    return true;
}

// No GStreamer seek takes place: the end is only marked, so PositionMs reports the length. Playing
// media is paused first.
bool Pipeline::SeekToEnd() {
    if (!m_playbin) return false;
    if (m_playing && !Pause()) return false;
    m_atEnd = true;
    return true;
}

int64_t Pipeline::PositionMs() const {
    if (!m_playbin) return 0;
    // At the end place the length is returned. Otherwise the queried position is used, clamped to
    // a known length; a failed query gives 0.
    if (m_atEnd) return m_lengthMs;
    gint64 ns = 0;
    if (!gst_element_query_position(m_playbin, GST_FORMAT_TIME, &ns)) return 0;
    const int64_t ms = ToMs(ns);
    return m_lengthMs > 0 ? std::min(ms, m_lengthMs) : ms;
}

void Pipeline::RefreshLength() {
    gint64 duration = 0;
    // Queried only while unknown, so once known the length stays fixed until Close.
    if (m_playbin && m_lengthMs <= 0 && gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration))
        m_lengthMs = ToMs(duration);
}

bool Pipeline::TakeEnd() {
    // The exchange reads and clears the flag in one step, so each end from the bus is taken once.
    if (!m_ended.exchange(false)) return false;
    RefreshLength();
    if (m_lengthMs <= 0) {
        // Still unknown at the end (a stream without index): where it ended.
        gint64 ns = 0;
        if (m_playbin && gst_element_query_position(m_playbin, GST_FORMAT_TIME, &ns)) m_lengthMs = ToMs(ns);
        // At least 1, so the length no longer reads as the unknown 0 after an end.
        m_lengthMs = std::max<int64_t>(m_lengthMs, 1);
    }
    m_atEnd = true;
    // Left paused at the end, ready for a seek or a replay.
    if (m_playbin) gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    m_playing = false;
    return true;
}

std::string Pipeline::TakeError() {
    std::string error;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The swap empties m_error under the lock, so each error is returned once.
        std::swap(error, m_error);
    }
    if (!error.empty()) m_playing = false;
    return error;
}

bool Pipeline::TakeFrame() {
    // Cleared first: a picture arriving while this runs posts again.
    m_framePosted = false;
    Picture picture;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Taking the slot leaves it empty, so a second call without a new picture returns false.
        std::swap(picture, m_slot);
    }
    if (!picture.buffer) return false;
    Release(m_shown.buffer, m_shown.caps);
    m_shown = picture;
    // The same caps object means the BITMAPINFO built earlier still fits.
    if (m_shown.caps != m_layoutCaps) {
        // A new layout: read it once, not per picture.
        GstVideoInfo info;
        if (!m_shown.caps || !gst_video_info_from_caps(&info, m_shown.caps) ||
            GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) % 4 != 0) {
            Release(m_shown.buffer, m_shown.caps);
            return false;
        }
        if (m_layoutCaps) gst_caps_unref(m_layoutCaps);
        m_layoutCaps = gst_caps_ref(m_shown.caps);
        m_shownWidth = GST_VIDEO_INFO_WIDTH(&info);
        m_shownHeight = GST_VIDEO_INFO_HEIGHT(&info);
        m_info = BITMAPINFO{};
        // Rows padded beyond the width are skipped by a wider DIB.
        m_info.bmiHeader.biWidth = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) / 4;
        // A negative height marks top-down rows, the order in which the buffer holds them.
        m_info.bmiHeader.biHeight = -m_shownHeight;
        m_info.bmiHeader.biPlanes = 1;
        m_info.bmiHeader.biBitCount = 32;
        m_info.bmiHeader.biCompression = BI_RGB;
    }
    return true;
}

bool Pipeline::DrawFrame(Dc& dc, const RECT& dest) {
    GstBuffer* buffer = m_shown.buffer;
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return false;
    // The bytes the DIB reads: e.g. 1280 × 4 × 720 = 3 686 400. A smaller buffer draws nothing but
    // is still unmapped.
    const size_t needed = size_t(m_info.bmiHeader.biWidth) * 4 * size_t(m_shownHeight);
    bool drawn = false;
    if (map.size >= needed) {
        // Equal sizes take the unscaled copy; any other size is stretched.
        if (dest.Width() == m_shownWidth && dest.Height() == m_shownHeight) {
            drawn = dc.SetDIBitsToDevice(dest.left, dest.top, DWORD(m_shownWidth), DWORD(m_shownHeight), 0, 0, 0,
                                         UINT(m_shownHeight), map.data, &m_info, DIB_RGB_COLORS) > 0;
        } else {
            drawn = dc.StretchDIBits(dest.left, dest.top, dest.Width(), dest.Height(), 0, 0, m_shownWidth,
                                     m_shownHeight, map.data, &m_info, DIB_RGB_COLORS, SRCCOPY) > 0;
        }
    }
    gst_buffer_unmap(buffer, &map);
    return drawn;
}

void Pipeline::Post(UINT message) {
    // wParam carries the generation; nothing is posted without a window or for message 0.
    if (m_target.window && message) PostMessage(m_target.window, message, WPARAM(m_generation), 0);
}

void Pipeline::OnSample(GstAppSink* sink, bool preroll) {
    // Pulled at once: a sample left in the sink would hold back its end.
    GstSample* sample = preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
    if (!sample) return;
    Picture picture;
    // Own references to the buffer and caps are taken before the sample is let go.
    if (GstBuffer* buffer = gst_sample_get_buffer(sample)) picture.buffer = gst_buffer_ref(buffer);
    if (GstCaps* caps = gst_sample_get_caps(sample)) picture.caps = gst_caps_ref(caps);
    gst_sample_unref(sample);
    if (!picture.buffer) {
        Release(picture.buffer, picture.caps);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The swap puts the new picture in the slot and takes out an untaken older one, which is
        // freed outside the lock; pictures are replaced, never queued.
        std::swap(picture, m_slot);
    }
    Release(picture.buffer, picture.caps);
    // Only the first picture since TakeFrame cleared the flag posts, so at most one frame message
    // is pending per take.
    if (!m_framePosted.exchange(true)) Post(m_target.frameMessage);
}

void Pipeline::OnBusMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        // Set before the post, so the window sees it in TakeEnd.
        m_ended = true;
        Post(m_target.busMessage);
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Only the first error is kept until it is taken.
            if (m_error.empty()) m_error = error && error->message ? error->message : "stream error";
        }
        if (error) g_error_free(error);
        Post(m_target.busMessage);
        break;
    }
    case GST_MESSAGE_ELEMENT:
        if (gst_message_has_name(message, "missing-plugin")) {
            std::string decoder = MissingDecoder(message);
            // Only caps starting with "video/" count; a missing audio decoder does not fail Open.
            if (decoder.rfind("video/", 0) == 0) {
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_missingVideo.empty()) m_missingVideo = decoder;
            }
        }
        break;
    default: break;
    }
}

}  // namespace plat::media
