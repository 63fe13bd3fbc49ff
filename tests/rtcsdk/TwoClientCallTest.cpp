// Two clients' call SDKs against the test call server on the simulated
// network: the whole signalling of a call, its ends, and the races.
#include <gtest/gtest.h>

#include "CallClient.h"
#include "CallServerAddress.h"
#include "peer/FakeCallServer.h"
#include "platform/sim/SimHttp.h"
#include "platform/sim/SimPeerConnection.h"
#include "platform/sim/SimRunLoop.h"
#include "platform/sim/SimWebSocket.h"
#include "rtcsdk/PeerConnectionSession.h"

using namespace rtcsdk;
using namespace rtcsdktest;

namespace {

// One simulated run loop drives the HTTP client, the sockets, the call server and both clients, so
// nothing happens until a test runs the loop. Each client is given its own local candidates: two
// for alice and one for bob.
class TwoClientCallTest : public ::testing::Test {
 protected:
  TwoClientCallTest() {
    server.listenOn(sockets, http, kCallServerAddress);
    // A STUN and a TURN server, which every session gets.
    server.setIceAnswer(200, R"({"iceServers":{"urls":["stun:192.0.2.9:3478","turn:192.0.2.9:3478?transport=udp"],)"
                             R"("username":"u","credential":"p"}})");
  }

  // alice invites bob: alice's chat screen places the call, then bob's
  // incoming-call screen joins it.
  void aliceCallsBob(bool audioOnly = false) {
    alice.sdk().initWithURL(kCallServerAddress);
    alice.sdk().callFrom("bob", "alice", {audioOnly, 15, "base"}, &alice.app, &alice.app);
    // Running the loop to idle between the clients lets alice finish registering before bob's
    // call; the reverse order is refused, as a later test shows.
    loop.runUntilIdle();
    bob.sdk().initWithURL(kCallServerAddress);
    bob.sdk().callBy("bob", "alice", {audioOnly, 15, "high"}, &bob.app, &bob.app);
    loop.runUntilIdle();
  }
  std::size_t indexOf(const std::string& line) const {
    const auto& log = server.log();
    // A missing line gives the log's size, so ASSERT_LT against the size checks presence. An order
    // check fails if its earlier line is missing, but not if only the later one is. Only a line's
    // first occurrence counts.
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), line) - log.begin());
  }

  platform::sim::SimRunLoop loop;
  platform::sim::SimHttpClient http{loop};
  platform::sim::SimWebSocketFactory sockets{loop};
  peer::FakeCallServer server;
  CallClient alice{"alice", loop, http, sockets, {{"audio", 0, "alice-c1"}, {"video", 1, "alice-c2"}}};
  CallClient bob{"bob", loop, http, sockets, {{"audio", 0, "bob-c1"}}};
};

}  // namespace

TEST_F(TwoClientCallTest, TheWholeSignallingOfACallAndItsEnd) {
  aliceCallsBob();

  // The messages in the order the server saw them.
  const std::vector<std::string> steps = {
      "alice > register",           "alice < registerResponse", "bob > register",
      "bob < registerResponse",     "bob > call",               "alice < incomingCall",
      "alice > incomingCallResponse", "alice < startCommunication", "bob < callResponse",
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i]);
    ASSERT_LT(indexOf(steps[i]), server.log().size());
    // The first step has no step before it to compare with.
    if (i) {
      EXPECT_LT(indexOf(steps[i - 1]), indexOf(steps[i]));
    }
  }
  // Both screens shown with their waiting views, both sessions answered.
  EXPECT_EQ(alice.app.views, std::vector<std::string>{"calling video"});
  EXPECT_EQ(bob.app.views, std::vector<std::string>{"callee video"});
  EXPECT_TRUE(alice.logHas("incoming call from bob")) << "the inviter's screen answers the server's incoming call";
  ASSERT_NE(alice.session(), nullptr);
  ASSERT_NE(bob.session(), nullptr);
  // Each side's session gets the server's canned answer for its own name, exactly once.
  EXPECT_EQ(alice.session()->answers, (std::vector<RTCSessionDescription>{{"answer", peer::FakeCallServer::cannedAnswer("alice")}}));
  EXPECT_EQ(bob.session()->answers, (std::vector<RTCSessionDescription>{{"answer", peer::FakeCallServer::cannedAnswer("bob")}}));
  EXPECT_EQ(bob.session()->parameter.quality, "high");
  EXPECT_EQ(alice.session()->iceServers.size(), 2u);
  EXPECT_EQ(bob.session()->iceServers.size(), 2u);
  // There is one ICE request per client; the first request's headers are compared as a whole.
  ASSERT_EQ(server.iceRequests().size(), 2u);
  EXPECT_EQ(server.iceRequests()[0], (peer::FakeCallServer::Headers{{"user-agent", "Mozilla/5.0"}, {"origin", "call app"}}));

  // Candidates both ways, unchanged.
  EXPECT_EQ(alice.session()->remoteCandidates, (std::vector<RTCICECandidate>{{"audio", 0, "bob-c1"}}));
  // Candidates arrive in the order and form they were scripted on the other side.
  EXPECT_EQ(bob.session()->remoteCandidates,
            (std::vector<RTCICECandidate>{{"audio", 0, "alice-c1"}, {"video", 1, "alice-c2"}}));

  // The users' acceptance travels in chat messages: each side is told.
  EXPECT_TRUE(bob.sdk().localAccept());
  EXPECT_TRUE(alice.sdk().remoteAccept());
  EXPECT_EQ(alice.app.views.back(), "video");
  EXPECT_EQ(bob.app.views.back(), "video");

  // alice hangs up: "stop" to the server, "stopCommunication" to bob.
  EXPECT_TRUE(alice.sdk().stopCall());
  loop.runUntilIdle();
  EXPECT_LT(indexOf("alice > stop"), indexOf("bob < stopCommunication"));
  // The order check above would still pass if bob never heard the stop, so presence is checked
  // separately.
  ASSERT_LT(indexOf("bob < stopCommunication"), server.log().size());
  EXPECT_EQ(alice.app.closed, std::vector<std::string>{"should close"});
  EXPECT_EQ(bob.app.closed, std::vector<std::string>{"should close"});
  EXPECT_EQ(alice.app.dismissed, 1);
  EXPECT_EQ(bob.app.dismissed, 1);
  EXPECT_TRUE(bob.logHas("session disconnected"));
  EXPECT_TRUE(alice.logHas("session disconnected"));
  EXPECT_EQ(server.openConnections(), 0) << "both transports closed";
  // Neither SDK holds a call after the end.
  EXPECT_FALSE(alice.sdk().hasCall());
  EXPECT_FALSE(bob.sdk().hasCall());
}

TEST_F(TwoClientCallTest, TheInviteeHangingUpEndsTheInvitersCall) {
  aliceCallsBob(true);
  // The audio-only flag passed to callBy reaches bob's session parameter.
  EXPECT_TRUE(bob.session()->parameter.audioOnly);
  EXPECT_TRUE(bob.sdk().stopCall());
  loop.runUntilIdle();
  EXPECT_LT(indexOf("bob > stop"), indexOf("alice < stopCommunication"));
  EXPECT_EQ(alice.app.closed, std::vector<std::string>{"should close"});
  EXPECT_EQ(bob.app.closed, std::vector<std::string>{"should close"});
  EXPECT_EQ(server.openConnections(), 0);
}

TEST_F(TwoClientCallTest, AFreshCallAfterTheFirstOpensNewConnections) {
  aliceCallsBob();
  alice.sdk().stopCall();
  loop.runUntilIdle();
  aliceCallsBob();
  EXPECT_NE(alice.session(), nullptr);
  // A single answer shows that bob's second session is new, not the first one reused.
  EXPECT_EQ(bob.session()->answers.size(), 1u);
  EXPECT_TRUE(alice.sdk().stopCall());
  loop.runUntilIdle();
  EXPECT_EQ(alice.app.closed, (std::vector<std::string>{"should close", "should close"}));
  EXPECT_EQ(bob.app.closed, (std::vector<std::string>{"should close", "should close"}));
}

TEST_F(TwoClientCallTest, TheInviteesCallBeforeTheInviterRegisteredIsRefusedAndEnds) {
  bob.sdk().initWithURL(kCallServerAddress);
  bob.sdk().callBy("bob", "alice", {false, 15, "high"}, &bob.app, &bob.app);
  loop.runUntilIdle();
  // callerResult logs the response and then the message, which gives this line for the server's
  // refusal.
  EXPECT_TRUE(bob.logHas("call result rejected user alice is not registered"));
  EXPECT_EQ(bob.app.closed, std::vector<std::string>{"should close"});
  // bob sends stop only after hearing the refusal, through result()'s ending path.
  EXPECT_LT(indexOf("bob < callResponse"), indexOf("bob > stop"));
  EXPECT_FALSE(bob.sdk().hasCall());

  // The inviter registering late waits for a call that does not come.
  alice.sdk().initWithURL(kCallServerAddress);
  alice.sdk().callFrom("bob", "alice", {false, 15, "base"}, &alice.app, &alice.app);
  loop.runUntilIdle();
  // No incoming call reaches alice, so she is neither closed nor given a session.
  EXPECT_TRUE(alice.app.closed.empty());
  EXPECT_EQ(alice.session(), nullptr);
}

TEST_F(TwoClientCallTest, TheServersRefusalsEndTheCalls) {
  server.refuseRegistration("alice", "registration refused");
  alice.sdk().initWithURL(kCallServerAddress);
  alice.sdk().callFrom("bob", "alice", {}, &alice.app, &alice.app);
  loop.runUntilIdle();
  // A refused registration ends the call with the reason "register failed." and closes alice's
  // connection.
  EXPECT_EQ(alice.app.closed, std::vector<std::string>{"register failed."});
  EXPECT_EQ(server.openConnections(), 0);

  // bob is busy: the invitee's call is answered with a refusal.
  server.refuseCallsTo("carol", "user busy");
  CallClient carol{"carol", loop, http, sockets, {}};
  carol.sdk().initWithURL(kCallServerAddress);
  carol.sdk().callFrom("bob", "carol", {}, &carol.app, &carol.app);
  loop.runUntilIdle();
  bob.sdk().initWithURL(kCallServerAddress);
  bob.sdk().callBy("bob", "carol", {}, &bob.app, &bob.app);
  loop.runUntilIdle();
  EXPECT_TRUE(bob.logHas("call result rejected user busy"));
  EXPECT_EQ(bob.app.closed, std::vector<std::string>{"should close"});
  EXPECT_TRUE(carol.sdk().stopCall());
}

TEST_F(TwoClientCallTest, AnErrorFromTheServerEndsTheCallWithItsId) {
  // alice answers an incoming call that the server does not know of.
  alice.sdk().initWithURL(kCallServerAddress);
  alice.sdk().callFrom("bob", "alice", {}, &alice.app, &alice.app);
  loop.runUntilIdle();
  ASSERT_NE(alice.screen, nullptr);
  // Calling callBy directly makes alice's screen start media, and its offer goes out as an
  // accepting response that the server cannot match to a call; the server's error ends the call
  // with the reason "error".
  alice.screen->callBy(std::string("bob"), std::nullopt);
  loop.runUntilIdle();
  EXPECT_EQ(alice.app.closed, std::vector<std::string>{"error"});
  EXPECT_EQ(server.openConnections(), 0);
}

TEST_F(TwoClientCallTest, TheServerClosingTheConnectionsEndsBothCallsWithChannelClosed) {
  aliceCallsBob();
  server.closeAll();
  loop.runUntilIdle();
  EXPECT_EQ(alice.app.closed, std::vector<std::string>{"channel closed"});
  EXPECT_EQ(bob.app.closed, std::vector<std::string>{"channel closed"});
  // Sessions are disconnected on this path too, not only after a stop.
  EXPECT_TRUE(alice.logHas("session disconnected"));
  EXPECT_TRUE(bob.logHas("session disconnected"));
}

TEST_F(TwoClientCallTest, AnAnswerTheMediaSessionCannotSetEndsTheCallAsARefusalDoes) {
  platform::sim::SimPeerConnectionFactory aliceEngine{loop}, bobEngine{loop};
  // Real peer-connection sessions on simulated engines replace the scripted ones, so the answer is
  // actually set as a remote description.
  alice.sdk().setSessionFactory(PeerConnectionSession::factory(loop, aliceEngine));
  bob.sdk().setSessionFactory(PeerConnectionSession::factory(loop, bobEngine));
  // This is set on bob's engine only, so only bob's session reports the failure below.
  bobEngine.remoteDescriptionError = 1;
  aliceCallsBob();

  EXPECT_TRUE(bob.logHas("session failed: the answer could not be set as the remote description"));
  // The failure reaches result() through rtcSessionDidFail, and result() sends the stop seen after
  // the callResponse.
  EXPECT_LT(indexOf("bob < callResponse"), indexOf("bob > stop")) << "\"stop\" sent after the failed answer";
  EXPECT_EQ(bob.app.closed, std::vector<std::string>{"should close"});
  EXPECT_EQ(alice.app.closed, std::vector<std::string>{"should close"}) << "the inviter's call ends too";
  // newest() being null on both engines shows each peer connection was released when its session
  // ended.
  EXPECT_EQ(bobEngine.newest(), nullptr) << "the session's peer connection is released";
  EXPECT_EQ(aliceEngine.newest(), nullptr);
}
