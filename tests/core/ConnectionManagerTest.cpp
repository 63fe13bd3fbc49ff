/*
 * Drives the connection manager through a virtual event loop, a fake server with its login
 * session, and fake desktop, account and delegate objects from the shared fixture, and pins each
 * timing to the millisecond. Durations count milliseconds, so Duration(1800) is 1.8 s and equals
 * 300 ms plus seconds(1.5). The tests cover the staged sign-in and its 10 s limit, refusals and
 * unreadable replies, the 20 s heartbeat, kick-off, reconnects after a server drop or a network
 * change with their back-off, the 150 s background limit and logout. posted, postedAt and
 * connectingAt record notifications and connect times, so a test can compare them with a moment it
 * marked.
 */
#include <gtest/gtest.h>

#include "ConnectionFixture.h"
#include "core/CipherKeys.h"
#include "core/Encrypt.h"
#include "core/LoginErrorCodes.h"

using namespace core;
using platform::Duration;
using platform::seconds;
namespace n = core::notifications;

using ConnectionManagerTest = ConnectionFixture;

namespace {
// Builds the ERR a server sends to refuse a request: the code is the first parameter, and the
// refused command's verb goes in the "method" property, which decides whether the manager treats
// it as a login refusal.
KvxCommand err(const std::string& code, const std::string& method) {
  KvxCommand c("ERR");
  c.AppendSParam(code);
  c.SetProp("method", method);
  return c;
}
}  // namespace

// Timeline of a login the session answers at once: signIn at 0, the connect at 200 ms after two
// 0.1 s steps, "USR" at 300 ms, the reply applied within that same step, and the announcement at
// 300 + 1500 = 1800 ms.
TEST_F(ConnectionManagerTest, HappyPathRunsTheStagesAndAnnouncesTheLogin) {
  cm.signIn();
  EXPECT_EQ(app.userStatus(), UserStatusSigningIn);
  EXPECT_TRUE(cm.mBeginLoginStageTimer().isValid());
  // Stopping 1 ms short and then stepping 1 ms pins the connect to exactly 200 ms, not merely to
  // some moment before it.
  world.loop.runFor(Duration(199));
  EXPECT_EQ(server.connectionCount(), 0u);  // two 0.1 s steps before the connect
  world.loop.runFor(Duration(1));
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_TRUE(server.received().empty());
  world.loop.runFor(Duration(99));
  EXPECT_TRUE(server.received().empty());  // "USR" waits 0.1 s after the connect
  ASSERT_EQ(connectingAt, std::vector<Duration>{Duration(200)});

  world.loop.runFor(Duration(1));
  ASSERT_EQ(server.receivedVerbs(), std::vector<std::string>{"USR"});
  const KvxCommand& usr = server.received()[0];
  EXPECT_EQ(usr.GetParam(3), "alice");  // cut before "@"
  ASSERT_TRUE(usr.GetParam(4));
  // The password must differ from the plain text and also decipher back to it with the shared key,
  // so neither a plain send nor a wrong key passes.
  EXPECT_NE(*usr.GetParam(4), "secret");
  EXPECT_EQ(Encrypt().decrypt(*usr.GetParam(4), kPasswordKeyString), "secret");

  // The reply is applied at once; the screen hears of it 1.5 s later.
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(app.applicationCurrentView(), CurrentViewMain);
  // The data layer is called in this order, and every call happens before the announcement.
  EXPECT_EQ(account.calls,
            (std::vector<std::string>{"applyLoginReply", "openAccount", "prepareOwnUser", "downloadDirectory"}));
  EXPECT_FALSE(cm.mBeginLoginStageTimer().isValid());
  EXPECT_TRUE(cm.mHeartBeatTimer().isValid());
  // These four follow-up commands are still in the send queue here; they reach the server by the
  // 1.8 s mark checked below.
  EXPECT_EQ(network.queuedCount(), 4u);  // "USIM", "LSV" "1", "LSV" "2", "LGV"
  EXPECT_TRUE(delegate.events.empty());
  EXPECT_EQ(countPosted(n::kNetworkConnectedNotification), 0);

  world.loop.runFor(seconds(1.5));
  EXPECT_EQ(delegate.events, std::vector<std::string>{"didSignIn"});
  EXPECT_EQ(delegate.signedInAt, Duration(1800));
  EXPECT_EQ(posted, std::vector<std::string>{n::kNetworkConnectedNotification});
  EXPECT_EQ(server.receivedVerbs(), (std::vector<std::string>{"USR", "USIM", "LSV", "LSV", "LGV"}));
  EXPECT_EQ(desktop.noticeTexts(), std::vector<std::string>{"Login successfully"});
}

// One refusal test runs for each verb the ERR's method can name; the instantiation below gives
// both.
class RefusedLoginTest : public ConnectionFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedLoginTest, ErrNamingTheLoginFailsItAndClosesTheConnection) {
  // With the session silent, the ERR the test sends is the only answer to the "USR" that went out
  // at 300 ms.
  session.answerLogins = false;
  cm.signIn();
  world.loop.runFor(Duration(300));
  ASSERT_EQ(server.receivedVerbs(), std::vector<std::string>{"USR"});
  serverSends(err("403", GetParam()));
  EXPECT_EQ(delegate.events, std::vector<std::string>{"failed"});
  EXPECT_EQ(delegate.codes, std::vector<std::int32_t>{403});
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_FALSE(network.isConnected());
  // A minute covers the 10 s login limit, so a single event shows that the failure also stopped
  // the login timer, and a single connection shows that no retry followed.
  world.loop.runFor(seconds(60));
  EXPECT_EQ(delegate.events.size(), 1u);  // no time-out afterwards
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_TRUE(posted.empty());
}

INSTANTIATE_TEST_SUITE_P(UsrAndEusr, RefusedLoginTest, ::testing::Values("USR", "EUSR"));

TEST_F(ConnectionManagerTest, WrongPasswordIsRefusedByTheServer) {
  // The password no longer matches the account, so the session refuses the login and the delegate
  // receives code 401.
  app.setUserPassword("wrong");
  cm.signIn();
  world.loop.runFor(seconds(1));
  EXPECT_EQ(session.refusals(), 1);
  EXPECT_EQ(delegate.codes, std::vector<std::int32_t>{401});
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
}

// An ERR naming "MSG" and an "NTE" leave the login timer running, and 300 ms + 9.7 s brings the
// time-out exactly at the 10 s mark from signIn.
TEST_F(ConnectionManagerTest, UnrelatedCommandsDoNotStopTheLoginTime) {
  session.answerLogins = false;
  cm.signIn();
  world.loop.runFor(Duration(300));
  serverSends(err("12", "MSG"));
  serverSends(KvxCommand("NTE"));
  EXPECT_TRUE(cm.mBeginLoginStageTimer().isValid());
  EXPECT_TRUE(delegate.events.empty());
  world.loop.runFor(seconds(9.7));
  EXPECT_EQ(delegate.events, std::vector<std::string>{"timeout"});
}

TEST_F(ConnectionManagerTest, SilentServerTimesOutAfterTenSecondsAndTheAttemptIsAbandoned) {
  session.answerLogins = false;
  cm.signIn();
  // 9.999 s plus the 1 ms below is exactly 10 s: the connection is still open just before the
  // mark, and it is timed out and closed at the mark.
  world.loop.runFor(seconds(9.999));
  EXPECT_TRUE(network.isConnected());
  EXPECT_TRUE(delegate.events.empty());
  world.loop.runFor(Duration(1));
  EXPECT_EQ(delegate.events, std::vector<std::string>{"timeout"});
  EXPECT_FALSE(network.isConnected());
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  // A reply now can no longer log in: its connection is gone.
  EXPECT_FALSE(server.sendNow(session.loginReply({"alice", "secret"}).textForm(false, PercentEscaping::Doubled)));
  world.loop.runFor(seconds(5));
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
}

TEST_F(ConnectionManagerTest, NoServerTimesOutAfterTenSeconds) {
  // With nothing listening the connect never succeeds, yet the status stays SigningIn until the 10
  // s limit ends the attempt.
  world.network.stopListening(kHost, kPort);
  cm.signIn();
  world.loop.runFor(seconds(9.9));
  EXPECT_TRUE(delegate.events.empty());
  EXPECT_EQ(app.userStatus(), UserStatusSigningIn);
  world.loop.runFor(seconds(0.1));
  EXPECT_EQ(delegate.events, std::vector<std::string>{"timeout"});
}

TEST_F(ConnectionManagerTest, ConnectRefusedAtOnceIsCodeZeroThenTheTimeOut) {
  // An empty host fails the connect at once with LoginErrorCodeConnectFailed. The status stays
  // SigningIn and the 10 s timer still reports, so the delegate hears "failed" and then "timeout".
  account.host = "";
  cm.signIn();
  world.loop.runFor(seconds(1));
  EXPECT_EQ(delegate.codes, std::vector<std::int32_t>{LoginErrorCodeConnectFailed});
  EXPECT_EQ(app.userStatus(), UserStatusSigningIn);
  world.loop.runFor(seconds(9));
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"failed", "timeout"}));
}

TEST_F(ConnectionManagerTest, SigningInTwiceGivesOneLoginAndAtMostOneTimeOut) {
  session.answerLogins = false;
  cm.signIn();
  world.loop.runFor(Duration(150));
  // The second signIn comes at 150 ms, before the first connect at 200 ms; over 20 s it adds no
  // second "USR" and no second time-out.
  cm.signIn();
  world.loop.runFor(seconds(20));
  EXPECT_EQ(delegate.events, std::vector<std::string>{"timeout"});
  EXPECT_EQ(server.receivedVerbs(), std::vector<std::string>{"USR"});
}

TEST_F(ConnectionManagerTest, ShortLoginReplyIsAFailedLogin) {
  session.answerLogins = false;
  cm.signIn();
  world.loop.runFor(Duration(300));
  KvxCommand shortReply("USR");
  // A "USR" reply with only three parameters fails with LoginErrorCodeUnreadableReply and closes
  // the connection, and the data layer is not called at all.
  for (const char* item : {"0", "1001", "alice"}) shortReply.AppendSParam(std::string(item));
  serverSends(shortReply);
  EXPECT_EQ(delegate.codes, std::vector<std::int32_t>{LoginErrorCodeUnreadableReply});
  EXPECT_EQ(loginErrorTextKey(LoginErrorCodeUnreadableReply), "The server's login reply could not be read");
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_FALSE(network.isConnected());
  EXPECT_TRUE(account.calls.empty());
}

TEST_F(ConnectionManagerTest, AccountThatCannotBeOpenedFailsTheLogin) {
  // openFailure makes opening the account fail after the reply is applied: the login fails with
  // that code, the heartbeat never starts and nothing announces a connection.
  account.openFailure = LoginErrorCodeAccountDatabase;
  cm.signIn();
  world.loop.runFor(seconds(3));
  EXPECT_EQ(delegate.codes, std::vector<std::int32_t>{LoginErrorCodeAccountDatabase});
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_FALSE(cm.mHeartBeatTimer().isValid());
  EXPECT_EQ(countPosted(n::kNetworkConnectedNotification), 0);
}

TEST_F(ConnectionManagerTest, HeartbeatEveryTwentySecondsWhileOnline) {
  logIn();
  // logIn returns after the 1.5 s announcement step, so subtracting that step gives the moment the
  // reply was applied, from which the 20 s heartbeat period runs.
  Duration loggedInAt = world.loop.elapsed() - seconds(1.5);
  world.loop.runFor(seconds(20) - seconds(1.5) - Duration(1));
  EXPECT_EQ(session.heartbeats(), 0);
  // The 1 ms reaches the 20 s timer, and the 100 ms after it reach the send queue's next tick,
  // which is when the heartbeat actually goes out.
  world.loop.runFor(Duration(101));  // the tick of the send queue after it
  EXPECT_EQ(session.heartbeats(), 1);
  world.loop.runFor(seconds(40));
  EXPECT_EQ(session.heartbeats(), 3);
  // 1.5 + 18.499 + 0.101 + 40 s gives 60.1 s: three 20 s periods plus the queue tick.
  EXPECT_EQ(world.loop.elapsed() - loggedInAt, seconds(60) + Duration(100));
  // After the disconnect a further minute brings no heartbeat, and the timer is invalid.
  cm.disconnectFromServer();
  world.loop.runFor(seconds(60));
  EXPECT_EQ(session.heartbeats(), 3);
  EXPECT_FALSE(cm.mHeartBeatTimer().isValid());
}

TEST_F(ConnectionManagerTest, ServerCheckIsAnsweredWithThreeThroughTheQueue) {
  logIn();
  // The 0.2 s lets the answer pass the send queue's 0.1 s tick; the answer carries the single
  // parameter "3" and the "platform" property "4".
  session.sendConnectionCheck();
  world.loop.runFor(seconds(0.2));
  ASSERT_EQ(session.checkAnswers().size(), 1u);
  EXPECT_EQ(session.checkAnswers()[0], std::vector<std::string>{"3"});
  const KvxCommand& answer = server.received().back();
  EXPECT_EQ(answer.GetProp("platform"), "4");
}

TEST_F(ConnectionManagerTest, KickOffEndsTheSessionWithoutReconnecting) {
  logInToMainScreen();
  app.applicationDidEnterBackground();
  session.kickOff();
  world.loop.runUntilIdle();
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_FALSE(network.isConnected());
  // The account is ended last; setBeingMultiLogin is searched for anywhere among the calls because
  // its position in the order is not pinned.
  EXPECT_EQ(account.calls.back(), "endAccount");
  EXPECT_NE(std::find(account.calls.begin(), account.calls.end(), "setBeingMultiLogin"), account.calls.end());
  EXPECT_EQ(desktop.topViewResets, 1);
  // The screens go login, then main, then login again after the kick-off.
  EXPECT_EQ(desktop.screens, (std::vector<std::string>{"login", "main", "login"}));
  ASSERT_EQ(desktop.alerts.size(), 1u);
  EXPECT_EQ(desktop.alerts[0].title, "Prompt");
  EXPECT_EQ(desktop.alerts[0].message, "Your account has been used on other devices,and you\u2019ve been kicked off");
  ASSERT_EQ(desktop.localNotices.size(), 1u);  // in the background: a local notice too
  EXPECT_EQ(desktop.localNotices[0].second, 1);
  EXPECT_EQ(app.applicationCurrentView(), CurrentViewLogin);
  // Five minutes with no new connection show that a kick-off, unlike a server drop, arms no
  // reconnect.
  world.loop.runFor(seconds(300));
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
}

TEST_F(ConnectionManagerTest, DisconnectWithinTheAnnouncementStepCancelsIt) {
  cm.signIn();
  // The reply is applied at 300 ms, so the disconnect at 1.3 s falls inside the 1.5 s step that
  // would announce at 1.8 s; nothing is announced or posted by 6.3 s.
  world.loop.runFor(Duration(300));
  ASSERT_EQ(app.userStatus(), UserStatusOnline);
  world.loop.runFor(seconds(1));
  cm.disconnectFromServer();
  world.loop.runFor(seconds(5));
  EXPECT_TRUE(delegate.events.empty());
  EXPECT_EQ(countPosted(n::kNetworkConnectedNotification), 0);
}

TEST_F(ConnectionManagerTest, ServerDropReconnectsAfterThreeSeconds) {
  logInToMainScreen();
  // Closing from the server side posts the stop notification, shows "Server disconnected" and arms
  // both the 3 s reconnect timer and its stage timer, without yet marking a login in progress.
  server.close();
  world.loop.runUntilIdle();
  EXPECT_EQ(countPosted(n::kServerStopConnecteNotification), 1);
  EXPECT_EQ(desktop.noticeTexts().back(), "Server disconnected");
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_TRUE(cm.mReConnectServerTimer().isValid());
  EXPECT_TRUE(cm.mReConnectServerLoginStageTimer().isValid());
  EXPECT_FALSE(cm.isLoginingReconnectServer());
  world.loop.runFor(seconds(3));
  // At the 3 s tick the status turns Reconnecting; 300 ms later the connect at 3.2 s and its reply
  // make it Online with the session's second login, and both timers stop.
  EXPECT_EQ(app.userStatus(), UserStatusReconnecting);
  world.loop.runFor(Duration(300));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(session.logins(), 2);
  EXPECT_FALSE(cm.mReConnectServerTimer().isValid());
  EXPECT_FALSE(cm.mReConnectServerLoginStageTimer().isValid());
  // A minute with only the two connections and no time-out notification shows that the stage timer
  // did not fire after the success.
  world.loop.runFor(seconds(60));
  EXPECT_EQ(server.connectionCount(), 2u);
  EXPECT_EQ(countPosted(n::kNetworkConnecteTimeoutNotification), 0);
}

TEST_F(ConnectionManagerTest, ServerReconnectBacksOffAndReportsTimeOuts) {
  logInToMainScreen();
  // connectingAt is cleared so that only the reconnect attempts after the drop are compared.
  connectingAt.clear();
  world.network.stopListening(kHost, kPort);
  server.close();
  world.loop.runUntilIdle();
  Duration droppedAt = world.loop.elapsed();
  world.loop.runFor(seconds(400));
  std::vector<Duration> attempts;
  for (Duration at : connectingAt) attempts.push_back(at - droppedAt);
  // 3 s, then waits of 6, 12, 24, 48 and 60 s (each attempt connects 0.2 s after its tick).
  std::vector<Duration> expected;
  Duration tick{0};
  // The ticks fall at 3, 9, 21, 45 and 93 s after the drop, and each attempt connects 200 ms after
  // its tick.
  for (double wait : {3, 6, 12, 24, 48}) {
    tick += seconds(wait);
    expected.push_back(tick + Duration(200));
  }
  while ((tick += seconds(60)) + Duration(200) <= seconds(400)) expected.push_back(tick + Duration(200));
  EXPECT_EQ(attempts, expected);
  // The 15 s stage time reports once; from the 4th attempt on each one first reports.
  EXPECT_EQ(countPosted(n::kNetworkConnecteTimeoutNotification), 1 + static_cast<int>(expected.size()) - 3);
  EXPECT_TRUE(cm.mReConnectServerTimer().isValid());
}

TEST_F(ConnectionManagerTest, ServerReconnectJitterStaysWithinAFifth) {
  // Two back-offs, fed the lowest and the nearly highest random value, bound the delay series; the
  // first delay is 3 s in both.
  ReconnectBackoff low([] { return 0.0; }), high([] { return 0.999999; });
  std::vector<long long> lows, highs;
  for (int i = 0; i < 8; ++i) {
    lows.push_back(low.nextDelay().count());
    highs.push_back(high.nextDelay().count());
  }
  // The values fit a base that doubles from 6 s and is held at 60 s, multiplied by 0.8 + 0.4r,
  // truncated to milliseconds and capped at 60 s. For example, 6000 × 0.8 = 4800, 6000 × 1.1999996
  // gives 7199, and 60000 × 1.2 is held at 60000.
  EXPECT_EQ(lows, (std::vector<long long>{3000, 4800, 9600, 19200, 38400, 48000, 48000, 48000}));
  EXPECT_EQ(highs, (std::vector<long long>{3000, 7199, 14399, 28799, 57599, 60000, 60000, 60000}));
}

TEST_F(ConnectionManagerTest, NetworkReturningOnTheMainScreenReconnectsOnce) {
  logInToMainScreen();
  // Losing the network on the main screen drops the connection at once and shows one alert.
  desktop.setInternet(false);
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_FALSE(network.isConnected());
  ASSERT_EQ(desktop.alerts.size(), 1u);
  EXPECT_EQ(desktop.alerts[0].title, "No Internet connection");
  EXPECT_EQ(desktop.alerts[0].message, "Please check the network");
  // A burst of changes leaves one pair of timers: one attempt 3 s after the last.
  desktop.setInternet(true);
  world.loop.runFor(seconds(1));
  desktop.setInternet(false);
  desktop.setInternet(true);
  EXPECT_EQ(desktop.noticeTexts().back(), "Retry to login...");
  EXPECT_TRUE(cm.mReConnectTimer().isValid());
  EXPECT_TRUE(cm.mReConnectLoginStageTimer().isValid());
  // The burst ends at 1 s, so its only attempt connects 3.2 s later: at 2.9 s there is still one
  // connection, and at 3.3 s there are two.
  world.loop.runFor(seconds(2.9));
  EXPECT_EQ(server.connectionCount(), 1u);
  world.loop.runFor(seconds(0.4));
  EXPECT_EQ(server.connectionCount(), 2u);
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  // After the successful attempt the stage timer stops, and the following minute brings no further
  // connect and no time-out.
  EXPECT_FALSE(cm.mReConnectLoginStageTimer().isValid());
  world.loop.runFor(seconds(60));
  EXPECT_EQ(server.connectionCount(), 2u);
  EXPECT_EQ(countPosted(n::kNetworkConnecteTimeoutNotification), 0);
}

TEST_F(ConnectionManagerTest, FailedReachabilityAttemptReportsTheTimeOutAndKeepsTrying) {
  logInToMainScreen();
  // The network leaves and the server stops listening, so every attempt after the network returns
  // fails to connect.
  desktop.setInternet(false);
  world.network.stopListening(kHost, kPort);
  connectingAt.clear();
  desktop.setInternet(true);
  Duration changedAt = world.loop.elapsed();
  world.loop.runFor(seconds(20));
  ASSERT_EQ(countPosted(n::kNetworkConnecteTimeoutNotification), 1);
  // The reachability attempt's stage timer reports 15 s after the change and shows "Wrong
  // connection" in the error style, while the attempts go on.
  EXPECT_EQ(postedAt.back() - changedAt, seconds(15));
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_EQ(desktop.notices.back().text, "Wrong connection");
  EXPECT_EQ(desktop.notices.back().style, NoticeStyle::Error);
  // 3 s after the change, then after waits of 6 s and 12 s, until one logs in.
  EXPECT_EQ(connectingAt, (std::vector<Duration>{changedAt + seconds(3.2), changedAt + seconds(9.2)}));
  // Within the 20 s only the connects at 3.2 s and 9.2 s were made. The 12 s wait puts the next
  // one at 21.2 s, and letting the server listen now means that attempt logs in, the session's
  // second login.
  server.startListening();
  world.loop.runFor(seconds(3));
  EXPECT_EQ(connectingAt.back(), changedAt + seconds(21.2));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(session.logins(), 2);
  EXPECT_EQ(desktop.noticeTexts().back(), "Login successfully");
  // Two minutes without a third connection show that the back-off stopped after the success.
  world.loop.runFor(seconds(120));
  EXPECT_EQ(server.connectionCount(), 2u);
}

// The monitor's word decides what the person reads: attempts made while it
// reports no network (the server stopping or the network leaving) never turn
// "No Internet connection" into the time-out; once it reports a network, an
// attempt that fails does.
TEST_F(ConnectionManagerTest, WhileTheMonitorReportsNoNetworkTheAttemptsKeepItsWords) {
  logInToMainScreen();
  for (bool serverStopsFirst : {false, true}) {
    SCOPED_TRACE(serverStopsFirst);
    ASSERT_EQ(app.userStatus(), UserStatusOnline);
    world.network.stopListening(kHost, kPort);
    if (serverStopsFirst) {
      // Setting the field without setInternet leaves the monitor reporting no network without
      // having told the manager, so the server closing is what ends the session in this round.
      desktop.internet = false;  // the monitor has not told yet
      server.close();
    } else {
      desktop.setInternet(false);
    }
    world.loop.runFor(seconds(240));
    EXPECT_GE(connectingAt.size(), 3u) << "attempts go on";
    EXPECT_EQ(countPosted(n::kNetworkConnecteTimeoutNotification), 0);
    // The words that stay on the bar (the attempts' own notices last a
    // second); the network leaving says so in an alert instead.
    std::string staying;
    // Notices with no shownFor stay on the bar, and the text of the last such notice is kept.
    for (const auto& notice : desktop.notices)
      if (!notice.shownFor) staying = notice.text;
    // When the server stops first, the attempts leave "No Internet connection" standing; when the
    // network leaves first, no notice stays, because that case shows an alert.
    EXPECT_EQ(staying, serverStopsFirst ? "No Internet connection" : "");
    // With a reachable network the attempts' time-out is told again.
    desktop.setInternet(true);
    // Once the monitor reports a network, the next 65 s must bring at least one time-out
    // notification from a failing attempt.
    world.loop.runFor(seconds(65));
    EXPECT_GE(countPosted(n::kNetworkConnecteTimeoutNotification), 1);
    // Letting the server listen again allows a later attempt to log in within 70 s, so the second
    // round starts Online, as its first assertion requires.
    server.startListening();
    world.loop.runFor(seconds(70));
    ASSERT_EQ(app.userStatus(), UserStatusOnline);
    // Clearing the records makes the second round's counts its own.
    posted.clear();
    postedAt.clear();
    connectingAt.clear();
    desktop.notices.clear();
  }
}

TEST_F(ConnectionManagerTest, NetworkChangeOnTheLoginScreenLeavesTheConnectionAlone) {
  // On the login screen a network change only raises the alert; no reconnect timer is armed.
  desktop.setInternet(false);
  desktop.setInternet(true);
  EXPECT_FALSE(cm.mReConnectTimer().isValid());
  EXPECT_EQ(desktop.alerts.size(), 1u);
}

TEST_F(ConnectionManagerTest, BackgroundDisconnectsAfter150Seconds) {
  logInToMainScreen();
  app.applicationDidEnterBackground();
  // Going to the background leaves the badge count at 0.
  EXPECT_EQ(desktop.badgeCount, 0);
  world.loop.runFor(seconds(149.9));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  // The background timer ends the session at exactly 150 s and is invalid afterwards.
  world.loop.runFor(seconds(0.1));
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_FALSE(network.isConnected());
  EXPECT_FALSE(cm.mEnterBackgroundTimer().isValid());
  // Back on the main screen: logs in again at once.
  app.applicationWillEnterForeground();
  // Becoming active on the main screen after that logs in again at once: the status is
  // Reconnecting before any time passes and Online within 1 s.
  app.applicationDidBecomeActive();
  EXPECT_EQ(desktop.noticeTexts().back(), "Retry to login...");
  EXPECT_EQ(app.userStatus(), UserStatusReconnecting);
  world.loop.runFor(seconds(1));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(session.logins(), 2);
}

TEST_F(ConnectionManagerTest, ReturningWithin150SecondsKeepsTheSession) {
  logInToMainScreen();
  app.applicationDidEnterBackground();
  world.loop.runFor(seconds(100));
  app.applicationWillEnterForeground();
  app.applicationDidBecomeActive();
  // Returning at 100 s cancels the background timer, the desktop counts one cancellation, and the
  // session survives five more minutes on its first connection.
  EXPECT_FALSE(cm.mEnterBackgroundTimer().isValid());
  EXPECT_EQ(desktop.cancelled, 1);
  world.loop.runFor(seconds(300));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(ConnectionManagerTest, ExpiredBackgroundTimeDisconnects) {
  logInToMainScreen();
  app.applicationDidEnterBackground();
  world.loop.runFor(seconds(30));
  // The system ending the background time disconnects at once, long before 150 s, and leaves no
  // background task behind.
  desktop.expireBackgroundTime();
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
  EXPECT_FALSE(cm.mEnterBackgroundTimer().isValid());
  EXPECT_TRUE(desktop.backgroundTasks.empty());
}

TEST_F(ConnectionManagerTest, LogoutStopsEveryTimer) {
  logInToMainScreen();
  server.close();
  world.loop.runUntilIdle();
  ASSERT_TRUE(cm.mReConnectServerTimer().isValid());
  // A reachability reconnect on top, its first attempt under way.
  desktop.setInternet(false);
  desktop.setInternet(true);
  ASSERT_TRUE(cm.mReConnectTimer().isValid());
  // The server reconnect's 3 s timer and the network change's timer both run; at 3.05 s the
  // reachability attempt is under way and its stage timer is live.
  world.loop.runFor(Duration(3050));
  ASSERT_TRUE(cm.mReConnectServerTimer().isValid());
  ASSERT_TRUE(cm.mReConnectLoginStageTimer().isValid());
  // The person centre's logout.
  cm.disconnectFromServer();
  cm.setIsLoginOut(true);
  app.swithToLoginViewFromLoginout();
  // After the disconnect, the logout flag and the switch to the login view, each of the five
  // timers must be invalid.
  for (const platform::Timer* t : {&cm.mHeartBeatTimer(), &cm.mReConnectTimer(), &cm.mReConnectLoginStageTimer(),
                                   &cm.mReConnectServerTimer(), &cm.mReConnectServerLoginStageTimer()})
    EXPECT_FALSE(t->isValid());
  // Ten minutes with no new connection confirm that nothing was left to retry.
  world.loop.runFor(seconds(600));
  EXPECT_EQ(server.connectionCount(), 1u);
  EXPECT_EQ(app.userStatus(), UserStatusOffline);
}

TEST_F(ConnectionManagerTest, OwnUserDetailsReachTheDataLayer) {
  // The own-user notification leads to exactly one data-layer call, updateOwnInfo.
  world.notifications.post(n::kUserInfoFinishNotification);
  EXPECT_EQ(account.calls, std::vector<std::string>{"updateOwnInfo"});
}
