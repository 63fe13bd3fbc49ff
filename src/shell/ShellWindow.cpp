/*
 * Switches the window's root between a login screen and a SlidingContainer holding the main tab
 * controller, both built by the injected factories. An untitled RootScreen is used when the login
 * factory gives nothing. The window also reports and dismisses the kit's alerts and status notice,
 * filtering the kit-wide lists to those on this window. Background tasks are kept as expiry
 * callbacks under an increasing id.
 */
#include "shell/ShellWindow.h"

#include <chrono>

#include "shell/MainTabViewController.h"
#include "shell/RootScreen.h"
#include "ui/AlertView.h"
#include "ui/SlidingContainer.h"
#include "ui/StatusNotice.h"

namespace shell {

ShellWindow::ShellWindow(Factories factories, QWidget* parent) : ui::Window(parent), factories_(std::move(factories)) {}

ShellWindow::~ShellWindow() { dismissAlerts(); }

ui::SlidingContainer* ShellWindow::slidingRoot() const {
  return qobject_cast<ui::SlidingContainer*>(rootViewController());
}

MainTabViewController* ShellWindow::mainScreen() const {
  ui::SlidingContainer* sliding = slidingRoot();
  return sliding ? qobject_cast<MainTabViewController*>(sliding->topViewController()) : nullptr;
}

// Any root other than the sliding container counts as the login screen, so this is null exactly
// while the sliding root is up.
ui::Screen* ShellWindow::loginScreen() const { return slidingRoot() ? nullptr : rootViewController(); }

QString ShellWindow::noticeText() const {
  ui::StatusNotice* notice = ui::StatusNotice::current();
  // The kit keeps one current notice; its text counts here only while it is on this window.
  return notice && notice->window() == this ? notice->text() : QString();
}

std::vector<std::pair<std::string, std::string>> ShellWindow::alerts() const {
  std::vector<std::pair<std::string, std::string>> shown;
  for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) {
    if (alert->window() == this) shown.emplace_back(alert->title().toStdString(), alert->message().toStdString());
  }
  return shown;
}

// Whatever the ended session laid over its screens goes before the login
// screen shows. The old root (with whatever it presented) disappears now
// and is deleted once the call that switched screens has unwound.
void ShellWindow::presentLoginScreen(bool fromLogout) {
  closeOverlays();
  ui::Screen* login = factories_.makeLoginScreen ? factories_.makeLoginScreen(fromLogout) : nullptr;
  setRootViewController(login ? login : new RootScreen({}));
}

void ShellWindow::presentMainScreen() {
  auto* sliding = new ui::SlidingContainer;
  sliding->setObjectName("slidingRoot");
  // When the factory is missing or returns null, the container is installed with no top screen,
  // and mainScreen returns null.
  if (MainTabViewController* main = factories_.makeMainScreen ? factories_.makeMainScreen() : nullptr)
    sliding->setTopViewController(main);
  setRootViewController(sliding);
}

void ShellWindow::resetTopView() {
  if (ui::SlidingContainer* sliding = slidingRoot()) sliding->resetTopView(true);
}

void ShellWindow::showAlert(const std::string& title, const std::string& message, const std::string& button) {
  auto* alert = new ui::AlertView(QString::fromStdString(title), QString::fromStdString(message), nullptr,
                                  QString::fromStdString(button));
  alert->show(this);
}

void ShellWindow::dismissAlerts() {
  for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) {
    // Each alert of this window is closed through its cancel button index without animation; the
    // destructor also relies on this.
    if (alert->window() == this) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
  }
}

void ShellWindow::closeOverlays() { ui::Window::closeOverlays(); }

ShellWindow::BackgroundTaskId ShellWindow::beginBackgroundTask(std::function<void()> expired) {
  // Ids only increase from nextTask_'s starting value, so an ended id is not handed out again, and
  // ending an id twice erases nothing.
  const BackgroundTaskId id = nextTask_++;
  tasks_[id] = std::move(expired);
  return id;
}

void ShellWindow::endBackgroundTask(BackgroundTaskId id) { tasks_.erase(id); }

void ShellWindow::show(const std::string& text, core::NoticeStyle style, std::optional<platform::Duration> shownFor) {
  const ui::StatusNotice::Style kitStyle = style == core::NoticeStyle::Error     ? ui::StatusNotice::Style::Error
                                           : style == core::NoticeStyle::Success ? ui::StatusNotice::Style::Success
                                                                                 : ui::StatusNotice::Style::Default;
  // Without a duration, 0.0 seconds is passed. Otherwise the duration becomes fractional seconds,
  // so 1500 ms gives 1.5.
  const double seconds = shownFor ? std::chrono::duration<double>(*shownFor).count() : 0.0;
  ui::StatusNotice::show(QString::fromStdString(text), seconds, kitStyle, this);
}

}  // namespace shell
