#include "shell/ShellWindow.h"

#include <gtest/gtest.h>

#include "core/NotificationNames.h"
#include "shell/ShellFixture.h"

using namespace shelltest;

namespace {

class Window : public ::testing::Test {
 protected:
  shell::ShellWindow::Factories factories() {
    return {[this](bool fromLogout) -> QWidget* {
              lastLoginFromLogout = fromLogout;
              auto* login = new QWidget;
              login->setObjectName("login");
              return login;
            },
            [this](shell::SlidingRootController& sliding) {
              return new shell::MainTabViewController(services(center, store, log), &sliding);
            }};
  }

  platform::NotificationCenter center;
  Store store;
  std::vector<std::string> log;
  bool lastLoginFromLogout = false;
};

TEST_F(Window, LoginMainLogoutLoginLeavesOneMainScreen) {
  const int before = shell::MainTabViewController::liveCount();
  shell::ShellWindow window(factories());
  window.resize(320, 568);
  window.show();
  window.presentLoginScreen(false);
  EXPECT_NE(window.loginScreen(), nullptr);
  EXPECT_EQ(window.mainScreen(), nullptr);

  window.presentMainScreen();
  EXPECT_EQ(window.loginScreen(), nullptr);
  ASSERT_NE(window.mainScreen(), nullptr);
  EXPECT_TRUE(window.mainScreen()->isVisible());
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before + 1);
  EXPECT_EQ(center.observerCount(core::notifications::kUNREADMESSAGE), 1u);

  window.presentLoginScreen(true);
  EXPECT_TRUE(lastLoginFromLogout);
  EXPECT_EQ(window.mainScreen(), nullptr);
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before);
  EXPECT_EQ(center.observerCount(core::notifications::kUNREADMESSAGE), 0u);

  window.presentMainScreen();
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before + 1);
  EXPECT_EQ(center.observerCount(core::notifications::kUNREADMESSAGE), 1u);
  window.presentMainScreen();
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before + 1);
}

TEST_F(Window, NoticesShowInTheWindow) {
  shell::ShellWindow window(factories());
  window.resize(320, 568);
  window.QWidget::show();
  window.show("Connecting", core::NoticeStyle::Dark, std::nullopt);
  EXPECT_EQ(window.noticeText(), "Connecting");
  window.show("Login successfully", core::NoticeStyle::Success, platform::Duration(1));
  EXPECT_EQ(window.noticeText(), "Login successfully");
  window.showAlert("Prompt", "Kicked off", "OK");
  EXPECT_EQ(window.alerts().size(), 1u);
  window.dismissAlerts();
  EXPECT_TRUE(window.alerts().empty());
}

}  // namespace
