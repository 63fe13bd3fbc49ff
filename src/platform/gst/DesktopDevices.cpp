#include "platform/gst/DesktopDevices.h"

#include "platform/gst/GstPipeline.h"

namespace platform::gst {

namespace {
std::atomic<DesktopDevices*> sharedDevices{nullptr};

// The device path of a video source ("/dev/video0"), if it names one.
std::string pathOf(GstDevice* device) {
  GstStructure* props = gst_device_get_properties(device);
  const gchar* path = props ? gst_structure_get_string(props, "device.path") : nullptr;
  if (!path && props) path = gst_structure_get_string(props, "api.v4l2.path");
  std::string result = path ? path : "";
  if (props) gst_structure_free(props);
  return result;
}
}  // namespace

std::string DesktopDevices::Snapshot::cameraDescription(std::size_t index) const {
  if (index >= cameraPaths.size()) return {};
  // A path from the device monitor; only plain ones go into a description.
  const std::string& path = cameraPaths[index];
  if (path.find_first_of(" !\"'\\") != std::string::npos) return {};
  return "v4l2src device=" + path;
}

DesktopDevices::DesktopDevices() {
  ensureInitialized();
  context_ = g_main_context_new();
  thread_ = std::thread([this] { run(); });
  sharedDevices = this;
}

DesktopDevices::~DesktopDevices() {
  DesktopDevices* self = this;
  sharedDevices.compare_exchange_strong(self, nullptr);
  stopping_ = true;
  g_main_context_wakeup(context_);
  if (thread_.joinable()) thread_.join();
  g_main_context_unref(context_);
}

DesktopDevices* DesktopDevices::shared() { return sharedDevices.load(); }

DesktopDevices::Snapshot DesktopDevices::current() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

void DesktopDevices::refresh(GstDeviceMonitor* monitor) {
  Snapshot seen;
  GList* devices = gst_device_monitor_get_devices(monitor);
  for (GList* d = devices; d; d = d->next) {
    GstDevice* device = GST_DEVICE(d->data);
    if (gst_device_has_classes(device, "Video/Source")) {
      if (std::string path = pathOf(device); !path.empty()) seen.cameraPaths.push_back(path);
    } else if (gst_device_has_classes(device, "Audio/Source")) {
      seen.microphone = true;
    } else if (gst_device_has_classes(device, "Audio/Sink")) {
      seen.speaker = true;
    }
  }
  g_list_free_full(devices, gst_object_unref);
  std::lock_guard lock(mutex_);
  snapshot_ = std::move(seen);
}

gboolean DesktopDevices::onBus(GstBus*, GstMessage* message, gpointer data) {
  auto* self = static_cast<DesktopDevices*>(data);
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type == GST_MESSAGE_DEVICE_ADDED || type == GST_MESSAGE_DEVICE_REMOVED || type == GST_MESSAGE_DEVICE_CHANGED)
    self->refresh(self->monitor_);
  return G_SOURCE_CONTINUE;
}

// The monitor's providers deliver their changes on this thread's context.
void DesktopDevices::run() {
  g_main_context_push_thread_default(context_);
  monitor_ = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor_, "Video/Source", nullptr);
  gst_device_monitor_add_filter(monitor_, "Audio/Source", nullptr);
  gst_device_monitor_add_filter(monitor_, "Audio/Sink", nullptr);
  GstBus* bus = gst_device_monitor_get_bus(monitor_);
  GSource* watch = gst_bus_create_watch(bus);
  g_source_set_callback(watch, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&DesktopDevices::onBus)),
                        this, nullptr);
  g_source_attach(watch, context_);
  const bool started = !stopping_ && gst_device_monitor_start(monitor_);
  if (started) refresh(monitor_);
  ready_ = true;
  while (!stopping_) g_main_context_iteration(context_, TRUE);
  if (started) gst_device_monitor_stop(monitor_);
  g_source_destroy(watch);
  g_source_unref(watch);
  gst_object_unref(bus);
  gst_object_unref(monitor_);
  monitor_ = nullptr;
  g_main_context_pop_thread_default(context_);
}

}  // namespace platform::gst
