#pragma once
#include <string>

namespace core {

// Notices to the user from outside the window (the desktop's notification
// service) and the application's badge count.
class LocalNotices {
 public:
  virtual ~LocalNotices() = default;
  virtual void postNow(const std::string& text, int badge) = 0;
  virtual void cancelAll() = 0;
  virtual int badge() const = 0;
  virtual void setBadge(int badge) = 0;
};

}  // namespace core
