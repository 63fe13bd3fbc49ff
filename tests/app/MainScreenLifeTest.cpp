#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "app/ClientRoot.h"
#include "app/DesktopWindow.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "peer/DemoMessages.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/sim/SimWorld.h"
#include "screens/settings/PersonCenterViewController.h"
#include "shell/MainTabViewController.h"
#include "shell/NavigationStack.h"
#include "shell/SlidingRootController.h"
#include "support/FakeDesktop.h"
#include "support/TempDir.h"

using platform::seconds;
namespace names = core::notifications;

namespace {

const std::string kUrl = "korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6660";

// The program's window and composition root on the simulated world, logged
// in to a fake messaging server that can deliver messages.
class MainScreenLife : public ::testing::Test {
 protected:
  MainScreenLife() {
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    window.resize(app::DesktopWindow::kWidth, app::DesktopWindow::kHeight);
    window.QWidget::show();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
  }

  void run(double s) {
    world.loop.runFor(seconds(s));
    // Replaced login screens go once the switch has unwound.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void logIn() {
    root.appDelegate().applicationOpenURL(kUrl);
    run(2);
  }
  void deliver(const std::string& id, const std::string& sender) {
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = id;
    m.ack = "ACK-" + id;
    m.sender = sender;
    center.deliver(m);
    run(1);
  }
  QString badge() {
    auto* item = window.mainScreen()->qzTabBar()->itemAtRow(0);
    return item->newsDotShown() ? item->redLabel()->text() : QString();
  }

  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
  testsupport::FakeDesktop desktop;  // reachability and local notices
  app::ClientRoot root{world.platform()};
  app::DesktopWindow window{root};
};

TEST_F(MainScreenLife, LoginLogoutLoginLeavesOneMainScreenWhoseObserversAreTheOnlyOnes) {
  const int before = shell::MainTabViewController::liveCount();
  ASSERT_NE(window.loginStandIn(), nullptr);
  EXPECT_EQ(window.mainScreen(), nullptr);

  logIn();
  QPointer<shell::MainTabViewController> first = window.mainScreen();
  ASSERT_TRUE(first);
  EXPECT_EQ(window.loginScreen(), nullptr);
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before + 1);
  EXPECT_TRUE(window.slidingRoot().hasSlideMenu());
  // Connection notices show in the window's notice strip.
  EXPECT_EQ(window.noticeText().toStdString(), core::texts::kLoginSuccessfully);
  deliver("M-1", "zhangwei");
  EXPECT_EQ(badge(), "1");

  auto* settings =
      qobject_cast<screens::PersonCenterViewController*>(first->viewControllerAt(3)->rootViewController());
  ASSERT_NE(settings, nullptr);
  settings->logout();
  EXPECT_EQ(window.noticeText().toStdString(), core::texts::kQuiting);
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOffline);
  run(3);
  EXPECT_FALSE(first);
  EXPECT_EQ(window.mainScreen(), nullptr);
  ASSERT_NE(window.loginStandIn(), nullptr);
  EXPECT_TRUE(window.loginStandIn()->controller().isLogout());
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before);
  EXPECT_EQ(world.notifications.observerCount(names::kUNREADMESSAGE), 0u);
  EXPECT_EQ(world.notifications.observerCount(names::kNewIMNotification), 0u);
  EXPECT_FALSE(window.slidingRoot().hasSlideMenu());

  logIn();
  QPointer<shell::MainTabViewController> second = window.mainScreen();
  ASSERT_TRUE(second);
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before + 1);
  EXPECT_EQ(world.notifications.observerCount(names::kUNREADMESSAGE), 1u);
  EXPECT_EQ(session.logins(), 2);
  // The stored conversation of the first session still counts.
  deliver("M-2", "lina");
  EXPECT_EQ(badge(), "2");

  // A kick-off releases the main screen too.
  session.kickOff();
  run(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before);
  ASSERT_NE(window.loginStandIn(), nullptr);
  EXPECT_FALSE(window.loginStandIn()->controller().isLogout());
  ASSERT_EQ(window.alerts().size(), 1u);
  EXPECT_EQ(window.alerts()[0].first, core::texts::kPrompt);
}

TEST_F(MainScreenLife, ReceivedMessagesKeepTheCountCurrentWhileTheScreenIsCovered) {
  logIn();
  auto* main = window.mainScreen();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(badge(), "");
  // Covered by a full-screen screen: the notices are not heard, the
  // conversation manager's call still is.
  main->viewWillDisappear();
  EXPECT_EQ(world.notifications.observerCount(names::kUNREADMESSAGE), 0u);
  deliver("M-1", "zhangwei");
  deliver("M-2", "zhangwei");
  EXPECT_EQ(badge(), "2");
}

TEST_F(MainScreenLife, ServerSignOutLogsOutFromTheMainScreen) {
  logIn();
  ASSERT_NE(window.mainScreen(), nullptr);
  // The settings tab has been shown once.
  window.mainScreen()->setSelectedIndex(3);
  window.mainScreen()->setSelectedIndex(0);
  center.signOut();
  run(3);
  EXPECT_EQ(window.mainScreen(), nullptr);
  ASSERT_NE(window.loginStandIn(), nullptr);
  EXPECT_TRUE(window.loginStandIn()->controller().isLogout());
}

}  // namespace
