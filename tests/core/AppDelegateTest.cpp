/*
 * Tests for the application delegate, run on a full simulated client from the connection fixture
 * except for the URL table and the bare-delegate tests. They cover how a login hand-off arriving
 * by URL is parsed, held and taken, and how connection notifications become status-bar notices.
 * They also check that local notices are posted only while the app is in the background, and how
 * going to the foreground, download completion, termination and screen switches act on the fake
 * desktop and account services.
 */
#include <gtest/gtest.h>

#include "ConnectionFixture.h"
#include "core/LoginHandOff.h"
#include "core/PreferenceKeys.h"
#include "platform/Files.h"

using namespace core;
using platform::seconds;
namespace n = core::notifications;

using AppDelegateTest = ConnectionFixture;

TEST(LoginHandOffTest, UrlsFromTheTable) {
  // Each row holds a URL, then either "none" or the expected account, password, server IP and
  // server port in columns 2 to 5.
  for (const auto& r : testsupport::readTable("login_handoff.tsv")) {
    // The URL is attached to every failure so a bad row can be found in the table.
    SCOPED_TRACE(r.at(0));
    auto handOff = LoginHandOff::parse(r.at(0));
    // A "none" row must be rejected outright, and no field is checked for it.
    if (r.at(1) == "none") {
      EXPECT_FALSE(handOff);
      continue;
    }
    ASSERT_TRUE(handOff);
    EXPECT_EQ(handOff->account, r.at(2));
    EXPECT_EQ(handOff->password, r.at(3));
    EXPECT_EQ(handOff->serverIP, r.at(4));
    EXPECT_EQ(handOff->serverPort, r.at(5));
  }
}

TEST_F(AppDelegateTest, LaunchPresentsTheLoginScreen) {
  EXPECT_EQ(desktop.screens, std::vector<std::string>{"login"});
  EXPECT_EQ(app.applicationCurrentView(), CurrentViewLogin);
  EXPECT_TRUE(desktop.changed);
}

// The hand-off is held for the login screen's login; nothing of it is
// remembered before that login succeeds (the login screen remembers it then).
TEST_F(AppDelegateTest, HandOffIsHeldForItsLoginAndRememberedNowhere) {
  world.preferences.setString(prefkeys::kAccount, "alice");
  world.preferences.setString(prefkeys::kServerIP, "im.example.com");
  world.preferences.setString(prefkeys::kServerPort, "6660");
  int announced = 0;
  // The observer checks the flag inside the notification, so loginFromOtherApp must already be set
  // before the announcement is posted. The token is kept in scope so the observation lasts the
  // whole test.
  auto token = world.notifications.observe(n::kLoginFromOtherApp, [&](const platform::Notification&) {
    ++announced;
    EXPECT_TRUE(app.loginFromOtherApp());
  });
  EXPECT_TRUE(app.applicationOpenURL("korvexim://account=bob&password=hunter2&ip=10.1.2.3&port=7000"));
  EXPECT_EQ(announced, 1);
  // The preferences seeded above must be untouched: the URL's account, IP and port replace nothing
  // until a login succeeds.
  EXPECT_EQ(world.preferences.string(prefkeys::kAccount), "alice");
  EXPECT_EQ(world.preferences.string(prefkeys::kServerIP), "im.example.com");
  EXPECT_EQ(world.preferences.string(prefkeys::kServerPort), "6660");
  EXPECT_FALSE(world.preferences.contains(prefkeys::kPasswordSecret));
  // Writing the preferences to disk first means the check below looks at the real file. The
  // password text must appear nowhere in it.
  ASSERT_TRUE(world.preferences.synchronize());
  EXPECT_EQ(platform::readWholeFile(world.preferences.file()).value_or("").find("hunter2"), std::string::npos);
  ASSERT_TRUE(app.pendingHandOff());
  // takeHandOff hands the held values out once, so pendingHandOff is false afterwards.
  auto taken = app.takeHandOff();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->account, "bob");
  EXPECT_EQ(taken->serverIP, "10.1.2.3");
  EXPECT_EQ(taken->serverPort, "7000");
  EXPECT_EQ(taken->password, "hunter2");
  EXPECT_FALSE(app.pendingHandOff());
}

TEST_F(AppDelegateTest, UnusableHandOffChangesNothing) {
  world.preferences.setString(prefkeys::kServerIP, "im.example.com");
  int announced = 0;
  auto token = world.notifications.observe(n::kLoginFromOtherApp, [&](const platform::Notification&) { ++announced; });
  // Three parts; then a part without "=" (which would have kept the old value).
  EXPECT_TRUE(app.applicationOpenURL("korvexim://account=bob&password=x&ip=10.1.2.3"));
  // The second URL has "password" with no "=". Both URLs still count as handled (true) even though
  // neither yields a hand-off.
  EXPECT_TRUE(app.applicationOpenURL("korvexim://account=bob&password&ip=evil.example&port=7000"));
  EXPECT_EQ(announced, 0);
  EXPECT_FALSE(app.loginFromOtherApp());
  EXPECT_FALSE(app.pendingHandOff());
  EXPECT_EQ(world.preferences.string(prefkeys::kServerIP), "im.example.com");
  // The account key was never seeded here, so its absence shows that no rejected URL wrote one.
  EXPECT_FALSE(world.preferences.contains(prefkeys::kAccount));
}

TEST_F(AppDelegateTest, ConnectionNoticesGoToTheStatusBar) {
  struct Row {
    const char* name;
    const char* text;
    NoticeStyle style;
    std::optional<platform::Duration> shownFor;
  };
  // Reconnect and connected notices disappear after 1 s. A nullopt duration means the notice stays
  // until it is replaced.
  const Row rows[] = {
      {n::kNetworkReconnectNotification, "Retry to login...", NoticeStyle::Dark, seconds(1)},
      {n::kNetworkConnectedNotification, "Login successfully", NoticeStyle::Dark, seconds(1)},
      {n::kNetworkDisconnectedNotification, "No Internet connection", NoticeStyle::Dark, std::nullopt},
      {n::kNetworkConnecteTimeoutNotification, "Wrong connection", NoticeStyle::Error, std::nullopt},
      {n::kServerStopConnecteNotification, "Server disconnected", NoticeStyle::Dark, std::nullopt},
      {n::kServerStopLoginingConnecteNotification, "Server disconnected", NoticeStyle::Dark, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared before each post so that exactly one notice must come from each notification.
    desktop.notices.clear();
    world.notifications.post(row.name);
    ASSERT_EQ(desktop.notices.size(), 1u);
    EXPECT_EQ(desktop.notices[0].text, row.text);
    EXPECT_EQ(desktop.notices[0].style, row.style);
    EXPECT_EQ(desktop.notices[0].shownFor, row.shownFor);
  }
  // The refused-connection stop starts the server reconnect marked as such.
  EXPECT_TRUE(cm.isLoginingReconnectServer());
  // After the last row the server-reconnect timer must be running.
  EXPECT_TRUE(cm.mReConnectServerTimer().isValid());
}

TEST_F(AppDelegateTest, LocalNoticesOnlyWhileNotActive) {
  // The app is still active after launch, so this notice is dropped.
  app.addLocalNotif("hello");
  EXPECT_TRUE(desktop.localNotices.empty());
  app.applicationDidEnterBackground();
  app.addLocalNotif("one");
  app.addLocalNotif("two");
  ASSERT_EQ(desktop.localNotices.size(), 2u);
  // The number counts notices since entering the background, so "two" is the second and carries 2.
  EXPECT_EQ(desktop.localNotices[1], (std::pair<std::string, int>{"two", 2}));
  // Returning to the foreground clears the badge and cancels the pending local notices in a single
  // call.
  app.applicationWillEnterForeground();
  EXPECT_EQ(desktop.badgeCount, 0);
  EXPECT_EQ(desktop.cancelled, 1);
  app.applicationDidBecomeActive();
  app.addLocalNotif("three");
  // Once active again, "three" adds nothing and the count stays at 2.
  EXPECT_EQ(desktop.localNotices.size(), 2u);
}

TEST_F(AppDelegateTest, ForegroundWithoutNetworkOnlyTellsOfIt) {
  logInToMainScreen();
  app.applicationDidEnterBackground();
  // 200 s in the background comes before the return. Without internet, the return posts only the
  // notice and goes offline.
  world.loop.runFor(seconds(200));
  desktop.internet = false;
  app.applicationWillEnterForeground();
  EXPECT_EQ(desktop.noticeTexts().back(), "No Internet connection");
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  world.loop.runFor(seconds(60));
  // A full minute later the server has still seen only the first connection, so no reconnect was
  // tried.
  EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(AppDelegateTest, DownloadNoticeLeavesOutPicturesAndSounds) {
  // A null text means no notice. Extensions match without regard to case, and only the part after
  // the last dot counts, so "a.b.M4A" is a sound.
  const std::pair<const char*, const char*> rows[] = {
      {"Report.PDF", "Attachment[Downloaded successfully]Report.PDF"},
      {"photo.JPG", nullptr},
      {"a.b.M4A", nullptr},
      {"README", "Attachment[Downloaded successfully]README"},
      {"png", nullptr},  // no dot: the whole name is the extension
  };
  for (const auto& [name, text] : rows) {
    SCOPED_TRACE(name);
    desktop.notices.clear();
    app.showFinishDownloadAttchement(name);
    if (!text) {
      EXPECT_TRUE(desktop.notices.empty());
      continue;
    }
    ASSERT_EQ(desktop.notices.size(), 1u);
    EXPECT_EQ(desktop.notices[0].text, text);
    // Every shown download notice uses the success style and lasts 2 s.
    EXPECT_EQ(desktop.notices[0].style, NoticeStyle::Success);
    EXPECT_EQ(desktop.notices[0].shownFor, seconds(2));
  }
}

TEST_F(AppDelegateTest, TerminationMarksUnfinishedMessagesFailed) {
  app.applicationWillTerminate();
  // Termination makes exactly one call on the account services.
  EXPECT_EQ(account.calls, std::vector<std::string>{"markUnfinishedMessagesFailed"});
}

TEST_F(AppDelegateTest, ScreenSwitchesRecordTheCurrentView) {
  app.switchToMainController();
  EXPECT_EQ(app.applicationCurrentView(), CurrentViewMain);
  app.swithToLoginViewFromLoginout();
  EXPECT_EQ(app.applicationCurrentView(), CurrentViewLogin);
  // The first "login" comes from the launch in the fixture. Each switch appends its own screen
  // name in order.
  EXPECT_EQ(desktop.screens, (std::vector<std::string>{"login", "main", "login after logout"}));
}

TEST(AppDelegateAloneTest, WithoutCollaboratorsItOnlyHoldsState) {
  // A delegate that was never attached still answers every call. Network reachability defaults to
  // true, and a valid URL still sets loginFromOtherApp.
  AppDelegate app;
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_TRUE(app.checkIfNetworkReachable());
  app.applicationDidFinishLaunching();
  app.applicationDidEnterBackground();
  app.addLocalNotif("x");
  EXPECT_TRUE(app.applicationOpenURL("korvexim://account=a&password=b&ip=10.0.0.1&port=1"));
  EXPECT_TRUE(app.loginFromOtherApp());
}
