/*
 * Lists the real cameras from a GStreamer device monitor and relays its hot-plug messages.
 * Cameras() builds each list under m_lock, creating the monitor on first need. EnsureMonitor
 * installs a sync bus handler, so device messages reach DeviceAdded and DeviceRemoved on the
 * thread that posts them. m_known keeps GstCamera objects across enumerations: CameraFor reuses
 * one with the same name and the same device or node. StartWatching raises the thread-local
 * t_starting, so the cameras announced while the monitor starts are not broadcast.
 */
#include "platform/video/CameraMonitor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gst/gst.h>

#include "platform/video/DeviceWatch.h"

namespace plat::video {

namespace {

// Set while this thread starts the monitor: the cameras already there are
// announced then, and they are no news.
thread_local bool t_starting = false;

// An exact, case-sensitive match against one of ACCEPTED_CAMERA_NAMES.
bool Accepted(const std::string& name) {
    for (const char* accepted : ACCEPTED_CAMERA_NAMES)
        if (name == accepted) return true;
    return false;
}

std::string DisplayName(GstDevice* device) {
    // The returned copy is released with g_free; a null result gives an empty name.
    gchar* text = gst_device_get_display_name(device);
    std::string name = text ? text : "";
    g_free(text);
    return name;
}

std::string NodeOf(GstDevice* device) {
    std::string node;
    if (GstStructure* props = gst_device_get_properties(device)) {
        // "device.path" is tried before "api.v4l2.path"; the first one present wins, and the node
        // stays empty when neither is there or the device has no properties.
        for (const char* key : {"device.path", "api.v4l2.path"}) {
            if (const char* v = gst_structure_get_string(props, key)) {
                node = v;
                break;
            }
        }
        gst_structure_free(props);
    }
    return node;
}

bool SameNode(const std::string& a, const std::string& b) {
    // An empty node never matches, so devices without one are told apart by name and device only.
    if (a.empty() || b.empty()) return false;
    std::error_code ec1, ec2;
    auto ca = std::filesystem::weakly_canonical(a, ec1);
    auto cb = std::filesystem::weakly_canonical(b, ec2);
    // Canonical paths make a symlink and its target compare equal; if either path cannot be
    // canonicalised, the raw strings are compared instead.
    return ec1 || ec2 ? a == b : ca == cb;
}

// Runs as the bus's sync handler. The parse calls hand back a reference that is dropped below, and
// GST_BUS_DROP keeps the message off the bus queue.
GstBusSyncReply OnMonitorMessage(GstBus*, GstMessage* message, gpointer) {
    GstDevice* device = nullptr;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_DEVICE_ADDED:
        gst_message_parse_device_added(message, &device);
        CameraMonitor::Instance().DeviceAdded(device);
        break;
    case GST_MESSAGE_DEVICE_REMOVED:
        gst_message_parse_device_removed(message, &device);
        CameraMonitor::Instance().DeviceRemoved(device);
        break;
    default:
        break;
    }
    if (device) gst_object_unref(device);
    return GST_BUS_DROP;
}

}  // namespace

CameraMonitor& CameraMonitor::Instance() {
    static CameraMonitor monitor;
    return monitor;
}

bool CameraMonitor::RealCamerasWanted() {
    const char* off = std::getenv("ZX_NO_REAL_CAMERAS");
    // Only the exact value "1" disables real cameras; "0", "true" or an empty value leave them on.
    return !(off && std::strcmp(off, "1") == 0);
}

bool CameraMonitor::EnsureMonitor() {
    // Checked on every call, before the cached monitor, so the variable hides real cameras even
    // after the monitor exists.
    if (!RealCamerasWanted()) return false;
    if (m_monitor) return true;
    // When GStreamer cannot start, m_monitor stays null and the next call tries again.
    if (!StartGStreamer()) return false;
    m_monitor = gst_device_monitor_new();
    // Null caps: every device of class Video/Source is listed, whatever its formats.
    gst_device_monitor_add_filter(m_monitor, "Video/Source", nullptr);
    GstBus* bus = gst_device_monitor_get_bus(m_monitor);
    // No user data or destroy notify: the handler reaches the singleton through Instance().
    gst_bus_set_sync_handler(bus, OnMonitorMessage, nullptr, nullptr);
    gst_object_unref(bus);
    return true;
}

void CameraMonitor::StartWatching() {
    GstDeviceMonitor* monitor;
    {
        std::lock_guard lock(m_lock);
        // m_watching makes this one-shot; it is not set when the monitor cannot be made, so a
        // later call tries again.
        if (m_watching || !EnsureMonitor()) return;
        m_watching = true;
        monitor = m_monitor;
    }
    // The monitor is started outside m_lock: a bus message delivered on this thread during the
    // start may reach DeviceRemoved, which takes m_lock.
    t_starting = true;
    gst_device_monitor_start(monitor);
    t_starting = false;
}

// Called under m_lock. A known camera is reused only when it has the same friendly name and either
// the same device object or the same node; otherwise a new one is made and kept.
std::shared_ptr<GstCamera> CameraMonitor::CameraFor(GstDevice* device, const std::string& node,
                                                    const std::string& name, bool named) {
    for (auto& camera : m_known) {
        std::string known;
        camera->ReadFriendlyName(known);
        if (known == name && (camera->IsDevice(device) || SameNode(camera->Node(), node))) return camera;
    }
    GstCamera::Source source;
    source.device = device;
    source.node = node;
    auto camera = std::make_shared<GstCamera>(name, source, named);
    m_known.push_back(camera);
    return camera;
}

std::shared_ptr<GstCamera> CameraMonitor::NamedCamera(const std::string& wanted, std::vector<GstDevice*>& devices) {
    const std::string first = ACCEPTED_CAMERA_NAMES[0];
    // wanted matches a device by display name or by node (a symlink to it counts too).
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        const std::string own = DisplayName(*it);
        const std::string node = NodeOf(*it);
        if (own != wanted && !SameNode(node, wanted)) continue;
        auto camera = CameraFor(*it, node, Accepted(own) ? own : first, true);
        // The chosen device leaves the list so Cameras() does not offer it a second time; the
        // function returns at once, so the erased iterator is never used again.
        devices.erase(it);
        return camera;
    }
    // A node the monitor does not list (no device manager, say) is still
    // opened directly; a name that matches nothing is a camera that is not
    // there, which fails when it is connected.
    if (wanted.rfind("/dev/", 0) == 0) return CameraFor(nullptr, wanted, first, true);
    // This placeholder has no source and is not kept in m_known, so each enumeration makes a new
    // one.
    return std::make_shared<GstCamera>(first, GstCamera::Source{}, true);
}

std::vector<std::shared_ptr<VideoDevice>> CameraMonitor::Cameras() {
    std::lock_guard lock(m_lock);
    std::vector<std::shared_ptr<VideoDevice>> cameras;
    if (!EnsureMonitor()) return cameras;
    std::vector<GstDevice*> devices;
    GList* list = gst_device_monitor_get_devices(m_monitor);
    // The list owns a reference to each device until g_list_free_full below, which keeps these raw
    // pointers valid while the cameras are built.
    for (GList* l = list; l; l = l->next) devices.push_back(GST_DEVICE(l->data));
    const char* wanted = std::getenv("ZX_CAMERA");
    // An empty ZX_CAMERA counts as unset.
    if (wanted && *wanted) cameras.push_back(NamedCamera(wanted, devices));
    for (GstDevice* device : devices) cameras.push_back(CameraFor(device, NodeOf(device), DisplayName(device), false));
    g_list_free_full(list, gst_object_unref);
    // A camera that left the list is forgotten once no graph holds it.
    std::erase_if(m_known, [&](const auto& known) {
        // use_count() of 1 means m_known holds the only reference; pointers are compared after the
        // cast to VideoDevice.
        return known.use_count() == 1 &&
               std::find(cameras.begin(), cameras.end(), std::static_pointer_cast<VideoDevice>(known)) == cameras.end();
    });
    return cameras;
}

void CameraMonitor::DeviceAdded(GstDevice*) {
    // Arrivals while the monitor starts are the cameras already present, so only later arrivals
    // are broadcast.
    if (!t_starting) BroadcastDeviceChange(true);
}

void CameraMonitor::DeviceRemoved(GstDevice* device) {
    std::shared_ptr<GstCamera> gone;
    {
        std::lock_guard lock(m_lock);
        const std::string node = NodeOf(device);
        // When several known cameras match, the last one is taken.
        for (auto& camera : m_known)
            if (camera->IsDevice(device) || SameNode(camera->Node(), node)) gone = camera;
    }
    // NotifyPlugged tells the watch too.
    if (gone) gone->NotifyPlugged(false);
    else BroadcastDeviceChange(false);
}

}  // namespace plat::video
