#include "app/DesktopWindow.h"

#include "app/ConsoleLines.h"

namespace app {

DesktopWindow::DesktopWindow(MainWindow& window, screens::LoginController::Services loginServices,
                             std::function<QString()> ownAccount)
    : window_(window), loginServices_(loginServices), ownAccount_(std::move(ownAccount)) {}

DesktopWindow::~DesktopWindow() {
  leaveLoginScreen();
  dismissAlerts();
}

void DesktopWindow::leaveLoginScreen() {
  if (login_) login_->controller().viewWillDisappear();
}

void DesktopWindow::presentLoginScreen(bool fromLogout) {
  leaveLoginScreen();
  auto* screen = new LoginScreenStandIn(loginServices_, fromLogout);
  login_ = screen;
  window_.setScreen(screen);
  auto& controller = screen->controller();
  controller.viewDidLoad();
  controller.viewWillAppear();
  controller.viewDidAppear();
  printLine("screen", fromLogout ? "login after logout" : "login");
}

void DesktopWindow::presentMainScreen() {
  leaveLoginScreen();
  login_ = nullptr;
  // The login screen goes once the event that switched has unwound.
  window_.setScreen(new MainScreenStandIn(ownAccount_ ? ownAccount_() : QString()));
  printLine("screen", "main");
}

void DesktopWindow::showAlert(const std::string& title, const std::string& message, const std::string& button) {
  printLine("alert", title + " - " + message);
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(message),
                              QMessageBox::NoButton, &window_);
  box->addButton(QString::fromStdString(button), QMessageBox::AcceptRole);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  alerts_.push_back(box);
}

void DesktopWindow::dismissAlerts() {
  for (auto& box : alerts_)
    if (box) box->close();
  alerts_.clear();
}

core::ApplicationWindow::BackgroundTaskId DesktopWindow::beginBackgroundTask(std::function<void()> expired) {
  tasks_[nextTask_] = std::move(expired);
  return nextTask_++;
}

}  // namespace app
