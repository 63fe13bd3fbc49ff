#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ApplicationWindow.h"
#include "core/StatusBarNotices.h"
#include "ui/Window.h"

namespace ui {
class SlidingContainer;
}

namespace shell {

class MainTabViewController;

// The program's window as the application delegate drives it: the kit's
// phone-sized window whose root screen is the login screen, or a sliding
// container with the main screen on top (the slide menu under it). Status
// bar notices, alerts, progress notices and presented screens all go
// through this window.
class ShellWindow : public ui::Window, public core::ApplicationWindow, public core::StatusBarNotices {
  Q_OBJECT
 public:
  struct Factories {
    // A new login screen; `fromLogout` screens do no automatic login.
    std::function<ui::Screen*(bool fromLogout)> makeLoginScreen;
    std::function<MainTabViewController*()> makeMainScreen;
  };

  explicit ShellWindow(Factories factories, QWidget* parent = nullptr);
  ~ShellWindow() override;
  using ui::Window::show;

  // The sliding root while the main screen shows, else nullptr.
  ui::SlidingContainer* slidingRoot() const;
  MainTabViewController* mainScreen() const;
  // The root screen while it is a login screen, else nullptr.
  ui::Screen* loginScreen() const;
  // The status bar notice on show, or empty.
  QString noticeText() const;
  // Title and message of each alert on show in this window, oldest first.
  std::vector<std::pair<std::string, std::string>> alerts() const;

  // core::ApplicationWindow
  void presentLoginScreen(bool fromLogout) override;
  void presentMainScreen() override;
  void resetTopView() override;
  void showAlert(const std::string& title, const std::string& message, const std::string& button) override;
  void dismissAlerts() override;
  void closeOverlays() override;
  BackgroundTaskId beginBackgroundTask(std::function<void()> expired) override;
  void endBackgroundTask(BackgroundTaskId id) override;

  // core::StatusBarNotices
  void show(const std::string& text, core::NoticeStyle style, std::optional<platform::Duration> shownFor) override;

 private:
  Factories factories_;
  BackgroundTaskId nextTask_ = 1;
  std::map<BackgroundTaskId, std::function<void()>> tasks_;
};

}  // namespace shell
