#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/DesktopServices.h"

namespace testsupport {

// The desktop as tests see it: every call the application delegate makes is
// recorded; reachability and the background time are driven by the test.
class FakeDesktop : public core::ApplicationWindow,
                    public core::ReachabilityMonitor,
                    public core::StatusBarNotices,
                    public core::LocalNotices {
 public:
  struct Notice {
    std::string text;
    core::NoticeStyle style;
    std::optional<platform::Duration> shownFor;
  };
  struct Alert {
    std::string title, message, button;
  };

  core::DesktopServices services() { return core::DesktopServices{*this, *this, *this, *this}; }

  // ApplicationWindow
  std::vector<std::string> screens;  // "login", "login after logout", "main"
  std::vector<Alert> alerts;
  int alertDismissals = 0;
  int topViewResets = 0;
  std::map<BackgroundTaskId, std::function<void()>> backgroundTasks;
  BackgroundTaskId nextTask = 1;
  std::function<void(bool fromLogout)> onPresentLogin;
  void presentLoginScreen(bool fromLogout) override {
    screens.push_back(fromLogout ? "login after logout" : "login");
    if (onPresentLogin) onPresentLogin(fromLogout);
  }
  void presentMainScreen() override { screens.push_back("main"); }
  void resetTopView() override { ++topViewResets; }
  void showAlert(const std::string& t, const std::string& m, const std::string& b) override {
    alerts.push_back({t, m, b});
  }
  void dismissAlerts() override { ++alertDismissals; }
  int overlayClosings = 0;
  void closeOverlays() override { ++overlayClosings; }
  BackgroundTaskId beginBackgroundTask(std::function<void()> expired) override {
    backgroundTasks[nextTask] = std::move(expired);
    return nextTask++;
  }
  void endBackgroundTask(BackgroundTaskId id) override { backgroundTasks.erase(id); }
  // The platform ends the background time of every task.
  void expireBackgroundTime() {
    auto tasks = backgroundTasks;
    for (auto& [id, expired] : tasks) expired();
  }

  // ReachabilityMonitor
  bool internet = true;
  bool wifi = true;
  std::function<void()> changed;
  bool isInternetReachable() const override { return internet; }
  bool isWifiReachable() const override { return wifi; }
  void startNotifier(std::function<void()> c) override { changed = std::move(c); }
  void setInternet(bool reachable) {
    internet = reachable;
    if (changed) changed();
  }

  // StatusBarNotices
  std::vector<Notice> notices;
  void show(const std::string& text, core::NoticeStyle style, std::optional<platform::Duration> shownFor) override {
    notices.push_back({text, style, shownFor});
  }
  std::vector<std::string> noticeTexts() const {
    std::vector<std::string> texts;
    for (const auto& n : notices) texts.push_back(n.text);
    return texts;
  }

  // LocalNotices
  std::vector<std::pair<std::string, int>> localNotices;
  int cancelled = 0;
  int badgeCount = 0;
  void postNow(const std::string& text, int badge) override {
    localNotices.emplace_back(text, badge);
    badgeCount = badge;
  }
  void cancelAll() override { ++cancelled; }
  int badge() const override { return badgeCount; }
  void setBadge(int b) override { badgeCount = b; }
};

}  // namespace testsupport
