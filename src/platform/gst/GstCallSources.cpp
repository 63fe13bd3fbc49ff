#include "platform/gst/GstCallSources.h"

#include <gst/gst.h>

#include <vector>

#include "platform/gst/GstPipeline.h"

namespace platform::gst {

GstCallSources GstCallSources::testSources(const std::string& pattern, int toneHz) {
  GstCallSources sources;
  sources.microphone = "audiotestsrc is-live=true wave=sine volume=0.4 freq=" + std::to_string(toneHz);
  sources.camera = "videotestsrc is-live=true pattern=" + pattern;
  sources.secondCamera = "videotestsrc is-live=true pattern=snow";
  sources.speaker = "fakesink sync=false";
  return sources;
}

namespace {
// The device paths of the monitor's video sources ("/dev/video0"...).
std::vector<std::string> cameraPaths(GstDeviceMonitor* monitor) {
  std::vector<std::string> paths;
  GList* devices = gst_device_monitor_get_devices(monitor);
  for (GList* d = devices; d; d = d->next) {
    GstDevice* device = GST_DEVICE(d->data);
    if (gst_device_has_classes(device, "Video/Source")) {
      GstStructure* props = gst_device_get_properties(device);
      const gchar* path = props ? gst_structure_get_string(props, "device.path") : nullptr;
      if (!path && props) path = gst_structure_get_string(props, "api.v4l2.path");
      if (path) paths.emplace_back(path);
      if (props) gst_structure_free(props);
    }
  }
  g_list_free_full(devices, gst_object_unref);
  return paths;
}

bool hasDevice(GstDeviceMonitor* monitor, const char* classes) {
  GList* devices = gst_device_monitor_get_devices(monitor);
  bool found = false;
  for (GList* d = devices; d && !found; d = d->next) found = gst_device_has_classes(GST_DEVICE(d->data), classes);
  g_list_free_full(devices, gst_object_unref);
  return found;
}
}  // namespace

GstCallSources GstCallSources::desktop() {
  ensureInitialized();
  GstCallSources sources = testSources();
  GstDeviceMonitor* monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
  gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
  gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
  if (gst_device_monitor_start(monitor)) {
    const auto cameras = cameraPaths(monitor);
    if (!cameras.empty()) sources.camera = "v4l2src device=" + cameras[0];
    if (cameras.size() > 1) sources.secondCamera = "v4l2src device=" + cameras[1];
    else if (!cameras.empty()) sources.secondCamera.clear();
    if (hasDevice(monitor, "Audio/Source")) sources.microphone = "autoaudiosrc";
    if (hasDevice(monitor, "Audio/Sink")) sources.speaker = "autoaudiosink";
    gst_device_monitor_stop(monitor);
  }
  gst_object_unref(monitor);
  return sources;
}

}  // namespace platform::gst
