#pragma once
#include <gst/gst.h>

#include <memory>

namespace platform::gst {

// What DesktopDevices needs of a GStreamer device monitor. The desktop's is
// GstDeviceMonitor itself (DeviceMonitor::desktop()); a stand-in posts the
// same device-added, -removed and -changed messages on its bus.
class DeviceMonitor {
 public:
  virtual ~DeviceMonitor() = default;
  // Where the monitor posts its device messages (borrowed).
  virtual GstBus* bus() = 0;
  // Starts watching; may take a device scan, so it is only called on the
  // monitor's own thread. False when it cannot start.
  virtual bool start() = 0;
  virtual void stop() = 0;
  // The devices known now, each with a reference of its own (free with
  // g_list_free_full(list, gst_object_unref)).
  virtual GList* devices() = 0;

  // The desktop's monitor, watching cameras, microphones and speakers.
  static std::unique_ptr<DeviceMonitor> desktop();
};

}  // namespace platform::gst
