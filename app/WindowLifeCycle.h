#pragma once
#include <QObject>

class QWidget;

namespace core {
class AppDelegate;
}

namespace app {

// The window's life cycle, and the one definition of "the window is active".
// Unfocused (another program's window has the focus), minimised or hidden
// counts as inactive: the application delegate's state follows, so local
// notices and the alert sound for new messages, and held read receipts, all
// go by this one rule. Inactive is not the phone's background: the desktop
// has no push service to deliver messages meanwhile, so the connection stays
// up, and the screens' own life cycle (appear, disappear) does not change.
class WindowLifeCycle : public QObject {
  Q_OBJECT
 public:
  WindowLifeCycle(QWidget& window, core::AppDelegate& appDelegate);

  // The one definition: shown, not minimised, and the focus is in the window
  // or in a window it opened (an alert, a file dialog).
  static bool isActive(const QWidget& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Brings the application delegate's state in line with `isActive`.
  void follow();

  QWidget& window_;
  core::AppDelegate& appDelegate_;
  bool active_ = true;
};

}  // namespace app
