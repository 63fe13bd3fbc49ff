#pragma once
#include <QObject>

namespace core {
class AppDelegate;
}

namespace app {

// The window's life cycle as the phone's: minimising or hiding the window
// sends the application to the background; showing it again brings it back
// to the foreground and makes it active.
class WindowLifeCycle : public QObject {
  Q_OBJECT
 public:
  WindowLifeCycle(QWidget& window, core::AppDelegate& appDelegate);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void enterBackground();
  void enterForeground();

  QWidget& window_;
  core::AppDelegate& appDelegate_;
  bool inBackground_ = false;
};

}  // namespace app
