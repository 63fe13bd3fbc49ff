#pragma once
#include "core/ApplicationWindow.h"
#include "core/LocalNotices.h"
#include "core/ReachabilityMonitor.h"
#include "core/StatusBarNotices.h"

namespace core {

// What the application delegate is given of the desktop in place of the
// phone's facilities (the program's window and services, or test fakes).
struct DesktopServices {
  ApplicationWindow& window;
  ReachabilityMonitor& reachability;
  StatusBarNotices& statusBar;
  LocalNotices& localNotices;
};

}  // namespace core
