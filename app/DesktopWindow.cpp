#include "app/DesktopWindow.h"

#include "app/ClientRoot.h"
#include "app/ConsoleLines.h"
#include "app/MainScreenServices.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"

namespace app {

DesktopWindow::DesktopWindow(ClientRoot& root, QWidget* parent)
    : shell::ShellWindow(factories(this), parent), root_(root) {
  setWindowTitle("KorvexIM");
  setFixedSize(kWidth, kHeight);
}

DesktopWindow::~DesktopWindow() {
  leaveLoginScreen();
  dismissAlerts();
}

shell::ShellWindow::Factories DesktopWindow::factories(DesktopWindow* self) {
  // Made while the window is being built; used only once it is.
  return {[self](bool fromLogout) -> QWidget* {
            auto* screen = new LoginScreenStandIn(self->root_.loginServices(), fromLogout);
            auto& controller = screen->controller();
            controller.viewDidLoad();
            controller.viewWillAppear();
            controller.viewDidAppear();
            return screen;
          },
          [self](shell::SlidingRootController& sliding) {
            return makeMainScreen(self->root_, sliding, [self] {
              self->show(platform::localized(core::texts::kQuiting), core::NoticeStyle::Dark, std::nullopt);
              self->root_.logout();
            });
          }};
}

void DesktopWindow::leaveLoginScreen() {
  if (auto* login = loginStandIn()) login->controller().viewWillDisappear();
}

void DesktopWindow::presentLoginScreen(bool fromLogout) {
  leaveLoginScreen();
  shell::ShellWindow::presentLoginScreen(fromLogout);
  printLine("screen", fromLogout ? "login after logout" : "login");
}

void DesktopWindow::presentMainScreen() {
  leaveLoginScreen();
  shell::ShellWindow::presentMainScreen();
  printLine("screen", "main");
}

void DesktopWindow::showAlert(const std::string& title, const std::string& message, const std::string& button) {
  shell::ShellWindow::showAlert(title, message, button);
  printLine("alert", title + " - " + message);
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(message),
                              QMessageBox::NoButton, this);
  box->addButton(QString::fromStdString(button), QMessageBox::AcceptRole);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  boxes_.push_back(box);
}

void DesktopWindow::dismissAlerts() {
  shell::ShellWindow::dismissAlerts();
  for (auto& box : boxes_)
    if (box) box->close();
  boxes_.clear();
}

void DesktopWindow::show(const std::string& text, core::NoticeStyle style,
                         std::optional<platform::Duration> shownFor) {
  shell::ShellWindow::show(text, style, shownFor);
  printLine(style == core::NoticeStyle::Error ? "status bar error" : "status bar", text);
}

}  // namespace app
