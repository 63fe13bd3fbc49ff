#pragma once
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>

#include "core/ApplicationWindow.h"
#include "core/StatusBarNotices.h"

namespace shell {

class MainTabViewController;
class SlidingRootController;

// The window's content as the application delegate drives it: the login
// screen (presented over everything) or the main screen on the sliding root,
// a one-line notice strip over the top, and alerts.
class ShellWindow : public QWidget, public core::ApplicationWindow, public core::StatusBarNotices {
  Q_OBJECT
 public:
  struct Factories {
    // A new login screen; `fromLogout` screens do no automatic login.
    std::function<QWidget*(bool fromLogout)> makeLoginScreen;
    std::function<MainTabViewController*(SlidingRootController&)> makeMainScreen;
  };

  explicit ShellWindow(Factories factories, QWidget* parent = nullptr);
  using QWidget::show;
  ~ShellWindow() override;

  SlidingRootController& slidingRoot() const { return *sliding_; }
  MainTabViewController* mainScreen() const;
  QWidget* loginScreen() const { return login_; }
  QString noticeText() const { return notice_->isHidden() ? QString() : notice_->text(); }
  const std::vector<std::pair<std::string, std::string>>& alerts() const { return alerts_; }

  // core::ApplicationWindow
  void presentLoginScreen(bool fromLogout) override;
  void presentMainScreen() override;
  void resetTopView() override;
  void showAlert(const std::string& title, const std::string& message, const std::string& button) override;
  void dismissAlerts() override;
  BackgroundTaskId beginBackgroundTask(std::function<void()> expired) override;
  void endBackgroundTask(BackgroundTaskId id) override;

  // core::StatusBarNotices
  void show(const std::string& text, core::NoticeStyle style, std::optional<platform::Duration> shownFor) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void dropLoginScreen();

  Factories factories_;
  SlidingRootController* sliding_;
  QWidget* login_ = nullptr;
  QLabel* notice_;
  QTimer noticeTimer_;
  std::vector<std::pair<std::string, std::string>> alerts_;
  BackgroundTaskId nextTask_ = 1;
  std::map<BackgroundTaskId, std::function<void()>> tasks_;
};

}  // namespace shell
