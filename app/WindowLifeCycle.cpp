/*
 * Recomputes `isActive` whenever the window's state or the application's focus window changes, and
 * tells the app delegate only when the result differs from the last one.
 */
#include "app/WindowLifeCycle.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <QWidget>

#include "core/AppDelegate.h"

namespace app {

WindowLifeCycle::WindowLifeCycle(QWidget& window, core::AppDelegate& appDelegate)
    : QObject(&window), window_(window), appDelegate_(appDelegate) {
  window_.installEventFilter(this);
  // The focus can also leave for another program from one of the window's
  // own dialogs, which the window itself hears nothing of.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { follow(); });
  follow();
}

bool WindowLifeCycle::isActive(const QWidget& window) {
  if (!window.isVisible() || window.isMinimized()) return false;
  // Walks up from the active window through its parents, so a dialog whose parent chain reaches
  // the window counts as the window.
  for (const QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget())
    if (w->window() == &window) return true;
  return false;
}

bool WindowLifeCycle::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::ActivationChange:
    case QEvent::Hide:
    case QEvent::Show:
      follow();
      break;
    default:
      break;
  }
  // Never consumes the event, so the window still handles it.
  return false;
}

void WindowLifeCycle::follow() {
  const bool active = isActive(window_);
  // `active_` starts true, so the constructor's first call reports only a window that is already
  // inactive.
  if (active == active_) return;
  active_ = active;
  if (active)
    appDelegate_.applicationDidBecomeActive();
  else
    appDelegate_.applicationWillResignActive();
}

}  // namespace app
