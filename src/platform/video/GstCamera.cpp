/*
 * Runs a camera through a GStreamer pipeline that is built when the camera is claimed. Claim first
 * checks the driver and whether the node is busy. BuildPipeline then links the source, a decodebin
 * when needed, videoconvert, videoscale, a BGR capsfilter and an appsink, and brings the pipeline
 * to READY. Start switches it to PLAYING and Stop back to READY, while Unclaim takes it to NULL
 * and releases it. The appsink callback and the bus sync handler reach HandleSample and
 * HandleBusMessage through a raw pointer to this camera, so the destructor unclaims before
 * anything else.
 */
#include "platform/video/GstCamera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace plat::video {

namespace {

constexpr const char* UVC_DRIVER = "uvcvideo";

// The driver a V4L2 node answers with; empty when it cannot be asked.
std::string NodeDriver(const std::string& node) {
    // Opened non-blocking so the query never waits. A node that cannot be opened gives an empty
    // driver, which a UVC check then refuses.
    int fd = open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    v4l2_capability cap{};
    std::string driver;
    if (ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
        const char* text = reinterpret_cast<const char*>(cap.driver);
        driver.assign(text, strnlen(text, sizeof cap.driver));  // a full field has no terminator
    }
    close(fd);
    return driver;
}

// Whether another program streams from the node: it then owns the buffers
// and asking for some is refused.
bool NodeBusy(const std::string& node) {
    int fd = open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // A node held exclusively can already fail to open with EBUSY. Any other open failure, such as
    // a missing node, does not count as busy.
    if (fd < 0) return errno == EBUSY;
    v4l2_requestbuffers request{};
    request.count = 1;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    bool busy = false;
    if (ioctl(fd, VIDIOC_REQBUFS, &request) < 0) {
        busy = errno == EBUSY;
    } else {
        // Asking for zero returns the granted buffer at once, so the probe leaves the node free
        // for the pipeline.
        request.count = 0;
        ioctl(fd, VIDIOC_REQBUFS, &request);
    }
    close(fd);
    return busy;
}

// Tries the names in order and returns the first one set as a string. The result is empty for a
// null device, a device without properties, or no match.
std::string DeviceProperty(GstDevice* device, std::initializer_list<const char*> names) {
    std::string value;
    GstStructure* props = device ? gst_device_get_properties(device) : nullptr;
    if (!props) return value;
    for (const char* name : names) {
        if (const char* v = gst_structure_get_string(props, name)) {
            value = v;
            break;
        }
    }
    gst_structure_free(props);
    return value;
}

// Null, empty or ANY caps give false, so an unreadable offer links the source straight to
// videoconvert. Caps holding image/jpeg and video/x-raw also give false.
bool OffersOnlyJpeg(GstCaps* caps) {
    if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps)) return false;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i)
        if (!gst_structure_has_name(gst_caps_get_structure(caps, i), "image/jpeg")) return false;
    return true;
}

// decodebin adds its source pad only after it has seen the stream, so the link to videoconvert is
// made here. A later pad finds the sink already linked and stays unlinked.
void LinkDecoded(GstElement*, GstPad* pad, gpointer convert) {
    GstPad* sinkPad = gst_element_get_static_pad(GST_ELEMENT(convert), "sink");
    if (!gst_pad_is_linked(sinkPad)) gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self) {
    static_cast<GstCamera*>(self)->HandleSample(sink);
    return GST_FLOW_OK;
}

// Runs on the posting thread. Dropping the message keeps it off the bus queue, which no loop ever
// drains.
GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
    static_cast<GstCamera*>(self)->HandleBusMessage(message);
    return GST_BUS_DROP;
}

}  // namespace

// The static is initialised once and thread-safely, so a failed gst_init_check is never retried
// and later calls return its first result.
bool StartGStreamer() {
    static bool started = [] {
        GError* error = nullptr;
        if (gst_init_check(nullptr, nullptr, &error)) return true;
        std::fprintf(stderr, "video: GStreamer does not start: %s\n", error ? error->message : "");
        if (error) g_error_free(error);
        return false;
    }();
    return started;
}

std::shared_ptr<VideoDevice> CreateElementCamera(std::string friendlyName, std::string description) {
    if (!StartGStreamer()) return nullptr;
    GstCamera::Source source;
    source.description = std::move(description);
    return std::make_shared<GstCamera>(std::move(friendlyName), source, false);
}

GstCamera::GstCamera(std::string friendlyName, const Source& source, bool requireUvc)
    : VideoDevice(Pacing::OwnThread),
      m_name(std::move(friendlyName)),
      m_node(source.node),
      m_description(source.description),
      m_requireUvc(requireUvc) {
    // The reference taken here is dropped in the destructor. The device's path fills an empty node
    // so the busy and driver probes still have a node to check.
    if (source.device) {
        m_device = GST_DEVICE(gst_object_ref(source.device));
        if (m_node.empty()) m_node = DeviceProperty(m_device, {"device.path", "api.v4l2.path"});
    }
}

GstCamera::~GstCamera() {
    Unclaim();
    if (m_device) gst_object_unref(m_device);
}

bool GstCamera::ReadFriendlyName(std::string& name) const {
    name = m_name;
    return true;
}

bool GstCamera::SetFormat(SIZE size) {
    // Each side must lie between 1 and 4096. Changes are refused while a pipeline exists, because
    // the capsfilter and m_frame were sized from the old value.
    if (size.cx <= 0 || size.cy <= 0 || size.cx > 4096 || size.cy > 4096 || m_pipeline) return false;
    m_size = size;
    return true;
}

GstElement* GstCamera::MakeSource() {
    // The source is chosen in order: device, then description, then node. Only the first one
    // present is used.
    if (m_device) return gst_device_create_element(m_device, nullptr);
    if (!m_description.empty()) {
        GError* error = nullptr;
        // TRUE ghosts the description's unlinked pad as the bin's src pad, which BuildPipeline
        // queries and links. A bin returned together with an error is still used.
        GstElement* bin = gst_parse_bin_from_description(m_description.c_str(), TRUE, &error);
        if (error) {
            std::fprintf(stderr, "video: camera \"%s\": %s\n", m_name.c_str(), error->message);
            g_error_free(error);
        }
        return bin;
    }
    if (m_node.empty()) return nullptr;
    GstElement* src = gst_element_factory_make("v4l2src", nullptr);
    if (src) g_object_set(src, "device", m_node.c_str(), nullptr);
    return src;
}

bool GstCamera::Claim() {
    if (!StartGStreamer()) return false;
    if (m_requireUvc) {
        std::string driver = DeviceProperty(m_device, {"v4l2.device.driver", "api.v4l2.cap.driver"});
        if (driver.empty() && !m_node.empty()) driver = NodeDriver(m_node);
        if (driver != UVC_DRIVER) return false;
    }
    if (!m_node.empty() && NodeBusy(m_node)) return false;
    // Unclaim needs only m_pipeline to be set, so it also frees a half-built pipeline.
    if (!BuildPipeline()) {
        Unclaim();
        return false;
    }
    return true;
}

bool GstCamera::BuildPipeline() {
    GstElement* src = MakeSource();
    if (!src) return false;
    // Sinking makes src a plain reference that survives the READY probe. That reference is dropped
    // once the pipeline bin holds its own.
    gst_object_ref_sink(src);
    // The device answers what it offers once it is open.
    GstCaps* offered = nullptr;
    if (m_device) {
        offered = gst_device_get_caps(m_device);
    } else if (gst_element_set_state(src, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
        if (GstPad* pad = gst_element_get_static_pad(src, "src")) {
            offered = gst_pad_query_caps(pad, nullptr);
            gst_object_unref(pad);
        }
    }
    const bool jpegOnly = OffersOnlyJpeg(offered);
    if (offered) gst_caps_unref(offered);

    m_pipeline = gst_pipeline_new(nullptr);
    GstElement* decode = jpegOnly ? gst_element_factory_make("decodebin", nullptr) : nullptr;
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* scale = gst_element_factory_make("videoscale", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    gst_bin_add(GST_BIN(m_pipeline), src);
    gst_object_unref(src);
    // Every element that was made is added even when the build fails, so Unclaim frees them all
    // together with the pipeline.
    bool ok = convert && scale && filter && sink && (decode || !jpegOnly);
    for (GstElement* e : {decode, convert, scale, filter, sink})
        if (e) gst_bin_add(GST_BIN(m_pipeline), e);
    if (!ok) return false;

    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", "width", G_TYPE_INT,
                                        int(m_size.cx), "height", G_TYPE_INT, int(m_size.cy), "pixel-aspect-ratio",
                                        GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    GstAppSink* appsink = GST_APP_SINK(sink);
    // One buffer with drop set means a slow callback loses old frames instead of stalling the
    // source. With sync off, each frame is handed over on arrival rather than at its timestamp.
    gst_app_sink_set_max_buffers(appsink, 1);
    gst_app_sink_set_drop(appsink, TRUE);
    gst_app_sink_set_emit_signals(appsink, FALSE);
    g_object_set(sink, "sync", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnNewSample;
    // this is passed without a destroy notify. The callbacks stay valid only while the pipeline
    // lives.
    gst_app_sink_set_callbacks(appsink, &callbacks, this, nullptr);

    if (decode) {
        ok = gst_element_link(src, decode);
        g_signal_connect(decode, "pad-added", G_CALLBACK(LinkDecoded), convert);
    } else {
        ok = gst_element_link(src, convert);
    }
    ok = ok && gst_element_link_many(convert, scale, filter, sink, nullptr);
    if (!ok) return false;

    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, OnBusMessage, this, nullptr);
    gst_object_unref(bus);
    // Width times height times three bytes, for example 640 x 480 x 3 = 921600. The buffer is
    // allocated here so HandleSample never allocates.
    m_frame.assign(size_t(m_size.cx) * size_t(m_size.cy) * 3, 0);
    return gst_element_set_state(m_pipeline, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
}

void GstCamera::Unclaim() {
    if (!m_pipeline) return;
    // NULL stops the streaming threads before the bus handler is cleared and the pipeline is
    // released.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
}

bool GstCamera::Start() {
    return m_pipeline && gst_element_set_state(m_pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void GstCamera::Stop() {
    // Back to READY: the streaming threads are joined when this returns,
    // and the device stays open for the next run.
    if (m_pipeline) gst_element_set_state(m_pipeline, GST_STATE_READY);
}

void GstCamera::HandleSample(GstAppSink* sink) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return;
    GstVideoInfo info;
    GstVideoFrame frame;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    if (buffer && caps && gst_video_info_from_caps(&info, caps) &&
        gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        const int width = GST_VIDEO_FRAME_WIDTH(&frame);
        const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
        const size_t row = size_t(width) * 3;
        // Frames of another format or size are skipped rather than copied into a buffer sized for
        // m_size.
        if (GST_VIDEO_FRAME_FORMAT(&frame) == GST_VIDEO_FORMAT_BGR && width == m_size.cx && height == m_size.cy) {
            const auto* src = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
            const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
            for (int y = 0; y < height; ++y)
                std::memcpy(m_frame.data() + size_t(height - 1 - y) * row, src + ptrdiff_t(y) * stride, row);
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            // The nanosecond PTS becomes seconds, so 1500000000 gives 1.5. A missing PTS gives 0.
            Deliver(m_frame.data(), m_frame.size(), GST_CLOCK_TIME_IS_VALID(pts) ? double(pts) / GST_SECOND : 0.0);
        }
        gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(sample);
}

void GstCamera::HandleBusMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_EOS:
        // An error or the end of the stream is reported as an abort. Every other message is
        // dropped unread.
        ReportAborted();
        break;
    default:
        break;
    }
}

}  // namespace plat::video
