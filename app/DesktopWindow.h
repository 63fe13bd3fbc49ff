#pragma once
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "app/LoginScreenStandIn.h"
#include "app/MainWindow.h"
#include "core/ApplicationWindow.h"

namespace app {

// The application window as the application delegate drives it: the login
// screen and the main screen shown in turn, alerts as non-blocking message
// boxes (and lines on standard output), and background time that never runs
// out, as a desktop program keeps running when its window is minimised.
class DesktopWindow : public core::ApplicationWindow {
 public:
  DesktopWindow(MainWindow& window, screens::LoginController::Services loginServices,
                std::function<QString()> ownAccount);
  ~DesktopWindow() override;

  void presentLoginScreen(bool fromLogout) override;
  void presentMainScreen() override;
  void resetTopView() override {}
  void showAlert(const std::string& title, const std::string& message, const std::string& button) override;
  void dismissAlerts() override;
  BackgroundTaskId beginBackgroundTask(std::function<void()> expired) override;
  void endBackgroundTask(BackgroundTaskId id) override { tasks_.erase(id); }

  LoginScreenStandIn* loginScreen() const { return login_; }

 private:
  void leaveLoginScreen();

  MainWindow& window_;
  screens::LoginController::Services loginServices_;
  std::function<QString()> ownAccount_;
  QPointer<LoginScreenStandIn> login_;
  std::vector<QPointer<QMessageBox>> alerts_;
  std::map<BackgroundTaskId, std::function<void()>> tasks_;
  BackgroundTaskId nextTask_ = 1;
};

}  // namespace app
