#include <algorithm>

#include <QHideEvent>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>

#include "ProgramFixture.h"
#include "app/WindowLifeCycle.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "screens/settings/PersonCenterViewController.h"
#include "shell/MP_ImageBrowser.h"
#include "shell/RootScreen.h"
#include "shell/SlideMenuViewController.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressNotice.h"
#include "ui/SlidingContainer.h"
#include "ui/UiTestSupport.h"

namespace names = core::notifications;

namespace {

// A screen pushed into a tab that writes its life-cycle calls into a log.
class Pushed : public shell::RootScreen {
 public:
  Pushed(std::string name, std::vector<std::string>& log)
      : shell::RootScreen(QString::fromStdString(name)), name_(std::move(name)), log_(log) {}
  ~Pushed() override { log_.push_back(name_ + ".dealloc"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }
  // Pops itself, as a screen's own "done" button does; reports whether it
  // was still alive when the call returned.
  void popSelf() {
    navigationController()->popViewController(false);
    log_.push_back(name_ + ".popReturned");
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

std::string joined(const std::vector<std::string>& log) {
  std::string s;
  for (const auto& c : log) s += (s.empty() ? "" : " ") + c;
  return s;
}

using MainScreenLife = apptest::ProgramTest;

TEST_F(MainScreenLife, LoginLogoutLoginLeavesOneMainScreenWhoseObserversAreTheOnlyOnes) {
  const int before = shell::MainTabViewController::liveCount();
  ASSERT_NE(window.loginViewController(), nullptr);
  EXPECT_EQ(window.rootViewController(), window.loginViewController());
  EXPECT_EQ(window.mainScreen(), nullptr);

  logIn();
  QPointer<shell::MainTabViewController> first = window.mainScreen();
  ASSERT_TRUE(first);
  EXPECT_EQ(window.loginScreen(), nullptr);
  EXPECT_EQ(window.rootViewController(), window.slidingRoot());
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before + 1);
  EXPECT_NE(qobject_cast<shell::SlideMenuViewController*>(window.slidingRoot()->underLeftViewController()), nullptr);
  // Connection notices show in the window's status bar.
  EXPECT_EQ(window.noticeText().toStdString(), core::texts::kLoginSuccessfully);
  deliver("M-1", "zhangwei");
  EXPECT_EQ(badge(), "1");

  auto* settings =
      qobject_cast<screens::PersonCenterViewController*>(first->navigationControllerAt(3)->viewControllers().front());
  ASSERT_NE(settings, nullptr);
  first->setSelectedIndex(3);
  uitest::tap(settings->logoutButton());
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), core::texts::kQuiting);
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOffline);
  run(3);
  EXPECT_FALSE(first);
  EXPECT_EQ(window.mainScreen(), nullptr);
  ASSERT_NE(window.loginViewController(), nullptr);
  EXPECT_TRUE(window.loginViewController()->controller().isLogout());
  EXPECT_EQ(shell::MainTabViewController::liveCount(), before);
  EXPECT_EQ(world.notifications.observerCount(names::kUNREADMESSAGE), 0u);
  EXPECT_EQ(world.notifications.observerCount(names::kNewIMNotification), 0u);
  EXPECT_EQ(world.notifications.observerCount(names::kDownloadAvatarNotification), 0u);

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
  ASSERT_NE(window.loginViewController(), nullptr);
  EXPECT_FALSE(window.loginViewController()->controller().isLogout());
  ASSERT_EQ(window.alerts().size(), 1u);
  EXPECT_EQ(window.alerts()[0].first, core::texts::kPrompt);
}

TEST_F(MainScreenLife, EveryTabPushesAndPopsThroughTheKitsNavigation) {
  logIn();
  shell::MainTabViewController* main = window.mainScreen();
  ASSERT_NE(main, nullptr);
  for (int tab = 0; tab < 4; ++tab) {
    SCOPED_TRACE(tab);
    main->setSelectedIndex(tab);
    ui::NavigationController* nav = main->navigationControllerAt(tab);
    ui::Screen* rootScreen = nav->viewControllers().front();
    ASSERT_TRUE(rootScreen->isOnScreen());
    std::vector<std::string> log;
    auto* pushed = new Pushed("Pushed", log);
    pushed->setTitle("Details");
    QPointer<Pushed> guard(pushed);
    // A screen reaches its stack through navigationController().
    rootScreen->navigationController()->pushViewController(pushed, false);
    EXPECT_EQ(joined(log), "Pushed.willAppear Pushed.didAppear");
    EXPECT_FALSE(rootScreen->isOnScreen());
    EXPECT_EQ(pushed->window(), &window);
    ui::NavigationBar* bar = nav->navigationBar();
    QWidget* titleView = pushed->navigationItem()->titleView();
    ASSERT_NE(titleView, nullptr);
    EXPECT_TRUE(titleView->isVisible());
    EXPECT_EQ(titleView->size(), QSize(200, 44));
    EXPECT_TRUE(bar->backButton()->isVisible());

    log.clear();
    uitest::tap(bar->backButton());
    flush();
    EXPECT_FALSE(guard);
    EXPECT_EQ(joined(log), "Pushed.willDisappear Pushed.didDisappear Pushed.dealloc");
    EXPECT_TRUE(rootScreen->isOnScreen());
    EXPECT_FALSE(bar->backButton()->isVisible());

    // A screen that pops itself lives until its call has returned.
    log.clear();
    auto* selfPopping = new Pushed("Self", log);
    QPointer<Pushed> selfGuard(selfPopping);
    nav->pushViewController(selfPopping, false);
    selfPopping->popSelf();
    EXPECT_TRUE(selfGuard);
    flush();
    EXPECT_FALSE(selfGuard);
    EXPECT_EQ(joined(log), "Self.willAppear Self.didAppear Self.willDisappear Self.didDisappear "
                           "Self.popReturned Self.dealloc");
  }
}

TEST_F(MainScreenLife, MinimisingIsNoDisappearanceAndTheBadgeStaysCurrent) {
  logIn();
  shell::MainTabViewController* main = window.mainScreen();
  ASSERT_NE(main, nullptr);
  deliver("M-1", "zhangwei");
  ASSERT_EQ(badge(), "1");
  // As the program has it: the window's state drives the application's.
  app::WindowLifeCycle lifeCycle(window, root.appDelegate());
  // The tab bar and the conversation list observe announcement refreshes.
  const std::size_t announcementObservers = world.notifications.observerCount(names::kRefreshAnnoucementListCtrl);

  // What the window system does on minimising: the window's state changes
  // and it and everything in it get hide events.
  auto sendToAll = [&](QEvent& event) {
    QCoreApplication::sendEvent(&window, &event);
    for (QWidget* w : window.findChildren<QWidget*>()) QCoreApplication::sendEvent(w, &event);
  };
  window.setWindowState(Qt::WindowMinimized);
  QHideEvent hide;
  sendToAll(hide);
  EXPECT_TRUE(main->isOnScreen());
  EXPECT_EQ(world.notifications.observerCount(names::kRefreshAnnoucementListCtrl), announcementObservers);

  // An announcement arrives while minimised.
  peer::PeerBoard board;
  board.id = "B-1";
  board.subject = "Holiday notice";
  center.boards.push_back(board);
  center.announceBoard("B-1");
  run(1);
  EXPECT_EQ(badge(), "2");

  window.setWindowState(Qt::WindowNoState);
  QShowEvent show;
  sendToAll(show);
  EXPECT_TRUE(main->isOnScreen());
  EXPECT_EQ(badge(), "2");
  EXPECT_EQ(world.notifications.observerCount(names::kUNREADMESSAGE), 1u);
}

TEST_F(MainScreenLife, ReceivedMessagesKeepTheCountCurrentWhileTheScreenIsCovered) {
  logIn();
  auto* main = window.mainScreen();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(badge(), "");
  // Covered by a full-screen screen: the notices are not heard, the
  // conversation manager's call still is.
  auto* cover = new shell::RootScreen("Cover");
  main->navigationControllerAt(0)->viewControllers().front()->presentViewController(cover, false);
  EXPECT_FALSE(main->isOnScreen());
  EXPECT_EQ(world.notifications.observerCount(names::kUNREADMESSAGE), 0u);
  deliver("M-1", "zhangwei");
  deliver("M-2", "zhangwei");
  EXPECT_EQ(badge(), "2");
  cover->dismissViewController(false);
  flush();
  EXPECT_TRUE(main->isOnScreen());
  EXPECT_EQ(world.notifications.observerCount(names::kUNREADMESSAGE), 1u);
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
  ASSERT_NE(window.loginViewController(), nullptr);
  EXPECT_TRUE(window.loginViewController()->controller().isLogout());
}

TEST_F(MainScreenLife, ImageBrowserOpensOverTheProgramsWindowFromAScreenInATab) {
  logIn();
  shell::MainTabViewController* main = window.mainScreen();
  ASSERT_NE(main, nullptr);
  main->setSelectedIndex(1);
  auto* details = new shell::RootScreen("Details");
  main->navigationControllerAt(1)->pushViewController(details, false);

  QImage a(300, 200, QImage::Format_RGB32), b(200, 300, QImage::Format_RGB32);
  a.fill(QColor(43, 140, 224));
  b.fill(QColor(230, 120, 40));
  auto* browser = new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), {ui::Image(a), ui::Image(b)});
  QPointer<shell::MP_ImageBrowser> guard(browser);
  browser->show();
  flush();
  EXPECT_EQ(browser->window(), &window);
  EXPECT_EQ(ui::superview(browser), &window);
  EXPECT_TRUE(browser->isVisible());
  EXPECT_EQ(browser->geometry(), window.rect());
  QWidget* under = window.childAt(160, 300);
  EXPECT_TRUE(under == browser || browser->isAncestorOf(under)) << "the browser is on top";
  // Laid over the screen in the tab, which stays where it was.
  EXPECT_TRUE(details->isOnScreen());
  EXPECT_TRUE(apptest::saveScreenshot(window, "image_browser_over_tab"));
  browser->dismiss();
  flush();
  EXPECT_FALSE(guard);
}

// Minimised or hidden, the desktop window is inactive, not the phone's
// background: the connection stays up and new messages raise local notices.
TEST_F(MainScreenLife, MinimisedWindowIsInactiveAndStaysConnected) {
  app::WindowLifeCycle lifeCycle(window, root.appDelegate());
  logIn();
  ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  window.showMinimized();
  EXPECT_EQ(root.appDelegate().applicationState(), core::ApplicationState::Inactive);
  EXPECT_FALSE(root.connectionManager().mEnterBackgroundTimer().isValid());
  run(300);  // twice the phone's background time
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  deliver("M-1", "zhangwei");
  EXPECT_EQ(desktop.localNotices.size(), 1u);
  window.showNormal();
  QCoreApplication::processEvents();  // the window system gives it the focus again
  EXPECT_EQ(root.appDelegate().applicationState(), core::ApplicationState::Active);
  EXPECT_EQ(session.logins(), 1);
}

TEST_F(MainScreenLife, HiddenWindowIsInactiveUntilShownAgain) {
  app::WindowLifeCycle lifeCycle(window, root.appDelegate());
  logIn();
  window.hide();
  EXPECT_EQ(root.appDelegate().applicationState(), core::ApplicationState::Inactive);
  EXPECT_TRUE(desktop.backgroundTasks.empty());
  run(200);
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  window.QWidget::show();
  QCoreApplication::processEvents();  // the window system gives it the focus again
  EXPECT_EQ(root.appDelegate().applicationState(), core::ApplicationState::Active);
  EXPECT_EQ(session.logins(), 1);
}

// Another program's window on top takes the focus: the window is inactive
// although it is neither minimised nor hidden, so a new message raises the
// local notice. A dialog the window opened keeps it active.
TEST_F(MainScreenLife, UnfocusedWindowIsInactiveAndNewMessagesRaiseTheNotice) {
  app::WindowLifeCycle lifeCycle(window, root.appDelegate());
  logIn();
  auto focus = [](QWidget& w) {
    w.activateWindow();
    QCoreApplication::processEvents();
  };
  focus(window);
  ASSERT_TRUE(app::WindowLifeCycle::isActive(window));
  EXPECT_EQ(root.appDelegate().applicationState(), core::ApplicationState::Active);

  int becameActive = 0, resigned = 0;
  auto activeToken = world.notifications.observe(names::kApplicationDidBecomeActiveNotification,
                                                 [&](const platform::Notification&) { ++becameActive; });
  auto resignToken = world.notifications.observe(names::kApplicationWillResignActiveNotification,
                                                 [&](const platform::Notification&) { ++resigned; });
  QWidget otherProgram;
  otherProgram.show();
  focus(otherProgram);
  EXPECT_EQ(resigned, 1);
  EXPECT_FALSE(window.isMinimized());
  EXPECT_FALSE(app::WindowLifeCycle::isActive(window));
  EXPECT_EQ(root.appDelegate().applicationState(), core::ApplicationState::Inactive);
  deliver("M-1", "zhangwei");
  EXPECT_EQ(desktop.localNotices.size(), 1u);

  focus(window);
  EXPECT_EQ(root.appDelegate().applicationState(), core::ApplicationState::Active);
  EXPECT_EQ(becameActive, 1);
  QWidget dialog(&window, Qt::Dialog);
  dialog.show();
  focus(dialog);
  EXPECT_TRUE(app::WindowLifeCycle::isActive(window));
  EXPECT_EQ(root.appDelegate().applicationState(), core::ApplicationState::Active);
  deliver("M-2", "zhangwei");
  EXPECT_EQ(desktop.localNotices.size(), 1u) << "the active window raises no local notice";
  // The focus leaves for another program from the dialog.
  focus(otherProgram);
  EXPECT_EQ(root.appDelegate().applicationState(), core::ApplicationState::Inactive);
  EXPECT_EQ(becameActive, 1);
  EXPECT_EQ(resigned, 2);
  EXPECT_EQ(session.logins(), 1);
}


// Who alerts for a new message: the active window with that chat on top
// shows it and stays quiet; another chat's message sounds (the active window
// raises no local notice); with the window inactive the chat on top hears
// the notice and the sound too.
TEST_F(MainScreenLife, NewMessageAlertsUnlessTheActiveWindowShowsItsChat) {
  app::WindowLifeCycle lifeCycle(window, root.appDelegate());
  logIn();
  auto focus = [](QWidget& w) {
    w.activateWindow();
    QCoreApplication::processEvents();
  };
  focus(window);
  deliver("M-0", "zhangwei");
  ASSERT_NE(openFromList("zhangwei"), nullptr);
  QWidget otherProgram;
  struct Case {
    const char* what;
    bool windowActive;
    const char* sender;
    std::size_t notices;  // local notices raised
    std::size_t sounds;   // new-message sounds played
  };
  const Case cases[] = {
      {"its chat on top of the active window", true, "zhangwei", 0, 0},
      {"another chat's message", true, "lina", 0, 1},
      {"its chat on top of an inactive window", false, "zhangwei", 1, 1},
      {"another chat's message, window inactive", false, "lina", 1, 1},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.windowActive) {
      focus(window);
    } else {
      otherProgram.show();
      focus(otherProgram);
    }
    ASSERT_EQ(app::WindowLifeCycle::isActive(window), c.windowActive);
    const std::size_t notices = desktop.localNotices.size();
    const std::size_t sounds = std::count(this->sounds.played.begin(), this->sounds.played.end(), "NewMsg.mp3 x0");
    deliver("M-" + std::to_string(id++), c.sender);
    EXPECT_EQ(desktop.localNotices.size() - notices, c.notices);
    EXPECT_EQ(std::count(this->sounds.played.begin(), this->sounds.played.end(), "NewMsg.mp3 x0") - sounds,
              static_cast<std::ptrdiff_t>(c.sounds));
  }
}

}  // namespace
