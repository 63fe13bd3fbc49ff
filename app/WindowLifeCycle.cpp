#include "app/WindowLifeCycle.h"

#include <QEvent>
#include <QWidget>

#include "core/AppDelegate.h"

namespace app {

WindowLifeCycle::WindowLifeCycle(QWidget& window, core::AppDelegate& appDelegate)
    : QObject(&window), window_(window), appDelegate_(appDelegate) {
  window_.installEventFilter(this);
}

bool WindowLifeCycle::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::WindowStateChange:
      if (window_.isMinimized())
        resignActive();
      else if (window_.isVisible())
        becomeActive();
      break;
    case QEvent::Hide:
      resignActive();
      break;
    case QEvent::Show:
      if (!window_.isMinimized()) becomeActive();
      break;
    default:
      break;
  }
  return false;
}

void WindowLifeCycle::resignActive() {
  if (inactive_) return;
  inactive_ = true;
  appDelegate_.applicationWillResignActive();
}

void WindowLifeCycle::becomeActive() {
  if (!inactive_) return;
  inactive_ = false;
  appDelegate_.applicationDidBecomeActive();
}

}  // namespace app
