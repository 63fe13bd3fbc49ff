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

TEST_F(ReconnectTest, LossWithoutANetworkWaitsForTheNetworkToComeBack) {
  logInToMainScreen();
  desktop.internet = false;  // not yet reported by the monitor
  server.close();
  world.loop.runUntilIdle();
  EXPECT_EQ(desktop.noticeTexts().back(), "No Internet connection");
  EXPECT_FALSE(cm.mReConnectServerTimer().isValid());
  world.loop.runFor(seconds(60));
  EXPECT_EQ(server.connectionCount(), 1u);
  desktop.setInternet(false);
  desktop.setInternet(true);
  world.loop.runFor(seconds(3.3));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(session.logins(), 2);
}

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
