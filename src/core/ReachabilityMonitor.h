#pragma once
#include <functional>

namespace core {

// The internet-connection monitor of the platform: fresh readings of the
// internet and the local Wi-Fi link, and a call on every change.
class ReachabilityMonitor {
 public:
  virtual ~ReachabilityMonitor() = default;
  // True unless the status reads "not reachable" (an unknown status counts as reachable).
  virtual bool isInternetReachable() const = 0;
  virtual bool isWifiReachable() const = 0;
  // Starts telling `changed` (on the main thread) whenever the status changes.
  virtual void startNotifier(std::function<void()> changed) = 0;
};

}  // namespace core
