#pragma once
#include <QObject>
#include <vector>

#include "core/LocalNotices.h"

namespace app {

// Local notices through the desktop's notification service
// (org.freedesktop.Notifications on the session bus) when one answers, else
// a line on standard output ("notice: <text>"). The desktop has no icon
// badge: the count is only kept.
class DesktopNotices : public core::LocalNotices {
 public:
  void postNow(const std::string& text, int badge) override;
  void cancelAll() override;
  int badge() const override { return badge_; }
  void setBadge(int badge) override { badge_ = badge; }

 private:
  int badge_ = 0;
  std::vector<unsigned> shown_;
  QObject context_;  // answers that come after this object went are dropped
};

}  // namespace app
