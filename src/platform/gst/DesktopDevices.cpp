#include "platform/gst/DesktopDevices.h"

#include <pthread.h>

#include <cstring>

#include "platform/gst/GstPipeline.h"

namespace platform::gst {

namespace {

// A text property of a device; empty when it has none.
std::string propertyOf(GstDevice* device, const char* name) {
  GstStructure* props = gst_device_get_properties(device);
  const gchar* value = props ? gst_structure_get_string(props, name) : nullptr;
  std::string result = value ? value : "";
  if (props) gst_structure_free(props);
  return result;
}

// The device path of a video source ("/dev/video0"), if it names one.
std::string pathOf(GstDevice* device) {
  std::string path = propertyOf(device, "device.path");
  return path.empty() ? propertyOf(device, "api.v4l2.path") : path;
}

}  // namespace

std::string DesktopDevices::Snapshot::cameraDescription(std::size_t index) const {
  if (index >= cameraPaths.size()) return {};
  // A path from the device monitor; only plain ones go into a description.
  const std::string& path = cameraPaths[index];
  if (path.find_first_of(" !\"'\\") != std::string::npos) return {};
  return "v4l2src device=" + path;
}

DesktopDevices::DesktopDevices(std::unique_ptr<DeviceMonitor> monitor) : monitor_(std::move(monitor)) {
  ensureInitialized();
  context_ = g_main_context_new();
  thread_ = std::thread([this] { run(); });
}

DesktopDevices::~DesktopDevices() {
  setChangeHandler({});
  stopping_ = true;
  g_main_context_wakeup(context_);
  if (thread_.joinable()) thread_.join();
  g_main_context_unref(context_);
}

DesktopDevices::Snapshot DesktopDevices::current() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

void DesktopDevices::setChangeHandler(std::function<void()> handler) {
  std::lock_guard lock(handlerMutex_);
  handler_ = std::move(handler);
}

bool DesktopDevices::isMicrophone(GstDevice* device) {
  if (!gst_device_has_classes(device, "Audio/Source")) return false;
  // PulseAudio and PipeWire list what each speaker plays as a source too.
  if (gst_device_has_classes(device, "Monitor")) return false;
  if (propertyOf(device, "device.class") == "monitor") return false;
  const std::string mediaClass = propertyOf(device, "media.class");
  return mediaClass.find("Monitor") == std::string::npos && mediaClass.find("Sink") == std::string::npos;
}

void DesktopDevices::refresh() {
  Snapshot seen;
  GList* devices = monitor_->devices();
  for (GList* d = devices; d; d = d->next) {
    GstDevice* device = GST_DEVICE(d->data);
    if (gst_device_has_classes(device, "Video/Source")) {
      seen.cameras.emplace_back(GST_DEVICE(gst_object_ref(device)), [](GstDevice* held) { gst_object_unref(held); });
      if (std::string path = pathOf(device); !path.empty()) seen.cameraPaths.push_back(path);
    } else if (gst_device_has_classes(device, "Audio/Source")) {
      seen.microphone = seen.microphone || isMicrophone(device);
    } else if (gst_device_has_classes(device, "Audio/Sink")) {
      seen.speaker = true;
    }
  }
  g_list_free_full(devices, gst_object_unref);
  {
    std::lock_guard lock(mutex_);
    snapshot_ = std::move(seen);
  }
  ready_ = true;
  std::lock_guard lock(handlerMutex_);
  if (handler_) handler_();
}

gboolean DesktopDevices::onBus(GstBus*, GstMessage* message, gpointer data) {
  auto* self = static_cast<DesktopDevices*>(data);
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type == GST_MESSAGE_DEVICE_ADDED || type == GST_MESSAGE_DEVICE_REMOVED || type == GST_MESSAGE_DEVICE_CHANGED)
    self->refresh();
  return G_SOURCE_CONTINUE;
}

// The monitor's providers deliver their changes on this thread's context.
void DesktopDevices::run() {
  g_main_context_push_thread_default(context_);
  GSource* watch = gst_bus_create_watch(monitor_->bus());
  g_source_set_callback(watch, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&DesktopDevices::onBus)),
                        this, nullptr);
  g_source_attach(watch, context_);
  const bool started = !stopping_ && monitor_->start();
  // Named once the providers have started their own threads, which take
  // the name of the thread that starts them: theirs stay unnamed.
  pthread_setname_np(pthread_self(), "kvx-devices");
  // Without a monitor the list is empty, and final.
  if (!stopping_) refresh();
  while (!stopping_) g_main_context_iteration(context_, TRUE);
  if (started) monitor_->stop();
  g_source_destroy(watch);
  g_source_unref(watch);
  g_main_context_pop_thread_default(context_);
}

}  // namespace platform::gst
