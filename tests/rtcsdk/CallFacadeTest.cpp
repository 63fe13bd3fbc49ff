// The SDK facade and its call attempt's state machine on a fake transport,
// with a widget-free call screen and a scripted media session.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "CallServerAddress.h"
#include "FakeTransport.h"
#include "RecordingApp.h"
#include "ScriptedSession.h"
#include "TestCallScreen.h"
#include "platform/sim/SimHttp.h"
#include "platform/sim/SimRunLoop.h"
#include "rtcsdk/CallChannel.h"
#include "rtcsdk/RTCSdk.h"

using namespace rtcsdk;
using namespace rtcsdktest;
using nlohmann::json;
using platform::sim::SimHttpClient;
using platform::sim::SimRunLoop;

namespace {

// Registration reply that moves a call from Registering to Presented; register_ and several tests
// deliver it by hand after the open event.
constexpr const char* kAccepted = R"({"id":"registerResponse","response":"accepted"})";

// Fixture for one SDK on a simulated run loop and HTTP client, a FakeTransport and a CallChannel;
// the factories set in the constructor report each screen, session and screen log line back into
// the fields below.
class CallFacadeTest : public ::testing::Test {
 protected:
  CallFacadeTest() {
    // Set before any call, so every screen a call builds is a TestCallScreen that stores its
    // pointer in `screen` and writes its lines into `log`.
    sdk.setCallScreenFactory(TestCallScreen::factory(log, &screen));
    // Sessions name the account "me" and offer no candidates; each one made is recorded in
    // `sessions`.
    sdk.setSessionFactory(ScriptedSession::factory(loop, {"me", {}}, &sessions));
    // Gives the ICE fetch an immediate answer, so a session created after registration already
    // gets the one server in FakeIceBody (see the invitee test).
    http.setAnswer("http://calls.test:8089/iceservers", {200, FakeIceBody(), ""});
  }
  static std::string FakeIceBody() {
    // One server entry; its urls, username and credential become a single RTCICEServer
    // {"stun:s.test:3478", "u", "p"}.
    return R"({"iceServers":{"urls":["stun:s.test:3478"],"username":"u","credential":"p"}})";
  }
  // The ids sent so far, in order.
  std::vector<std::string> sentIds() const {
    std::vector<std::string> ids;
    // Each sent text must be JSON with an "id" field; the result keeps the sending order, e.g.
    // {"register", "call", "stop"}.
    for (const auto& text : transport.sent) ids.push_back(json::parse(text)["id"]);
    return ids;
  }
  // Needs at least one sent message.
  json lastSent() const { return json::parse(transport.sent.back()); }
  // Starts a call as the inviting side, using callFrom with the peer first. The shown tests expect
  // false back both here and when no address is known, so they read progress from sdk.caller() and
  // the transport instead.
  void inviterCall(RtcParameter param = {false, 15, "base"}) {
    sdk.initWithURL(kCallServerAddress);
    EXPECT_FALSE(sdk.callFrom("peer", "me", param, &app, &app));
  }
  // The invited side uses callBy with its own account first; its quality goes out as "askQuality"
  // in the "call" message.
  void inviteeCall(RtcParameter param = {false, 15, "high"}) {
    sdk.initWithURL(kCallServerAddress);
    EXPECT_FALSE(sdk.callBy("me", "peer", param, &app, &app));
  }
  // Opens the transport and accepts the registration: the screen is shown.
  void register_() {
    // The open event is handled on a later turn, so the loop must run before "register" is sent.
    transport.open();
    loop.runUntilIdle();
    // Presentation also happens on a later turn, which the second runUntilIdle drains.
    transport.deliver(kAccepted);
    loop.runUntilIdle();
  }
  bool logHas(const std::string& line) const {
    return std::find(log->begin(), log->end(), line) != log->end();
  }

  // Declared first: http and sdk are constructed with it.
  SimRunLoop loop;
  SimHttpClient http{loop};
  FakeTransport transport;
  CallChannel channel;
  // Shared with the screen factory, so lines written by a screen stay readable after the screen is
  // gone.
  TestCallScreen::Log log = std::make_shared<std::vector<std::string>>();
  // Points at the newest screen made; nothing resets it when that screen goes.
  TestCallScreen* screen = nullptr;
  // Sessions leave this list when they end: after a screen stops its session, the list is empty.
  std::vector<ScriptedSession*> sessions;
  RecordingApp app;
  RTCSdk sdk{loop, http, transport, channel};  // goes first: its call may hold a screen and a session
};

}  // namespace

// Follows one inviter through WaitingForConnection, Registering and Presented. Each step needs a
// transport event and then a loop turn.
TEST_F(CallFacadeTest, TheInviterRegistersWhenTheTransportOpensAndIsShownItsCallingScreenALaterTurn) {
  inviterCall();
  // The socket URL is built from kCallServerAddress with the path "/one2one".
  EXPECT_EQ(transport.url, "ws://calls.test:8089/one2one");
  EXPECT_EQ(transport.delegate, &channel);
  EXPECT_EQ(channel.delegate(), sdk.caller());
  EXPECT_EQ(sdk.caller()->state(), RtcCaller::State::WaitingForConnection);
  EXPECT_TRUE(transport.sent.empty());

  transport.open();
  EXPECT_TRUE(transport.sent.empty()) << "the open event is handled on a later turn";
  loop.runUntilIdle();
  ASSERT_EQ(sentIds(), std::vector<std::string>{"register"});
  EXPECT_EQ(lastSent()["name"], "me");
  EXPECT_EQ(sdk.caller()->state(), RtcCaller::State::Registering);

  transport.deliver(kAccepted);
  EXPECT_EQ(app.presented, 0);
  loop.runUntilIdle();
  EXPECT_EQ(app.presented, 1);
  EXPECT_EQ(sdk.caller()->state(), RtcCaller::State::Presented);
  ASSERT_NE(screen, nullptr);
  // The inviting side's screen takes the callee role; the invited side's takes the caller role.
  EXPECT_EQ(screen->role(), kRoleCallee);
  EXPECT_EQ(channel.rtcdelegate(), screen);
  EXPECT_EQ(app.views, std::vector<std::string>{"calling video"});
  EXPECT_TRUE(sessions.empty()) << "the inviter's media waits for the server's incoming call";
}

// The invitee's screen starts media right after presentation and sends "call" with the session's
// offer and its own quality.
TEST_F(CallFacadeTest, TheInviteesScreenStartsItsMediaAndCallsTheInviterWithItsQuality) {
  inviteeCall({true, 15, "high"});
  register_();
  EXPECT_EQ(json::parse(transport.sent[0])["name"], "me");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->role(), kRoleCaller);
  EXPECT_EQ(app.views, std::vector<std::string>{"callee audio"});
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_TRUE(sessions[0]->parameter.audioOnly);
  EXPECT_EQ(sessions[0]->iceServers, (std::vector<RTCICEServer>{{"stun:s.test:3478", "u", "p"}}));
  ASSERT_EQ(sentIds(), (std::vector<std::string>{"register", "call"}));
  EXPECT_EQ(lastSent(), (json{{"id", "call"}, {"from", "me"}, {"to", "peer"},
                              {"sdpOffer", ScriptedSession::offerFor("me")}, {"askQuality", "high"}}));
}

// With a 500 delay, the ICE answer comes after registration. The session is made with an empty
// list and keeps it once the list arrives.
TEST_F(CallFacadeTest, ASessionStartedBeforeTheIceFetchCompletesRunsWithoutServers) {
  // The ICE reply comes after the registration was answered.
  http.setAnswer("http://calls.test:8089/iceservers", {200, FakeIceBody(), "", platform::Duration(500)});
  inviteeCall();
  register_();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_TRUE(sessions[0]->iceServers.empty());
  // Runs the loop just far enough for the delayed HTTP answer.
  loop.runFor(platform::Duration(500));
  EXPECT_EQ(sdk.getICEServers()->size(), 1u) << "the list arrived afterwards";
  EXPECT_TRUE(sessions[0]->iceServers.empty());
}

TEST_F(CallFacadeTest, AnOpenEventBeforeTheAccountsAreSetOnlyNotesTheConnection) {
  sdk.initWithURL(kCallServerAddress);
  // Builds a caller directly, without callFrom, so it has no accounts when the open event arrives.
  auto caller = std::make_shared<RtcCaller>(sdk, *sdk.url(), RtcParameter{}, &app, &sdk);
  transport.open();
  loop.runUntilIdle();
  EXPECT_TRUE(caller->connected());
  EXPECT_EQ(caller->state(), RtcCaller::State::Configured);
  EXPECT_TRUE(transport.sent.empty());
  // Already connected, so the call registers at once; no loop turn runs before the state check.
  caller->callFrom("peer", "me");
  EXPECT_EQ(caller->state(), RtcCaller::State::Registering);
  ASSERT_EQ(sentIds(), std::vector<std::string>{"register"});
  EXPECT_EQ(lastSent()["name"], "me");
}

// stopCall does its work before it returns: close callback, "stop" message, transport close and
// dismissal. A second stopCall finds no call.
TEST_F(CallFacadeTest, StopCallTwiceGivesYesThenNoAndOneShouldClose) {
  inviterCall();
  register_();
  EXPECT_TRUE(sdk.stopCall());
  EXPECT_EQ(app.closed, std::vector<std::string>{"should close"}) << "heard while stopCall runs";
  EXPECT_EQ(sentIds(), (std::vector<std::string>{"register", "stop"}));
  EXPECT_EQ(transport.closes, 1);
  EXPECT_EQ(app.dismissed, 1);
  EXPECT_FALSE(sdk.hasCall());
  EXPECT_FALSE(sdk.stopCall());
  loop.runUntilIdle();
  EXPECT_EQ(app.closed.size(), 1u);
  // The "stop" text appears exactly once among the sent messages.
  EXPECT_EQ(std::count(transport.sent.begin(), transport.sent.end(), transport.sent.back()), 1);
}

TEST_F(CallFacadeTest, StopCallBeforeTheScreenExistsClosesTheTransportSoTheNextCallRegisters) {
  struct Case {
    const char* name;
    bool open;
  };
  // Both cases share the fixture, so each one clears the counters it checks. Each case also ends
  // its second call, so the next case starts with no call.
  for (const Case& c : {Case{"waiting for the connection", false}, Case{"registering", true}}) {
    SCOPED_TRACE(c.name);
    app.closed.clear();
    transport.sent.clear();
    inviterCall();
    if (c.open) {
      transport.open();
      loop.runUntilIdle();
    }
    // The transport's close count adds up across cases, so only the change is checked.
    const int closes = transport.closes;
    EXPECT_TRUE(sdk.stopCall());
    EXPECT_EQ(transport.closes, closes + 1);
    EXPECT_FALSE(transport.exists);
    EXPECT_EQ(app.closed, std::vector<std::string>{"should close"});
    EXPECT_EQ(app.presented, 0);
    EXPECT_EQ(app.dismissed, 0);
    // A late answer to the dropped registration changes nothing.
    transport.deliver(kAccepted);
    loop.runUntilIdle();
    EXPECT_EQ(app.presented, 0);

    const int opened = transport.connectionsOpened;
    transport.sent.clear();
    inviterCall();
    // The next call opens a new connection instead of reusing the closed one.
    EXPECT_EQ(transport.connectionsOpened, opened + 1);
    transport.open();
    loop.runUntilIdle();
    EXPECT_EQ(sentIds(), std::vector<std::string>{"register"});
    EXPECT_TRUE(sdk.stopCall());
  }
}

TEST_F(CallFacadeTest, ARefusedRegistrationEndsWithRegisterFailedAndClosesTheTransport) {
  // A rejection and a reply with no "response" field both count as refused.
  for (const char* answer : {R"({"id":"registerResponse","response":"rejected","message":"user exists"})",
                             R"({"id":"registerResponse"})"}) {
    SCOPED_TRACE(answer);
    app.closed.clear();
    inviterCall();
    transport.open();
    loop.runUntilIdle();
    const int closes = transport.closes;
    transport.deliver(answer);
    loop.runUntilIdle();
    EXPECT_EQ(app.closed, std::vector<std::string>{"register failed."});
    EXPECT_EQ(transport.closes, closes + 1);
    EXPECT_FALSE(sdk.hasCall());
    EXPECT_EQ(app.presented, 0);
  }
}

// A second callBy while a call runs returns false. It keeps the first app as delegate, opens no
// connection and sends nothing.
TEST_F(CallFacadeTest, ASecondInvitationDuringACallIsRefusedAndLeavesTheRunningCallsDelegate) {
  inviterCall();
  register_();
  RecordingApp second;
  const int opened = transport.connectionsOpened;
  sdk.initWithURL(kCallServerAddress);  // the incoming-call screen gives the address first
  EXPECT_FALSE(sdk.callBy("me", "other", {false, 15, "high"}, &second, &second));
  EXPECT_EQ(sdk.delegate(), &app);
  EXPECT_EQ(transport.connectionsOpened, opened);
  EXPECT_EQ(sentIds(), std::vector<std::string>{"register"});
  EXPECT_TRUE(sdk.stopCall());
  EXPECT_EQ(app.closed, std::vector<std::string>{"should close"});
  EXPECT_TRUE(second.closed.empty());
  EXPECT_TRUE(second.views.empty());
}

TEST_F(CallFacadeTest, ACallBeforeTheAddressIsKnownDoesNothing) {
  // Without initWithURL there is no address, so neither call sets a delegate or touches the
  // transport.
  EXPECT_FALSE(sdk.callFrom("peer", "me", {}, &app, &app));
  EXPECT_FALSE(sdk.callBy("me", "peer", {}, &app, &app));
  EXPECT_FALSE(sdk.hasCall());
  EXPECT_EQ(sdk.delegate(), nullptr);
  EXPECT_EQ(transport.delegate, nullptr);
  EXPECT_FALSE(sdk.stopCall());
}

TEST_F(CallFacadeTest, OperationsWithoutACallAnswerNo) {
  EXPECT_FALSE(sdk.swithToAudioCall());
  EXPECT_FALSE(sdk.remoteAccept());
  EXPECT_FALSE(sdk.localAccept());
  EXPECT_FALSE(sdk.muteAudio(true));
  EXPECT_FALSE(sdk.loudSpeaker(true));
  EXPECT_FALSE(sdk.switchCamera());
}

// Before the screen exists, these return true but are not kept. Only the remoteAccept made after
// presentation reaches the screen, and it adds the "video" view.
TEST_F(CallFacadeTest, OperationsBeforeTheScreenExistsAnswerYesAndDoNothing) {
  inviterCall();
  EXPECT_TRUE(sdk.remoteAccept());
  EXPECT_TRUE(sdk.muteAudio(true));
  EXPECT_TRUE(sdk.switchCamera());
  register_();
  EXPECT_FALSE(logHas("remote accept"));
  EXPECT_FALSE(logHas("mute"));
  EXPECT_TRUE(sdk.remoteAccept());
  EXPECT_TRUE(logHas("remote accept"));
  EXPECT_EQ(app.views, (std::vector<std::string>{"calling video", "video"}));
}

TEST_F(CallFacadeTest, OperationsDuringTheCallReachTheScreen) {
  inviteeCall();
  register_();
  EXPECT_TRUE(sdk.localAccept());
  EXPECT_TRUE(sdk.muteAudio(true));
  EXPECT_TRUE(sdk.loudSpeaker(false));
  EXPECT_TRUE(sdk.switchCamera());
  EXPECT_TRUE(sdk.swithToAudioCall());
  for (const char* line : {"local accept", "mute", "speaker off", "switch camera", "switch to audio"})
    EXPECT_TRUE(logHas(line)) << line;
  ASSERT_EQ(sessions.size(), 1u);
  // Switching to audio reaches the session too, as its latest call.
  EXPECT_EQ(sessions[0]->calls.back(), "switch to audio");
}

// The phases share one fixture. Each earlier phase ends its call through the time limit, so only
// app.closed needs clearing.
TEST_F(CallFacadeTest, EachStateBeforeTheScreenHasATimeLimit) {
  // Waiting for the connection: "channel closed".
  inviterCall();
  // One step short of the limit nothing closes; the final step ends the call.
  loop.runFor(RtcCaller::kTimeLimit - platform::Duration(1));
  EXPECT_TRUE(app.closed.empty());
  loop.runFor(platform::Duration(1));
  EXPECT_EQ(app.closed, std::vector<std::string>{"channel closed"});
  EXPECT_FALSE(transport.exists);

  // Registering: "register failed.", counted from the register.
  app.closed.clear();
  inviterCall();
  // This wait happens before the open event. The Registering limit then starts again at the
  // register, so the full limit minus one still closes nothing.
  loop.runFor(platform::Duration(4000));
  transport.open();
  loop.runUntilIdle();
  loop.runFor(RtcCaller::kTimeLimit - platform::Duration(1));
  EXPECT_TRUE(app.closed.empty());
  loop.runFor(platform::Duration(1));
  EXPECT_EQ(app.closed, std::vector<std::string>{"register failed."});
  EXPECT_FALSE(transport.exists);

  // Presented: no limit.
  app.closed.clear();
  inviterCall();
  register_();
  // Once presented, even a wait far beyond the limit leaves the call running.
  loop.runFor(platform::Duration(600000));
  EXPECT_TRUE(app.closed.empty());
  EXPECT_TRUE(sdk.hasCall());
}

TEST_F(CallFacadeTest, TheTransportsFailureOrCloseEndsTheCallInAnyState) {
  struct Case {
    const char* name;
    int code;
    bool presented;
  };
  for (const Case& c : {Case{"failure while waiting", kTransportFailed, false}, Case{"close while shown", kTransportClosed, true},
                        Case{"failure while shown", kTransportFailed, true}}) {
    SCOPED_TRACE(c.name);
    app.closed.clear();
    app.dismissed = 0;
    inviterCall();
    if (c.presented) register_();
    // Handled without a loop turn. The second code finds no call, so "channel closed" is heard
    // once; only a presented call is also dismissed.
    transport.code(c.code);
    transport.code(c.code);
    EXPECT_EQ(app.closed, std::vector<std::string>{"channel closed"});
    EXPECT_FALSE(transport.exists);
    EXPECT_EQ(app.dismissed, c.presented ? 1 : 0);
  }
}

TEST_F(CallFacadeTest, AnUnexpectedMessageEndsTheCallWithItsIdAndTheScreenStopsItsSession) {
  inviteeCall();
  register_();
  ASSERT_EQ(sessions.size(), 1u);
  // The call ends with the message's id as the reason. The app's dismissal happens at once; the
  // screen stops its session and goes on a later turn.
  transport.deliver(R"({"id":"error","message":"Invalid message"})");
  EXPECT_EQ(app.closed, std::vector<std::string>{"error"});
  EXPECT_EQ(app.dismissed, 1);
  EXPECT_FALSE(logHas("gone")) << "the screen goes on a later turn";
  loop.runUntilIdle();
  EXPECT_TRUE(logHas("session disconnected"));
  EXPECT_TRUE(logHas("gone"));
  EXPECT_TRUE(sessions.empty());

  app.closed.clear();
  inviteeCall();
  register_();
  // Text that is not JSON has no id, so the reason is "(none)".
  transport.deliver("not json");
  EXPECT_EQ(app.closed, std::vector<std::string>{"(none)"});
}

TEST_F(CallFacadeTest, AScreenAskingToCloseTwiceEndsTheCallOnce) {
  inviteeCall();
  register_();
  // A refused call: the screen sends "stop" and asks to close twice.
  transport.deliver(R"({"id":"callResponse","response":"rejected","message":"user peer is not registered"})");
  EXPECT_EQ(app.closed, std::vector<std::string>{"should close"});
  EXPECT_TRUE(logHas("call result rejected user peer is not registered"));
  EXPECT_EQ(sentIds(), (std::vector<std::string>{"register", "call", "stop"}));
  EXPECT_EQ(transport.closes, 1);
  loop.runUntilIdle();
  EXPECT_EQ(app.closed.size(), 1u);
}

TEST_F(CallFacadeTest, AResignedDelegateAndPresenterHearNothingMore) {
  inviterCall();
  register_();
  // Once both roles are resigned, stopCall still closes the transport, but nothing reaches the
  // app.
  sdk.resignPresenter(&app);
  sdk.resignDelegate(&app);
  EXPECT_TRUE(sdk.stopCall());
  EXPECT_TRUE(app.closed.empty());
  EXPECT_EQ(app.dismissed, 0);
  EXPECT_FALSE(transport.exists);
}

TEST_F(CallFacadeTest, AppMayStartTheNextCallFromItsCloseCallback) {
  // Starts a new call from inside the first close callback. The size check stops it from
  // redialling again after the second stop.
  struct Redialler : RecordingApp {
    RTCSdk* sdk = nullptr;
    void closedCall(const std::optional<std::string>& reason) override {
      RecordingApp::closedCall(reason);
      if (closed.size() == 1) sdk->callFrom("peer", "me", {}, this, this);
    }
  } redial;
  redial.sdk = &sdk;
  sdk.initWithURL(kCallServerAddress);
  sdk.callFrom("peer", "me", {}, &redial, &redial);
  EXPECT_TRUE(sdk.stopCall());
  // The call started in the callback stays in place after the outer stopCall returns.
  EXPECT_TRUE(sdk.hasCall()) << "the call started from the callback runs";
  EXPECT_EQ(sdk.delegate(), &redial);
  EXPECT_TRUE(transport.exists);
  loop.runUntilIdle();
  EXPECT_TRUE(sdk.stopCall());
  EXPECT_EQ(redial.closed, (std::vector<std::string>{"should close", "should close"}));
}

TEST_F(CallFacadeTest, WithoutACallScreenTheCallEndsOnceRegistered) {
  // With no screen factory, the registered call ends with "should close" instead of being
  // presented.
  sdk.setCallScreenFactory(nullptr);
  inviterCall();
  register_();
  EXPECT_EQ(app.closed, std::vector<std::string>{"should close"});
  EXPECT_EQ(app.presented, 0);
  EXPECT_FALSE(transport.exists);
}
