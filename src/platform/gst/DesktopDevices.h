#pragma once
#include <gst/gst.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::gst {

// The desktop's cameras, microphones and speakers as one GStreamer device
// monitor sees them. The monitor runs on a thread of its own for as long as
// this object lives, so it follows devices plugged in or out and nobody
// probes on the main thread; `current()` only copies its latest list.
//
// One instance for the program (app/CallMedia makes it); `shared()` gives it
// to any user, none before it exists or after it went. To ask for a camera:
//
//   if (auto* devices = platform::gst::DesktopDevices::shared())
//     if (auto camera = devices->current().cameraDescription()) ...  // "v4l2src device=/dev/video0"
//
// A description is empty when the device is missing; calls then send black
// pictures or silence (GstCallSources::fromDevices). A test camera for the
// chat's items comes from the same switch as the calls' test media
// (KVX_CALL_TEST_SOURCES, see app/CallMedia).
class DesktopDevices {
 public:
  struct Snapshot {
    std::vector<std::string> cameraPaths;  // "/dev/video0"...
    bool microphone = false;
    bool speaker = false;
    // The launch description of the first (or second) camera; empty without one.
    std::string cameraDescription(std::size_t index = 0) const;
    std::string microphoneDescription() const { return microphone ? "autoaudiosrc" : ""; }
  };

  DesktopDevices();
  ~DesktopDevices();
  DesktopDevices(const DesktopDevices&) = delete;
  DesktopDevices& operator=(const DesktopDevices&) = delete;

  static DesktopDevices* shared();

  // The devices as last seen (none until the first probe on the monitor's thread finished).
  Snapshot current() const;
  // Whether the first probe has finished.
  bool ready() const { return ready_; }

 private:
  void run();
  void refresh(GstDeviceMonitor* monitor);
  static gboolean onBus(GstBus* bus, GstMessage* message, gpointer data);

  mutable std::mutex mutex_;
  Snapshot snapshot_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> stopping_{false};
  GMainContext* context_ = nullptr;
  GstDeviceMonitor* monitor_ = nullptr;
  std::thread thread_;
};

}  // namespace platform::gst
