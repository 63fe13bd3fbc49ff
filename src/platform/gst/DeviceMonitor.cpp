/*
 * Wraps GStreamer's own device monitor behind DeviceMonitor, filtered to video sources, audio
 * sources and audio sinks. desktop() sets GStreamer up before building one, and each instance owns
 * its monitor and that monitor's bus.
 */
#include "platform/gst/DeviceMonitor.h"

#include "platform/gst/GstPipeline.h"

namespace platform::gst {

namespace {

class DesktopMonitor : public DeviceMonitor {
 public:
  // The bus reference fetched here is held until the destructor, which releases it before the
  // monitor.
  DesktopMonitor() : monitor_(gst_device_monitor_new()), bus_(gst_device_monitor_get_bus(monitor_)) {
    gst_device_monitor_add_filter(monitor_, "Video/Source", nullptr);
    gst_device_monitor_add_filter(monitor_, "Audio/Source", nullptr);
    gst_device_monitor_add_filter(monitor_, "Audio/Sink", nullptr);
  }
  ~DesktopMonitor() override {
    gst_object_unref(bus_);
    gst_object_unref(monitor_);
  }
  GstBus* bus() override { return bus_; }
  bool start() override { return gst_device_monitor_start(monitor_); }
  void stop() override { gst_device_monitor_stop(monitor_); }
  GList* devices() override { return gst_device_monitor_get_devices(monitor_); }

 private:
  GstDeviceMonitor* monitor_;
  GstBus* bus_;
};

}  // namespace

std::unique_ptr<DeviceMonitor> DeviceMonitor::desktop() {
  // Comes before make_unique, so GStreamer is set up before the constructor calls
  // gst_device_monitor_new.
  ensureInitialized();
  return std::make_unique<DesktopMonitor>();
}

}  // namespace platform::gst
