#include "shell/ShellWindow.h"

#include <chrono>

#include "shell/MainTabViewController.h"
#include "shell/SlidingRootController.h"

namespace shell {

ShellWindow::ShellWindow(Factories factories, QWidget* parent)
    : QWidget(parent), factories_(std::move(factories)) {
  sliding_ = new SlidingRootController(this);
  notice_ = new QLabel(this);
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setFixedHeight(20);
  notice_->hide();
  noticeTimer_.setSingleShot(true);
  connect(&noticeTimer_, &QTimer::timeout, notice_, &QLabel::hide);
}

ShellWindow::~ShellWindow() = default;

MainTabViewController* ShellWindow::mainScreen() const {
  return dynamic_cast<MainTabViewController*>(sliding_->topViewController());
}

// The login screen may be the one whose code switched screens: it goes once
// that call has unwound.
void ShellWindow::dropLoginScreen() {
  if (!login_) return;
  login_->hide();
  login_->deleteLater();
  login_ = nullptr;
}

void ShellWindow::presentLoginScreen(bool fromLogout) {
  dropLoginScreen();
  login_ = factories_.makeLoginScreen ? factories_.makeLoginScreen(fromLogout) : nullptr;
  if (!login_) login_ = new QWidget;
  // The old main screen goes with the session: its observers must stop now.
  sliding_->clearTopViewController();
  login_->setParent(this);
  login_->setGeometry(rect());
  login_->show();
  login_->raise();
  notice_->raise();
}

void ShellWindow::presentMainScreen() {
  MainTabViewController* main = factories_.makeMainScreen ? factories_.makeMainScreen(*sliding_) : nullptr;
  sliding_->setTopViewController(main);
  dropLoginScreen();
  notice_->raise();
}

void ShellWindow::resetTopView() { sliding_->resetTopView(); }

void ShellWindow::showAlert(const std::string& title, const std::string& message, const std::string&) {
  alerts_.emplace_back(title, message);
}

void ShellWindow::dismissAlerts() { alerts_.clear(); }

ShellWindow::BackgroundTaskId ShellWindow::beginBackgroundTask(std::function<void()> expired) {
  const BackgroundTaskId id = nextTask_++;
  tasks_[id] = std::move(expired);
  return id;
}

void ShellWindow::endBackgroundTask(BackgroundTaskId id) { tasks_.erase(id); }

void ShellWindow::show(const std::string& text, core::NoticeStyle style, std::optional<platform::Duration> shownFor) {
  const char* colour = style == core::NoticeStyle::Error     ? "rgb(200, 40, 40)"
                       : style == core::NoticeStyle::Success ? "rgb(40, 150, 70)"
                                                             : "rgb(20, 20, 20)";
  notice_->setStyleSheet(QString("background: %1; color: white; font-size: 12px;").arg(colour));
  notice_->setText(QString::fromStdString(text));
  notice_->setGeometry(0, 0, width(), notice_->height());
  notice_->show();
  notice_->raise();
  noticeTimer_.stop();
  if (shownFor)
    noticeTimer_.start(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*shownFor).count()));
}

void ShellWindow::resizeEvent(QResizeEvent*) {
  sliding_->setGeometry(rect());
  if (login_) login_->setGeometry(rect());
  notice_->setGeometry(0, 0, width(), notice_->height());
}

}  // namespace shell
