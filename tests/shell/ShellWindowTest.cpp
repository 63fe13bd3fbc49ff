#include "shell/ShellWindow.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "core/NotificationNames.h"
#include "shell/ShellFixture.h"
#include "ui/SlidingContainer.h"

using namespace shelltest;

namespace {

class ShellWindowTest : public uitest::UiTest {
 protected:
  shell::ShellWindow::Factories factories() {
    return {[this](bool fromLogout) -> ui::Screen* {
              lastLoginFromLogout = fromLogout;
              return new RecordingScreen("Login", log);
            },
            [this] { return new shell::MainTabViewController(services(center, store, log)); }};
  }

  platform::NotificationCenter center;
  Store store;
  std::vector<std::string> log;
  bool lastLoginFromLogout = false;
};

TEST_F(ShellWindowTest, LoginMainLogoutLoginLeavesOneMainScreen) {
  const int before = shell::MainTabViewController::liveCount();
  shell::ShellWindow shell(factories());
  shell.makeKeyAndVisible();
  shell.presentLoginScreen(false);
  ASSERT_NE(shell.loginScreen(), nullptr);
  EXPECT_EQ(shell.mainScreen(), nullptr);
  EXPECT_TRUE(shell.loginScreen()->isOnScreen());

  shell.presentMainScreen();
  EXPECT_EQ(shell.loginScreen(), nullptr);
  ASSERT_NE(shell.mainScreen(), nullptr);
  EXPECT_TRUE(shell.mainScreen()->isOnScreen());
  EXPECT_EQ(shell.slidingRoot()->topViewController(), shell.mainScreen());
  flush();
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before + 1);
  EXPECT_EQ(center.observerCount(core::notifications::kUNREADMESSAGE), 1u);

  QPointer<shell::MainTabViewController> first = shell.mainScreen();
  shell.presentLoginScreen(true);
  EXPECT_TRUE(lastLoginFromLogout);
  EXPECT_EQ(shell.mainScreen(), nullptr);
  // Gone from the screen at once, deleted once the switch has unwound.
  EXPECT_EQ(center.observerCount(core::notifications::kUNREADMESSAGE), 0u);
  flush();
  EXPECT_FALSE(first);
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before);

  shell.presentMainScreen();
  shell.presentMainScreen();
  flush();
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before + 1);
  EXPECT_EQ(center.observerCount(core::notifications::kUNREADMESSAGE), 1u);
}

TEST_F(ShellWindowTest, NoticesAndAlertsShowInTheWindow) {
  shell::ShellWindow shell(factories());
  shell.makeKeyAndVisible();
  shell.show("Connecting", core::NoticeStyle::Dark, std::nullopt);
  EXPECT_EQ(shell.noticeText(), "Connecting");
  shell.show("Login successfully", core::NoticeStyle::Success, platform::Duration(1500));
  EXPECT_EQ(shell.noticeText(), "Login successfully");
  loop.runFor(platform::seconds(2));
  flush();
  EXPECT_EQ(shell.noticeText(), "");
  shell.showAlert("Prompt", "Kicked off", "OK");
  ASSERT_EQ(shell.alerts().size(), 1u);
  EXPECT_EQ(shell.alerts()[0].first, "Prompt");
  shell.dismissAlerts();
  EXPECT_TRUE(shell.alerts().empty());
}

}  // namespace
