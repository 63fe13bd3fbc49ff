#pragma once
#include <QTimer>

#include "app/MainWindow.h"
#include "core/StatusBarNotices.h"

namespace app {

// Status-bar notices in the window's status line, and as a line on standard
// output ("status bar: <text>").
class StatusBarStandIn : public core::StatusBarNotices {
 public:
  explicit StatusBarStandIn(MainWindow& window);
  void show(const std::string& text, core::NoticeStyle style, std::optional<platform::Duration> shownFor) override;

 private:
  MainWindow& window_;
  QTimer clear_;
};

}  // namespace app
