// The messaging connection on networks that fail in every way: each loss
// while online is noticed and reconnected, every reconnect keeps trying
// until a login reply, and a session that still stands is left alone.
#include <gtest/gtest.h>

#include "ConnectionFixture.h"

using namespace core;
using platform::DisconnectCause;
using platform::Duration;
using platform::seconds;
namespace n = core::notifications;

namespace {

class ReconnectTest : public ConnectionFixture {
 protected:
  // Notices shown since the index `from`.
  std::vector<std::string> noticesSince(std::size_t from) const {
    auto all = desktop.noticeTexts();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  std::shared_ptr<platform::sim::SimServerSide> serverSide() {
    auto side = server.latestSimSide();
    EXPECT_TRUE(side);
    return side;
  }
};

class LossCauseTest : public ReconnectTest, public ::testing::WithParamInterface<DisconnectCause> {};

}  // namespace

TEST_P(LossCauseTest, LossWhileOnlineIsAServerStopAndReconnects) {
  logInToMainScreen();
  std::size_t before = desktop.notices.size();
  serverSide()->drop(GetParam());
  world.loop.runUntilIdle();
  EXPECT_EQ(countPosted(n::kServerStopConnecteNotification), 1);
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_FALSE(cm.mHeartBeatTimer().isValid());
  EXPECT_EQ(noticesSince(before), std::vector<std::string>{"Server disconnected"});
  world.loop.runFor(seconds(3.3));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(session.logins(), 2);
  world.loop.runFor(seconds(2));
  EXPECT_EQ(noticesSince(before),
            (std::vector<std::string>{"Server disconnected", "Retry to login...", "Login successfully"}));
}

INSTANTIATE_TEST_SUITE_P(EveryCause, LossCauseTest,
                         ::testing::Values(DisconnectCause::ClosedByPeer, DisconnectCause::Reset,
                                           DisconnectCause::TimedOut, DisconnectCause::Unreachable,
                                           DisconnectCause::Other));

TEST_F(ReconnectTest, HalfOpenLinkEndsAsALossWithinAboutNinetySeconds) {
  logInToMainScreen();
  Duration vanishedAt = world.loop.elapsed();
  serverSide()->vanish();  // no FIN: the client's heartbeat goes unanswered
  std::size_t heartbeats = session.heartbeats();
  ASSERT_TRUE(world.loop.runUntil([this] { return countPosted(n::kServerStopConnecteNotification) > 0; },
                                  seconds(15 * 60)));
  Duration noticedAfter = world.loop.elapsed() - vanishedAt;
  // The first heartbeat after the loss (within 20 s) stays unacknowledged for 90 s.
  EXPECT_GE(noticedAfter, seconds(90));
  EXPECT_LE(noticedAfter, seconds(110));
  EXPECT_EQ(session.heartbeats(), static_cast<int>(heartbeats));
  world.loop.runFor(seconds(3.3));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(session.logins(), 2);
}

TEST_F(ReconnectTest, RefusedAttemptsThenAnAcceptingServerLogsInWithinTheBackoff) {
  logInToMainScreen();
  world.network.stopListening(kHost, kPort);
  server.close();
  world.loop.runUntilIdle();
  Duration droppedAt = world.loop.elapsed();
  std::size_t before = desktop.notices.size();
  connectingAt.clear();
  world.loop.runFor(seconds(30));
  // Refused at 3, 9 and 21 s; the status line tells the loss and each retry, never a login.
  EXPECT_EQ(connectingAt.size(), 3u);
  for (const auto& text : noticesSince(before)) EXPECT_NE(text, "Login successfully");
  auto shown = noticesSince(before);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Retry to login..."), 3);
  EXPECT_NE(app.userStatus(), UserStatusOnline);

  server.startListening();
  // The next attempt, 24 s after the one at 21 s, logs in.
  ASSERT_TRUE(world.loop.runUntil([this] { return app.userStatus() == UserStatusOnline; }, seconds(60)));
  EXPECT_EQ(world.loop.elapsed() - droppedAt, seconds(45.3));
  EXPECT_EQ(session.logins(), 2);
  EXPECT_FALSE(cm.mReConnectServerTimer().isValid());
  world.loop.runFor(seconds(2));
  EXPECT_EQ(desktop.noticeTexts().back(), "Login successfully");
  world.loop.runFor(seconds(300));
  EXPECT_EQ(server.connectionCount(), 2u);
}

TEST_F(ReconnectTest, AttemptsThatConnectButGetNoLoginReplyKeepTheBackoffGoing) {
  logInToMainScreen();
  session.answerLogins = false;
  server.close();
  world.loop.runUntilIdle();
  world.loop.runFor(seconds(30));
  // Each attempt closes the one before and connects anew: 3, 9 and 21 s.
  EXPECT_EQ(server.connectionCount(), 4u);
  EXPECT_NE(app.userStatus(), UserStatusOnline);
  session.answerLogins = true;
  ASSERT_TRUE(world.loop.runUntil([this] { return app.userStatus() == UserStatusOnline; }, seconds(60)));
  EXPECT_EQ(session.logins(), 2);
}

TEST_F(ReconnectTest, FailedForegroundReconnectRetriesUntilItLogsIn) {
  logInToMainScreen();
  app.applicationDidEnterBackground();
  world.loop.runFor(seconds(150));
  ASSERT_EQ(app.userStatus(), UserStatusOffline);
  world.network.stopListening(kHost, kPort);
  connectingAt.clear();
  Duration backAt = world.loop.elapsed();
  app.applicationWillEnterForeground();
  app.applicationDidBecomeActive();
  world.loop.runFor(seconds(10));
  // At once, then 3 s and 6 s later: refused each time, never stuck.
  EXPECT_EQ(connectingAt, (std::vector<Duration>{backAt + seconds(0.2), backAt + seconds(3.2), backAt + seconds(9.2)}));
  server.startListening();
  ASSERT_TRUE(world.loop.runUntil([this] { return app.userStatus() == UserStatusOnline; }, seconds(30)));
  EXPECT_EQ(world.loop.elapsed() - backAt, seconds(21.3));
  EXPECT_EQ(session.logins(), 2);
}

TEST_F(ReconnectTest, ChangeBetweenReachableNetworksKeepsTheSession) {
  logInToMainScreen();
  std::size_t notices = desktop.notices.size();
  // Another interface, a roam: the monitor reports reachable again and again.
  for (int i = 0; i < 3; ++i) desktop.setInternet(true);
  cm.prepareToReconnect();  // reached directly too, while the connection stands
  world.loop.runFor(seconds(60));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_EQ(session.logins(), 1);
  EXPECT_EQ(desktop.notices.size(), notices);
  EXPECT_TRUE(desktop.alerts.empty());
  EXPECT_FALSE(cm.mReConnectTimer().isValid());
  // Queued commands keep leaving.
  EXPECT_EQ(session.heartbeats(), 3);
}

// The monitor is a hint: it may say "no network" where there is one
// (containers, some VPNs, no network manager). A loss while it says so keeps
// trying at the longest wait of the backoff, and the first attempt that
// connects logs in, the monitor never changing its mind.
TEST_F(ReconnectTest, LossWhileTheMonitorSaysDownKeepsTryingAtTheLongestWait) {
  logInToMainScreen();
  desktop.internet = false;  // not reported by the monitor
  world.network.stopListening(kHost, kPort);
  server.close();
  world.loop.runUntilIdle();
  EXPECT_EQ(desktop.noticeTexts().back(), "No Internet connection");
  Duration lostAt = world.loop.elapsed();
  connectingAt.clear();
  world.loop.runFor(seconds(130));
  // Refused at 60 and 120 s.
  EXPECT_EQ(connectingAt, (std::vector<Duration>{lostAt + seconds(60.2), lostAt + seconds(120.2)}));
  EXPECT_NE(app.userStatus(), UserStatusOnline);
  server.startListening();
  ASSERT_TRUE(world.loop.runUntil([this] { return app.userStatus() == UserStatusOnline; }, seconds(70)));
  EXPECT_EQ(world.loop.elapsed() - lostAt, seconds(180.3));
  EXPECT_EQ(session.logins(), 2);
  EXPECT_FALSE(desktop.internet);
}

// The monitor reporting the network gone closes the session, as it did; it
// reporting it back reconnects at once, and if it never does (it was wrong),
// the attempts at the longest wait get back in anyway.
TEST_F(ReconnectTest, MonitorGoingDownClosesTheSessionWhichComesBackEitherWay) {
  for (bool monitorComesBack : {true, false}) {
    SCOPED_TRACE(monitorComesBack ? "the monitor reports the network back" : "the monitor was wrong");
    if (app.userStatus() != UserStatusOnline) logInToMainScreen();
    const int logins = session.logins();
    desktop.setInternet(false);
    EXPECT_EQ(app.userStatus(), UserStatusOffline);
    Duration downAt = world.loop.elapsed();
    world.loop.runFor(seconds(5));
    EXPECT_EQ(session.logins(), logins);
    if (monitorComesBack) desktop.setInternet(true);
    ASSERT_TRUE(world.loop.runUntil([this] { return app.userStatus() == UserStatusOnline; }, seconds(70)));
    EXPECT_EQ(world.loop.elapsed() - downAt, monitorComesBack ? seconds(8.3) : seconds(60.3));
    EXPECT_EQ(session.logins(), logins + 1);
    world.loop.runFor(seconds(2));
  }
}

// The "Wrong connection" notice of a server reconnect comes from the fourth
// attempt of a streak on (and once from the stage time); a login ends the
// streak, so the next one starts counting afresh.
TEST_F(ReconnectTest, EachStreakOfAttemptsCountsFromTheStart) {
  logInToMainScreen();
  for (int streak = 0; streak < 2; ++streak) {
    SCOPED_TRACE(streak);
    world.network.stopListening(kHost, kPort);
    server.close();
    world.loop.runUntilIdle();
    const Duration lostAt = world.loop.elapsed();
    connectingAt.clear();
    std::vector<Duration> timeouts;
    const std::size_t posts = posted.size();
    // Four refused attempts: 3, 9, 21 and 45 s after the loss.
    world.loop.runFor(seconds(46));
    ASSERT_EQ(connectingAt.size(), 4u);
    for (std::size_t i = posts; i < posted.size(); ++i)
      if (posted[i] == n::kNetworkConnecteTimeoutNotification) timeouts.push_back(postedAt[i] - lostAt);
    // The stage time (15 s) and the fourth attempt (45 s), nothing at the first three.
    EXPECT_EQ(timeouts, (std::vector<Duration>{seconds(15), seconds(45)}));
    server.startListening();
    ASSERT_TRUE(world.loop.runUntil([this] { return app.userStatus() == UserStatusOnline; }, seconds(60)));
    world.loop.runFor(seconds(2));
  }
  EXPECT_EQ(session.logins(), 3);
}

// A reconnect's login refused behind the main screen: nobody but the
// application delegate hears it. A busy server is told and tried again by
// the reconnect; any other refusal ends the session on the login screen
// with an alert of it, one that says the password is wrong without the
// automatic login that would send it again.
struct RefusalCase {
  const char* code;
  const char* screen;  // the screen shown afterwards
};

class ReconnectRefusalTest : public ReconnectTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ReconnectRefusalTest, RefusalDuringAReconnectReachesTheLoginScreenUnlessTheServerIsBusy) {
  const RefusalCase& c = GetParam();
  logInToMainScreen();
  session.refuseNext("USR", c.code);
  server.close();
  world.loop.runUntilIdle();
  const Duration lostAt = world.loop.elapsed();
  world.loop.runFor(seconds(4));
  EXPECT_EQ(session.refusals(), 1);
  EXPECT_EQ(desktop.screens.back(), c.screen);
  if (std::string(c.code) == "929") {
    EXPECT_EQ(desktop.notices.back().text, "929");
    EXPECT_EQ(desktop.notices.back().style, NoticeStyle::Error);
    EXPECT_TRUE(desktop.alerts.empty());
    // The next attempt of the reconnect, 6 s after the refused one, logs in.
    ASSERT_TRUE(world.loop.runUntil([this] { return app.userStatus() == UserStatusOnline; }, seconds(10)));
    EXPECT_EQ(world.loop.elapsed() - lostAt, seconds(9.3));
    EXPECT_EQ(session.logins(), 2);
    return;
  }
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_EQ(app.applicationCurrentView(), CurrentViewLogin);
  ASSERT_EQ(desktop.alerts.size(), 1u);
  EXPECT_EQ(desktop.alerts[0].title, "Prompt");
  EXPECT_EQ(desktop.alerts[0].message, c.code);
  EXPECT_EQ(account.calls.back(), "endAccount");
  EXPECT_TRUE(delegate.codes.empty()) << "no login screen was there to hear it";
  // The session is over: no attempt follows.
  world.loop.runFor(seconds(300));
  EXPECT_EQ(session.logins(), 1);
  EXPECT_EQ(server.connectionCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Codes, ReconnectRefusalTest,
                         ::testing::Values(RefusalCase{"929", "main"}, RefusalCase{"401", "login after logout"},
                                           RefusalCase{"500", "login"}));

TEST_F(ReconnectTest, LogoutEndsARunningReconnect) {
  logInToMainScreen();
  world.network.stopListening(kHost, kPort);
  server.close();
  world.loop.runFor(seconds(10));
  cm.disconnectFromServer();
  cm.setIsLoginOut(true);
  app.swithToLoginViewFromLoginout();
  server.startListening();
  world.loop.runFor(seconds(600));
  EXPECT_EQ(session.logins(), 1);
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
}

// A name with an IPv6 address that does not take the connection and an IPv4
// one that does: "localhost" with a server on IPv4 only, or a dual-stack
// name on an IPv4-only network.
struct AddressCase {
  const char* name;
  bool ipv6Unreachable;  // else refused
};

class AddressTest : public ReconnectTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressTest, EveryAddressOfTheNameIsTriedUntilOneConnects) {
  const AddressCase& c = GetParam();
  peer::FakeMessagingServer v4;
  peer::FakeMessagingSession v4Session{v4};
  v4Session.addAccount({"alice", "secret"});
  v4.listenOn(world.network, "10.0.0.5", kPort);
  world.network.setAddresses(c.name, {"2001:db8::5", "10.0.0.5"});
  if (c.ipv6Unreachable) world.network.setUnreachable("2001:db8::5");
  account.host = c.name;
  logIn();
  EXPECT_EQ(world.network.attempts(), (std::vector<std::string>{"2001:db8::5:6660", "10.0.0.5:6660"}));
  EXPECT_EQ(v4Session.logins(), 1);
  EXPECT_EQ(delegate.events, std::vector<std::string>{"didSignIn"});
}

INSTANTIATE_TEST_SUITE_P(Names, AddressTest,
                         ::testing::Values(AddressCase{"localhost", false}, AddressCase{"dual.example.com", true}));
