/*
 * Tests the messaging connection in the simulated world. Delegates hear establishment, failure and
 * end once each. Incoming bytes are cut into commands and dispatched in order, and outgoing
 * commands are written with percent escaping. The send queue sends one command per 0.1 s tick only
 * while the user is online, and drops and reports its commands otherwise. A loss while online
 * posts a notice depending on the status, the reconnect count and who closed the connection.
 */
#include <gtest/gtest.h>

#include "MessagingFixture.h"
#include "core/NotificationNames.h"

using namespace core;
using platform::seconds;

namespace {

struct DelegateLog : NetworkHandlerDelegate {
  std::vector<std::string> events;
  void connectionEstablished() override { events.push_back("established"); }
  void connectionFailed() override { events.push_back("failed"); }
  void connectionEnded() override { events.push_back("ended"); }
};

// Builds a command of the given verb with params as its arrayParam.
KvxCommand cmd(const std::string& verb, std::vector<std::string> params = {}) {
  KvxCommand c(verb);
  c.arrayParam = std::move(params);
  return c;
}

}  // namespace

using NetworkHandlerTest = MessagingFixture;

TEST_F(NetworkHandlerTest, ConnectTellsDelegatesAndResetsTheReconnectCount) {
  DelegateLog log;
  network.registerNetworkDelegate(&log);
  // The same delegate registered twice still hears "established" only once.
  network.registerNetworkDelegate(&log);
  // A nonzero count before connecting shows that an established connection resets it to 0.
  reconnect.count = 3;
  connect();
  EXPECT_EQ(log.events, (std::vector<std::string>{"established"}));
  EXPECT_EQ(reconnect.count, 0);
  EXPECT_TRUE(reconnect.disconnectServer);
  EXPECT_EQ(server.connectionCount(), 1u);
  network.unregisterNetworkDelegate(&log);
}

TEST_F(NetworkHandlerTest, ConnectRefusedAtOnceReportsFailure) {
  DelegateLog log;
  network.registerNetworkDelegate(&log);
  // An empty host fails at once: false is returned and "failed" is delivered without running the
  // loop.
  EXPECT_FALSE(network.connectionToServer("", kPort));
  EXPECT_EQ(log.events, (std::vector<std::string>{"failed"}));
  network.unregisterNetworkDelegate(&log);
}

TEST_F(NetworkHandlerTest, CommandsOfOneChunkAreDispatchedInOrder) {
  RecordingReceiver r;
  dispatcher.registerResponseDelegate(&r, "A");
  dispatcher.registerResponseDelegate(&r, "B");
  connect();
  // One chunk holds three commands. B's Content-Length:3 takes "xyz" as its body, and "A 3" starts
  // right after it with no separator.
  serverSends("A 1\nCmdID:1\n\nB 2\nCmdID:1\nContent-Length:3\n\nxyzA 3\n\n");
  ASSERT_EQ(r.got.size(), 3u);
  EXPECT_EQ(r.got[0].GetParam(1), "1");
  EXPECT_EQ(r.got[1].content, "xyz");
  EXPECT_EQ(r.got[2].GetParam(1), "3");
  dispatcher.unregisterAllResponseDelegate(&r);
}

TEST_F(NetworkHandlerTest, SendPacketWritesAtOnceAndAlwaysDoublesPercent) {
  connect();
  network.sendPacket(cmd("MSG", {"50% off"}));
  world.loop.runUntilIdle();
  // The literal % is doubled and the space becomes %20. CmdID:1 is added, and the server decodes
  // the parameter back to "50% off".
  EXPECT_EQ(server.receivedBytes(), "MSG 50%%%20off\nCmdID:1\n\n");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].GetParam(1), "50% off");
}

TEST_F(NetworkHandlerTest, QueueSendsOneCommandPerTickInOrderWhileOnline) {
  goOnline();
  network.startCheckSendQueue();
  for (int i = 0; i < 5; ++i) network.intoSendQueue(cmd("Q", {std::to_string(i)}));
  // At 0.05 s no tick has fired yet. Each later 0.1 s step sends exactly the next command in queue
  // order.
  world.loop.runFor(seconds(0.05));
  EXPECT_TRUE(server.received().empty());
  for (std::size_t tick = 1; tick <= 5; ++tick) {
    world.loop.runFor(seconds(0.1));
    ASSERT_EQ(server.received().size(), tick);
    EXPECT_EQ(server.received().back().GetParam(1), std::to_string(tick - 1));
  }
  EXPECT_EQ(network.queuedCount(), 0u);
}

TEST_F(NetworkHandlerTest, QueueDropsAndReportsCommandsWhenNotOnline) {
  connect();
  std::vector<std::vector<std::string>> reports;
  auto id = network.addDroppedCommandsListener([&](const std::vector<KvxCommand>& dropped) {
    std::vector<std::string> verbs;
    for (const auto& c : dropped) verbs.push_back(c.cmdName);
    reports.push_back(verbs);
  });
  // Under each non-online status, both queued commands are dropped at the next tick, giving one
  // report per status: four in all.
  for (auto status : {UserStatusSigningIn, UserStatusOffline, UserStatusReconnecting, UserStatusOfflineLogin}) {
    app.setUserStatus(status);
    network.startCheckSendQueue();
    network.intoSendQueue(cmd("MSG"));
    network.intoSendQueue(cmd("LSV"));
    world.loop.runFor(seconds(0.1));
    EXPECT_EQ(network.queuedCount(), 0u) << status;
  }
  world.loop.runFor(seconds(1));
  EXPECT_TRUE(server.received().empty());
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0], (std::vector<std::string>{"MSG", "LSV"}));
  network.removeDroppedCommandsListener(id);
  // After the listener is removed, a drop is no longer reported.
  network.intoSendQueue(cmd("MSG"));
  world.loop.runFor(seconds(0.1));
  EXPECT_EQ(reports.size(), 4u);
}

TEST_F(NetworkHandlerTest, QueueBeforeAnyLoginIsDroppedAtTheNextTick) {
  // Status 0 at launch: nothing leaves, even once connected.
  network.startCheckSendQueue();
  // Queued while the status still has its launch value, so even once connected the command is
  // dropped, not sent.
  network.intoSendQueue(cmd("CCL"));
  connect();
  world.loop.runFor(seconds(0.2));
  EXPECT_TRUE(server.received().empty());
}

TEST_F(NetworkHandlerTest, StartingTheQueueAgainLeavesOneTimer) {
  goOnline();
  network.startCheckSendQueue();
  // Repeated starts leave a single timer, so three commands still take three ticks.
  network.startCheckSendQueue();
  network.startCheckSendQueue();
  EXPECT_EQ(world.loop.pendingTimers(), 1u);
  for (int i = 0; i < 3; ++i) network.intoSendQueue(cmd("Q", {std::to_string(i)}));
  world.loop.runFor(seconds(0.1));
  EXPECT_EQ(server.received().size(), 1u);
  world.loop.runFor(seconds(0.2));
  EXPECT_EQ(server.received().size(), 3u);
  network.stopCheckSendQueue();
  EXPECT_FALSE(network.isSendQueueRunning());
}

TEST_F(NetworkHandlerTest, QueueTimerKeepsRunningThroughReconnects) {
  goOnline();
  network.startCheckSendQueue();
  // disconnect leaves the queue timer running. After reconnecting, the queued command leaves at
  // the next tick.
  network.disconnect();
  connect();
  network.intoSendQueue(cmd("CCL"));
  world.loop.runFor(seconds(0.1));
  EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(NetworkHandlerTest, PeerCloseWhileOnlinePostsOnce) {
  goOnline();
  server.close();
  world.loop.runUntilIdle();
  EXPECT_EQ(posted, (std::vector<std::string>{notifications::kServerStopConnecteNotification}));
  // Five more seconds show the notice is not posted again.
  world.loop.runFor(seconds(5));
  EXPECT_EQ(posted.size(), 1u);
}

TEST_F(NetworkHandlerTest, RefusedConnectWhileOnlinePostsTheLoginingNotice) {
  app.setUserStatus(UserStatusOnline);
  // The connect call returns true, but the attempt is then refused. Refused while online, it posts
  // the Logining notice rather than the server-stop one.
  server.refuse();
  ASSERT_TRUE(network.connectionToServer(kHost, kPort));
  world.loop.runUntilIdle();
  EXPECT_EQ(posted, (std::vector<std::string>{notifications::kServerStopLoginingConnecteNotification}));
}

TEST_F(NetworkHandlerTest, LossWhenNotOnlineOrAfterDisconnectPostsNothing) {
  connect();
  app.setUserStatus(UserStatusSigningIn);
  server.close();
  world.loop.runUntilIdle();
  server.refuse();
  // Losses while signing in post nothing, whether the peer closes or the attempt is refused.
  network.connectionToServer(kHost, kPort);
  world.loop.runUntilIdle();
  EXPECT_TRUE(posted.empty());

  peer::FakeMessagingServer other;
  other.listenOn(world.network, "10.9.9.9", 1);
  network.connectionToServer("10.9.9.9", 1);
  world.loop.runUntilIdle();
  app.setUserStatus(UserStatusOnline);
  // A loss caused by this side's own disconnect posts nothing, even while online.
  network.disconnect();
  world.loop.runFor(seconds(1));
  EXPECT_TRUE(posted.empty());
}

TEST_F(NetworkHandlerTest, DelegatesHearEveryEndOfAnEstablishedConnectionOnce) {
  DelegateLog log;
  network.registerNetworkDelegate(&log);
  // Closed by the server while the client is not online (no notice is posted).
  connect();
  app.setUserStatus(UserStatusSigningIn);
  server.close();
  world.loop.runUntilIdle();
  // The connection already ended, so this adds no second "ended".
  network.disconnect();  // already over: nothing more
  EXPECT_EQ(log.events, (std::vector<std::string>{"established", "ended"}));
  // A refused connection never was established.
  log.events.clear();
  server.refuse();
  network.connectionToServer(kHost, kPort);
  world.loop.runUntilIdle();
  EXPECT_TRUE(log.events.empty());
  // Closed by this side while online, then closed again.
  peer::FakeMessagingServer other;
  other.listenOn(world.network, "10.9.9.9", 1);
  network.connectionToServer("10.9.9.9", 1);
  world.loop.runUntilIdle();
  app.setUserStatus(UserStatusOnline);
  network.disconnect();
  // The second disconnect adds no event.
  network.disconnect();
  world.loop.runUntilIdle();
  EXPECT_EQ(log.events, (std::vector<std::string>{"established", "ended"}));
  network.unregisterNetworkDelegate(&log);
}

TEST_F(NetworkHandlerTest, ReconnectCountDecidesWhetherLossIsPosted) {
  goOnline();
  // With count 2, a loss while online posts nothing and leaves the reconnect timers running.
  reconnect.count = 2;
  server.close();
  world.loop.runUntilIdle();
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(reconnect.timersStopped, 0);

  connect();
  // With count 4, the same loss stops the timers once, resets the count to 0 and posts the stop
  // notice.
  reconnect.count = 4;
  server.close();
  world.loop.runUntilIdle();
  EXPECT_EQ(reconnect.timersStopped, 1);
  EXPECT_EQ(reconnect.count, 0);
  EXPECT_EQ(posted, (std::vector<std::string>{notifications::kServerStopConnecteNotification}));
}

TEST_F(NetworkHandlerTest, EveryNewConnectionStartsWithAFreshCutter) {
  RecordingReceiver r;
  dispatcher.registerResponseDelegate(&r, "CCL");
  dispatcher.registerResponseDelegate(&r, "MSG");
  connect();
  // A MSG waits for 10 body bytes but gets only 3. After close and reconnect, "CCL" is read as a
  // new command, not as the rest of that body.
  serverSends("MSG 1\nContent-Length:10\n\nabc");
  server.close();
  world.loop.runUntilIdle();
  connect();
  serverSends("CCL\nCmdID:1\n\n");
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.got[0].cmdName, "CCL");

  // A header cut off by a local disconnect is likewise not carried into the next connection.
  serverSends("MSG 2\nCont");
  network.disconnect();
  connect();
  serverSends("CCL\n\n");
  EXPECT_EQ(r.got.size(), 2u);
  dispatcher.unregisterAllResponseDelegate(&r);
}

TEST_F(NetworkHandlerTest, DisconnectDuringDispatchDropsTheRestOfTheChunk) {
  RecordingReceiver r;
  r.also = [&](const KvxCommand&) { network.disconnect(); };
  dispatcher.registerResponseDelegate(&r, "OUT");
  connect();
  // The first OUT disconnects during dispatch, so the other two commands of the same chunk are
  // never dispatched.
  serverSends("OUT\n\nOUT\n\nOUT\n\n");
  EXPECT_EQ(r.got.size(), 1u);
  dispatcher.unregisterAllResponseDelegate(&r);
}

TEST_F(NetworkHandlerTest, LossOfAnyOtherCauseWhileOnlinePostsTheServerStop) {
  for (auto cause : {platform::DisconnectCause::ClosedByPeer, platform::DisconnectCause::Reset,
                     platform::DisconnectCause::TimedOut, platform::DisconnectCause::Unreachable,
                     platform::DisconnectCause::Other}) {
    SCOPED_TRACE(platform::disconnectDescription(cause));
    posted.clear();
    goOnline();
    server.latestSimSide()->drop(cause);
    world.loop.runUntilIdle();
    EXPECT_EQ(posted, (std::vector<std::string>{notifications::kServerStopConnecteNotification}));
    EXPECT_FALSE(network.isConnected());
  }
}

TEST_F(NetworkHandlerTest, ReceiverThatDisconnectsMidDispatchLeavesTheNextReceiverAnIntactCommand) {
  RecordingReceiver first, second;
  first.also = [&](const KvxCommand&) { network.disconnect(); };
  dispatcher.registerResponseDelegate(&first, "MSG");
  dispatcher.registerResponseDelegate(&second, "MSG");
  connect();
  serverSends("MSG 1 two%20words\nCmdID:1\nSubject:hello\nContent-Length:4\n\nbody");
  ASSERT_EQ(second.got.size(), 1u);
  ASSERT_EQ(first.got.size(), 1u);
  // Both receivers see the same full command: "two%20words" unescaped, the Subject header found
  // under "subject", and the body kept, although the first receiver disconnected.
  for (const KvxCommand* c : {&first.got[0], &second.got[0]}) {
    EXPECT_EQ(c->arrayParam, (std::vector<std::string>{"MSG", "1", "two words"}));
    EXPECT_EQ(c->GetProp("subject"), "hello");
    EXPECT_EQ(c->content, "body");
  }
  dispatcher.unregisterAllResponseDelegate(&first);
  dispatcher.unregisterAllResponseDelegate(&second);
}

TEST_F(NetworkHandlerTest, PortOutsideTheRangeIsNeverCutTo16Bits) {
  DelegateLog log;
  network.registerNetworkDelegate(&log);
  peer::FakeMessagingServer wrong;
  // 70000 - 65536 = 4464, the port 70000 would become if cut to 16 bits. A server listens there to
  // catch such a cut.
  wrong.listenOn(world.network, kHost, 70000 - 65536);
  // Each port outside 1 to 65535 is rejected before any attempt is made, and each rejection tells
  // the delegate "failed": four events.
  for (std::int64_t port : {70000LL, 0LL, -1LL, 65536LL}) EXPECT_FALSE(network.connectionToServer(kHost, port));
  world.loop.runUntilIdle();
  EXPECT_TRUE(world.network.attempts().empty());
  EXPECT_EQ(wrong.connectionCount(), 0u);
  EXPECT_EQ(log.events.size(), 4u);
  network.unregisterNetworkDelegate(&log);
}
