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
        enterBackground();
      else if (window_.isVisible())
        enterForeground();
      break;
    case QEvent::Hide:
      enterBackground();
      break;
    case QEvent::Show:
      if (!window_.isMinimized()) enterForeground();
      break;
    default:
      break;
  }
  return false;
}

void WindowLifeCycle::enterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  appDelegate_.applicationWillResignActive();
  appDelegate_.applicationDidEnterBackground();
}

void WindowLifeCycle::enterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  appDelegate_.applicationWillEnterForeground();
  appDelegate_.applicationDidBecomeActive();
}

}  // namespace app
