/*
 * Walks a client that is already logged in through a list of accounts, one account at a time. It
 * polls the window every 100 ms through three steps: list, log out, log in, then list again. A
 * step returns true only when the window was ready for it, and that restarts the hang timer. A
 * step still not ready after kStepHangMs ends the run with status 1. The run ends by closing the
 * window once the list after the last login has been printed.
 */
#include "app/AccountSwitchRun.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStringList>
#include <QWindow>

#include "app/ClientRoot.h"
#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/login/LoginViewController.h"
#include "shell/MainTabViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace app {

// The timer starts at once and waited_ counts from construction, so the first listing must also
// come within the hang limit.
AccountSwitchRun::AccountSwitchRun(DesktopWindow& window, ClientRoot& root, std::vector<Login> logins, int rows)
    : window_(window), root_(root), logins_(std::move(logins)), rows_(rows) {
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  waited_.start();
}

std::unique_ptr<AccountSwitchRun> AccountSwitchRun::fromEnvironment(DesktopWindow& window, ClientRoot& root) {
  std::vector<Login> logins;
  // Any entry without an account before its first colon rejects the whole setting. The password is
  // everything after that colon, so "b:x:y" gives account b with password "x:y".
  for (const QString& entry : qEnvironmentVariable("KORVEXIM_ACCOUNT_SWITCH").split(',', Qt::SkipEmptyParts)) {
    const qsizetype colon = entry.indexOf(':');
    if (colon <= 0) return nullptr;
    logins.push_back({entry.left(colon).toStdString(), entry.mid(colon + 1)});
  }
  if (logins.empty()) return nullptr;
  bool given = false;
  // given stays false when the variable is unset or not a number, and the row count then falls
  // back to 1.
  const int rows = qEnvironmentVariableIntValue("KORVEXIM_ACCOUNT_SWITCH_ROWS", &given);
  return std::make_unique<AccountSwitchRun>(window, root, std::move(logins), given ? rows : 1);
}

void AccountSwitchRun::poll() {
  bool done = false;
  switch (step_) {
    case Step::Listed: done = listed(); break;
    case Step::LoggingOut: done = logOut(); break;
    case Step::LoggingIn: done = logIn(); break;
  }
  if (done) {
    waited_.restart();
    return;
  }
  if (waited_.elapsed() >= kStepHangMs) finish(1, "timed out");
}

// Online on the main screen with the rows awaited: the account's list and
// folder are printed, and the next account's turn begins.
bool AccountSwitchRun::listed() {
  shell::MainTabViewController* main = window_.mainScreen();
  if (!main || !root_.appDelegate().isOnline() || !window_.noticeText().isEmpty()) return false;
  main->setSelectedIndex(0);
  auto* nav = messagesTab(window_);
  auto* list = nav ? qobject_cast<screens::ChatHistoryViewController*>(nav->viewControllers().front()) : nullptr;
  if (!list || !list->model() || static_cast<int>(list->model()->conversations().size()) < rows_) return false;
  const std::string account = root_.myUser().currentAccount().value_or("");
  const auto folder = root_.archive().absoluteDataPath();
  printLine("switch", account + " list: " + list->rowTexts().join(" | ").toStdString());
  printLine("switch", account + " folder: " + (folder ? folder->string() : std::string()));
  // next_ counts the logins already typed. With logins a and b, the hand-off account is listed at
  // 0, a at 1 and b at 2, which equals the size and ends the run. A log-out therefore always has a
  // login left after it.
  if (next_ == logins_.size()) {
    finish(0, "done");
    return true;
  }
  step_ = Step::LoggingOut;
  return true;
}

// The settings tab's Log Out, as a person taps it.
bool AccountSwitchRun::logOut() {
  ui::Button* logOut = settingsLogOutButton(window_);
  if (!logOut) return false;
  printLine("switch", "logging out");
  tap(logOut);
  step_ = Step::LoggingIn;
  return true;
}

// On the login screen back after the logout: the next account and password
// typed over what it shows, and Login tapped.
bool AccountSwitchRun::logIn() {
  screens::LoginViewController* login = window_.loginViewController();
  if (!login || window_.mainScreen() || !window_.noticeText().isEmpty()) return false;
  // next_ advances here, before the next listing, so that listing compares against the new count.
  const Login& next = logins_[next_++];
  login->accountTextField()->setText(QString::fromStdString(next.account));
  login->passwordTextField()->setText(next.password);
  printLine("switch", "logging in as " + next.account);
  tap(login->loginButton());
  step_ = Step::Listed;
  return true;
}

// A failure leaves the event loop directly with its status, while success goes through the
// window's close.
void AccountSwitchRun::finish(int status, const std::string& line) {
  poll_.stop();
  printLine("switch", line);
  if (status != 0) {
    QCoreApplication::exit(status);
    return;
  }
  // Closed as the window manager closes it; the program ends as after any close.
  QCloseEvent close;
  QCoreApplication::sendEvent(window_.windowHandle(), &close);
}

}  // namespace app
