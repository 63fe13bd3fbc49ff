#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

namespace core {
class AppDelegate;
}

namespace app {

class DesktopWindow;

// A hidden mode of the program for the end-to-end check that each way a
// person ends it ends it cleanly, turned on by KORVEXIM_QUIT: once the
// client is online on the main screen,
// - "close": the window is closed as the window manager closes it;
// - "logout": the settings tab's Log Out is tapped, and once the login
//   screen is back the window is closed the same way.
// It prints "quit: window closed" as it closes the window; the program then
// ends as it does after any close. A step that hung (kStepHangMs) ends it
// with status 1.
class QuitRun : public QObject {
  Q_OBJECT
 public:
  enum class Way { Close, Logout };

  QuitRun(DesktopWindow& window, core::AppDelegate& appDelegate, Way way);
  // Null unless KORVEXIM_QUIT is "close" or "logout".
  static std::unique_ptr<QuitRun> fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate);

 private:
  enum class Step { Online, LoggingOut };
  void poll();
  bool online() const;
  bool logOut();
  void closeWindow();

  DesktopWindow& window_;
  core::AppDelegate& appDelegate_;
  Way way_;
  Step step_ = Step::Online;
  QTimer poll_;
  QElapsedTimer waited_;
};

}  // namespace app
