/*
 * Shows each status-bar notice in the window and prints it, clearing the window's text after
 * shownFor when that is given.
 */
#include "app/StatusBarStandIn.h"

#include "app/ConsoleLines.h"

namespace app {

StatusBarStandIn::StatusBarStandIn(MainWindow& window) : window_(window) {
  clear_.setSingleShot(true);
  QObject::connect(&clear_, &QTimer::timeout, &window_, [this] { window_.setStatusText({}); });
}

void StatusBarStandIn::show(const std::string& text, core::NoticeStyle style,
                            std::optional<platform::Duration> shownFor) {
  const char* kind = style == core::NoticeStyle::Error ? "status bar error" : "status bar";
  printLine(kind, text);
  window_.setStatusText(QString::fromStdString(text));
  // The pending clear is stopped, so a notice without shownFor stays until the next one.
  clear_.stop();
  if (shownFor) clear_.start(static_cast<int>(shownFor->count()));
}

}  // namespace app
