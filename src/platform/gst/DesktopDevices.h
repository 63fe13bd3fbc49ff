#pragma once
#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gst/DeviceMonitor.h"

namespace platform::gst {

// The desktop's cameras, microphones and speakers as one device monitor sees
// them. The monitor runs on a thread of its own for as long as this object
// lives, so it follows devices plugged in or out and nobody probes on the
// main thread; `current()` only copies its latest list.
//
// One instance for the program (app/QtPlatform makes it and hands it to the
// chat's media and the calls'). To ask for a camera:
//
//   if (auto camera = devices.current().cameraDescription()) ...  // "v4l2src device=/dev/video0"
//
// A description is empty when the device is missing; calls then send black
// pictures or silence (GstCallSources::fromDevices).
class DesktopDevices {
 public:
  struct Snapshot {
    std::vector<std::string> cameraPaths;  // "/dev/video0"...
    // Every camera the monitor lists, in its order: the chat's camera opens
    // the first through the device's own element.
    std::vector<std::shared_ptr<GstDevice>> cameras;
    bool microphone = false;
    bool speaker = false;
    // The launch description of the first (or second) camera; empty without one.
    std::string cameraDescription(std::size_t index = 0) const;
    std::string microphoneDescription() const { return microphone ? "autoaudiosrc" : ""; }
  };

  explicit DesktopDevices(std::unique_ptr<DeviceMonitor> monitor = DeviceMonitor::desktop());
  ~DesktopDevices();
  DesktopDevices(const DesktopDevices&) = delete;
  DesktopDevices& operator=(const DesktopDevices&) = delete;

  // The devices as last seen (none until the monitor's first list).
  Snapshot current() const;
  // Whether the monitor has given its first list.
  bool ready() const { return ready_; }
  // Runs on the monitor's thread after each new list, the first included;
  // empty to stop. Once this returns, an old handler is no longer running.
  void setChangeHandler(std::function<void()> handler);

  // Whether a device the monitor lists as "Audio/Source" is a microphone:
  // a monitor source (what a speaker plays) is not.
  static bool isMicrophone(GstDevice* device);

 private:
  void run();
  void refresh();
  static gboolean onBus(GstBus* bus, GstMessage* message, gpointer data);

  mutable std::mutex mutex_;
  Snapshot snapshot_;
  std::mutex handlerMutex_;
  std::function<void()> handler_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> stopping_{false};
  std::unique_ptr<DeviceMonitor> monitor_;
  GMainContext* context_ = nullptr;
  std::thread thread_;
};

}  // namespace platform::gst
