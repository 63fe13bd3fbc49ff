#pragma once
#include <QObject>

#include "core/ReachabilityMonitor.h"

namespace app {

// Reachability from Qt's network information. Without a backend (or before
// it is loaded) the status is unknown, which counts as reachable.
class QtReachability : public core::ReachabilityMonitor {
 public:
  QtReachability();
  bool isInternetReachable() const override;
  bool isWifiReachable() const override;
  void startNotifier(std::function<void()> changed) override;

 private:
  QObject context_;
};

}  // namespace app
