#pragma once
#include "screens/calls/IncomingCallScreens.h"
#include "screens/login/LoginViewController.h"
#include "shell/ShellWindow.h"

namespace app {

class ClientRoot;

// The program's window: the shell's window at phone size, its screens made
// from the composition root (the login screen, and after sign-in the main
// screen wired to the managers). The kit's delayed work (notices that go by
// themselves, taps waiting for a second one) runs on the root's run loop.
// What it shows also goes to standard output as lines ("screen: main",
// "status bar: <text>", "alert: <title> - <text>", "login screen: <notice>",
// "login screen error: <notice>") for the end-to-end checks.
class DesktopWindow : public shell::ShellWindow {
  Q_OBJECT
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 568;

  explicit DesktopWindow(ClientRoot& root, QWidget* parent = nullptr);
  ~DesktopWindow() override;

  screens::LoginViewController* loginViewController() const {
    return qobject_cast<screens::LoginViewController*>(loginScreen());
  }

  void presentLoginScreen(bool fromLogout) override;
  void presentMainScreen() override;
  void showAlert(const std::string& title, const std::string& message, const std::string& button) override;
  using shell::ShellWindow::show;
  void show(const std::string& text, core::NoticeStyle style, std::optional<platform::Duration> shownFor) override;
  screens::IncomingCallScreens& incomingCalls() { return incomingCalls_; }

 private:
  static Factories factories(DesktopWindow* self);

  ClientRoot& root_;
  // Invitations to a call come up over the window.
  screens::IncomingCallScreens incomingCalls_;
};

}  // namespace app
