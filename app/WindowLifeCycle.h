#pragma once
#include <QObject>

namespace core {
class AppDelegate;
}

namespace app {

// The window's life cycle. Minimising or hiding the window makes the
// application inactive (local notices and alert sounds for new messages),
// not the phone's background: the desktop has no push service to deliver
// messages meanwhile, so the connection stays up. Showing it again makes
// the application active.
class WindowLifeCycle : public QObject {
  Q_OBJECT
 public:
  WindowLifeCycle(QWidget& window, core::AppDelegate& appDelegate);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void resignActive();
  void becomeActive();

  QWidget& window_;
  core::AppDelegate& appDelegate_;
  bool inactive_ = false;
};

}  // namespace app
