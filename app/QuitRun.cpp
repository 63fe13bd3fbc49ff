/*
 * Drives a scripted exit chosen by KORVEXIM_QUIT. A 100 ms timer polls the window until it is
 * online, then either closes it or taps Log Out and waits for the login screen before closing. Any
 * step lasting kStepHangMs or more ends the program with exit code 1. The elapsed timer restarts
 * when logging out begins, so each step gets its own allowance.
 */
#include "app/QuitRun.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindow>

#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "core/AppDelegate.h"
#include "shell/MainTabViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace app {

QuitRun::QuitRun(DesktopWindow& window, core::AppDelegate& appDelegate, Way way)
    : window_(window), appDelegate_(appDelegate), way_(way) {
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  waited_.start();
}

std::unique_ptr<QuitRun> QuitRun::fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate) {
  const QString way = qEnvironmentVariable("KORVEXIM_QUIT");
  if (way == "close") return std::make_unique<QuitRun>(window, appDelegate, Way::Close);
  if (way == "logout") return std::make_unique<QuitRun>(window, appDelegate, Way::Logout);
  // Any other value, or an unset variable, runs no quit.
  return nullptr;
}

void QuitRun::poll() {
  if (step_ == Step::Online && online()) {
    if (way_ == Way::Close) {
      closeWindow();
      return;
    }
    // With no Log Out button found yet, the step stays Online and the next poll tries again.
    if (logOut()) {
      step_ = Step::LoggingOut;
      waited_.restart();
      return;
    }
  } else if (step_ == Step::LoggingOut && window_.loginScreen() && !window_.mainScreen()) {
    closeWindow();
    return;
  }
  if (waited_.elapsed() >= kStepHangMs) {
    poll_.stop();
    printLine("quit", "timed out");
    QCoreApplication::exit(1);
  }
}

bool QuitRun::online() const {
  // A visible notice counts as not online, so the run waits for it to clear.
  return window_.mainScreen() && appDelegate_.isOnline() && window_.noticeText().isEmpty();
}

// The settings tab's Log Out, as a person taps it.
bool QuitRun::logOut() {
  ui::Button* logOut = settingsLogOutButton(window_);
  if (!logOut) return false;
  printLine("quit", "logging out");
  tap(logOut);
  return true;
}

// What the platform does on the window manager's close: a close event to the
// window, which the program takes as any close.
void QuitRun::closeWindow() {
  // The poll stops first so that no later tick closes again or times out after the close.
  poll_.stop();
  printLine("quit", "window closed");
  QCloseEvent close;
  QCoreApplication::sendEvent(window_.windowHandle(), &close);
}

}  // namespace app
