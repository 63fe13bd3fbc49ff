#pragma once
#include <gst/gst.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gst/DeviceMonitor.h"

namespace gstmediatest {

// A device as a desktop provider makes one: its class ("Video/Source"...),
// a name, properties, and the element it gives when opened, from a launch
// description (a bin whose unlinked source pad is the device's output).
GstDevice* makeTestDevice(const std::string& deviceClass, const std::string& name, GstStructure* properties,
                          const std::string& element = "");

// A device monitor standing in for the desktop's: the test plugs devices in
// and out, and each change goes out on the bus as a device-added or
// device-removed message, after the list changed, as GstDeviceMonitor posts
// them. Its first list can be held back (start() waits until open()).
class TestDeviceMonitor : public platform::gst::DeviceMonitor {
 public:
  explicit TestDeviceMonitor(bool open = true);
  ~TestDeviceMonitor() override;

  GstBus* bus() override { return bus_; }
  bool start() override;
  void stop() override {}
  GList* devices() override;

  // Lets start() finish (any thread).
  void open();
  // Takes the reference given.
  void plugIn(GstDevice* device);
  void unplug(GstDevice* device);

 private:
  GstBus* bus_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_;
  std::vector<GstDevice*> devices_;
};

}  // namespace gstmediatest
