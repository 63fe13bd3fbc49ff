#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace settingstest {

// The program's window and composition root on the simulated world, logged
// in as "Demo" to the fake messaging server, with helpers to reach the
// settings tab's stack, the commands the server received and the alerts and
// notices on screen.
class SettingsTest : public apptest::ProgramTest {
 protected:
  using Texts = std::vector<std::string>;

  // Logs in and shows the settings tab.
  void openSettingsTab() {
    logIn();
    ASSERT_NE(window.mainScreen(), nullptr);
    window.mainScreen()->setSelectedIndex(3);
    run(0.5);
  }
  ui::NavigationController* settingsStack() { return window.mainScreen()->navigationControllerAt(3); }
  ui::Screen* topScreen() { return settingsStack()->topViewController(); }
  // Pushes a screen on the settings tab as its rows do.
  template <typename S>
  S* push(S* screen) {
    screen->setHidesBottomBarWhenPushed(true);
    settingsStack()->pushViewController(screen, false);
    run(0.1);
    return screen;
  }

  // Marks where the commands of interest start.
  void markSent() { sentMark_ = server.received().size(); }
  // The commands of `verb` the server received since the mark.
  std::vector<core::KvxCommand> sentSinceMark(const std::string& verb) const {
    std::vector<core::KvxCommand> out;
    const auto& all = server.received();
    for (std::size_t i = sentMark_; i < all.size(); ++i)
      if (all[i].cmdName == verb) out.push_back(all[i]);
    return out;
  }

  static ui::AlertView* lastAlert() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }
  static std::string lastAlertMessage() {
    ui::AlertView* alert = lastAlert();
    return alert ? alert->message().toStdString() : std::string();
  }
  static std::string noticeText() {
    ui::ProgressNotice* notice = ui::ProgressNotice::current();
    return notice && notice->isVisible() ? notice->status().toStdString() : std::string();
  }
  static bool noticeIs(ui::ProgressNotice::Kind kind) {
    ui::ProgressNotice* notice = ui::ProgressNotice::current();
    return notice && notice->isVisible() && notice->kind() == kind;
  }

 private:
  std::size_t sentMark_ = 0;
};

}  // namespace settingstest
