// The SDK's call screen on the scripted media engine: two clients' SDKs
// against the test call server on the simulated network.
#include <gtest/gtest.h>

#include "CallServerAddress.h"
#include "RecordingApp.h"
#include "peer/FakeCallServer.h"
#include "platform/sim/SimHttp.h"
#include "platform/sim/SimPeerConnection.h"
#include "platform/sim/SimRunLoop.h"
#include "platform/sim/SimWebSocket.h"
#include "rtcsdk/CallScreen.h"
#include "rtcsdk/PeerConnectionSession.h"
#include "rtcsdk/RtcRoot.h"

using namespace rtcsdk;
using namespace rtcsdktest;
using platform::StreamSide;
using platform::TrackKind;
using platform::sim::SimPeerConnection;

namespace {

// One client: its SDK with the real call screen and sessions on a scripted engine.
struct ScreenClient {
  ScreenClient(platform::sim::SimRunLoop& loop, platform::HttpClient& http, platform::WebSocketFactory& sockets)
      : engine(loop), root(loop, http, sockets) {
    // The factory keeps a raw pointer to the newest screen; nothing clears it when that screen is
    // destroyed.
    root.sdk().setCallScreenFactory([this](const CallScreenSetup& setup) -> std::unique_ptr<CallViewController> {
      auto made = std::make_unique<CallScreen>(setup);
      screen = made.get();
      return made;
    });
    // pc() is the engine's newest connection; the ending tests expect it to be null once the
    // session has released it.
    root.sdk().setSessionFactory(PeerConnectionSession::factory(loop, engine));
  }
  RTCSdk& sdk() { return root.sdk(); }
  SimPeerConnection* pc() const { return engine.newest(); }
  // Null when there is no screen or its view is not a NamedView.
  NamedView* view() const { return screen ? dynamic_cast<NamedView*>(screen->view()) : nullptr; }

  platform::sim::SimPeerConnectionFactory engine;
  CallScreen* screen = nullptr;
  RecordingApp app;
  RtcRoot root;
};

class CallScreenTest : public ::testing::Test {
 public:
  // Listens on the simulated sockets and HTTP before any client calls.
  CallScreenTest() { server.listenOn(sockets, http, kCallServerAddress); }

  // alice (inviting) and bob (invited) up to both answers set, the far
  // ends' streams arrived (unless `farEndsLate`), nobody accepted yet.
  void aliceCallsBob(bool audioOnly = false, bool farEndsLate = false) {
    // alice registers and is presented before bob calls, so the server can ring her once bob's
    // "call" arrives.
    alice.sdk().initWithURL(kCallServerAddress);
    alice.sdk().callFrom("bob", "alice", {audioOnly, 15, "base"}, &alice.app, &alice.app);
    loop.runUntilIdle();
    bob.sdk().initWithURL(kCallServerAddress);
    bob.sdk().callBy("bob", "alice", {audioOnly, 15, "high"}, &bob.app, &bob.app);
    loop.runUntilIdle();
    ASSERT_NE(alice.pc(), nullptr);
    ASSERT_NE(bob.pc(), nullptr);
    for (ScreenClient* c : {&alice, &bob}) {
      // The far end's stream is added before the ICE state change unless farEndsLate is set; state
      // 2 is applied to both connections.
      if (!farEndsLate) farEndArrives(*c, audioOnly);
      c->pc()->changeIceState(2);
    }
    loop.runUntilIdle();
  }
  void farEndArrives(ScreenClient& c, bool audioOnly = false) {
    // An audio-only far end brings no video track.
    c.pc()->addRemoteStream({"server", {"audio0"}, audioOnly ? std::vector<std::string>{} : std::vector<std::string>{"video0"}});
  }
  // Both helpers answer false when there is no peer connection.
  bool sending(ScreenClient& c, TrackKind kind) { return c.pc() && c.pc()->sending(kind); }
  bool playing(ScreenClient& c, TrackKind kind) { return c.pc() && c.pc()->enabled(StreamSide::Remote, kind); }
  std::size_t count(const std::string& line) const {
    return static_cast<std::size_t>(std::count(server.log().begin(), server.log().end(), line));
  }

  platform::sim::SimRunLoop loop;
  platform::sim::SimHttpClient http{loop};
  platform::sim::SimWebSocketFactory sockets{loop};
  // Constructed before both clients, so it is listening before they connect.
  peer::FakeCallServer server;
  ScreenClient alice{loop, http, sockets};
  ScreenClient bob{loop, http, sockets};
};

}  // namespace

TEST_F(CallScreenTest, NothingIsSentOrPlayedBeforeAcceptanceAndEverythingAfter) {
  aliceCallsBob();
  EXPECT_EQ(alice.screen->viewKind(), CallScreen::ViewKind::Calling);
  EXPECT_EQ(bob.screen->viewKind(), CallScreen::ViewKind::Callee);
  // alice is the inviting side of a video call, so her route starts on the loudspeaker before any
  // acceptance.
  EXPECT_TRUE(alice.sdk().audioRoute().speakerOn) << "the inviting side's video call starts on the loudspeaker";
  for (ScreenClient* c : {&alice, &bob})
    for (TrackKind kind : {TrackKind::Audio, TrackKind::Video}) {
      EXPECT_FALSE(sending(*c, kind));
      EXPECT_FALSE(playing(*c, kind));
    }

  // Both sides must accept before any track is sent or played.
  bob.sdk().localAccept();
  alice.sdk().remoteAccept();
  EXPECT_EQ(alice.screen->viewKind(), CallScreen::ViewKind::Video);
  EXPECT_EQ(bob.screen->viewKind(), CallScreen::ViewKind::Video);
  EXPECT_EQ(bob.app.views, (std::vector<std::string>{"callee video", "video"}));
  for (ScreenClient* c : {&alice, &bob})
    for (TrackKind kind : {TrackKind::Audio, TrackKind::Video}) {
      EXPECT_TRUE(sending(*c, kind));
      EXPECT_TRUE(playing(*c, kind));
    }
  auto pixels = std::make_shared<const std::vector<std::uint8_t>>(4, 0);
  // Frames shown on the connection go through the screen to its video view, one list for each
  // side.
  alice.pc()->showFrame(StreamSide::Remote, {1, 1, 4, pixels});
  alice.pc()->showFrame(StreamSide::Local, {1, 1, 4, pixels});
  loop.runUntilIdle();
  EXPECT_EQ(alice.view()->remoteFrames.size(), 1u) << "the far end's pictures reach the video view";
  EXPECT_EQ(alice.view()->localFrames.size(), 1u);
}

// The far end's media may arrive only after acceptance (a forwarding call
// server sends once the other leg's client does): both sides then play it.
TEST_F(CallScreenTest, AFarEndArrivingAfterAcceptanceIsPlayedAndShown) {
  // The far ends' streams arrive only after both accept, which checks that acceptance does not
  // depend on them being present.
  aliceCallsBob(false, true);
  bob.sdk().localAccept();
  alice.sdk().remoteAccept();
  for (ScreenClient* c : {&alice, &bob}) {
    farEndArrives(*c);
    loop.runUntilIdle();
    for (TrackKind kind : {TrackKind::Audio, TrackKind::Video}) {
      EXPECT_TRUE(sending(*c, kind));
      EXPECT_TRUE(playing(*c, kind)) << (c == &alice ? "alice" : "bob");
    }
    auto pixels = std::make_shared<const std::vector<std::uint8_t>>(4, 0);
    c->pc()->showFrame(StreamSide::Remote, {1, 1, 4, pixels});
    loop.runUntilIdle();
    ASSERT_NE(c->view(), nullptr);
    EXPECT_EQ(c->view()->remoteFrames.size(), 1u) << "the far end's picture reaches the video view";
  }
  // The far end's arrival after acceptance shows the video view a second time.
  EXPECT_EQ(bob.app.views, (std::vector<std::string>{"callee video", "video", "video"}))
      << "the invited side shows its video view again with the far end";
}

// The invited side may accept before the server has called the inviting
// side, whose media start only then: its video view still gets both pictures.
TEST_F(CallScreenTest, AnAcceptanceBeforeTheInvitingSidesMediaStillShowsThePictures) {
  alice.sdk().initWithURL(kCallServerAddress);
  alice.sdk().callFrom("bob", "alice", {false, 15, "base"}, &alice.app, &alice.app);
  loop.runUntilIdle();
  // alice accepts while she has no media: her screen switches to the video view, and the media
  // attach once bob's call brings a connection.
  alice.sdk().remoteAccept();
  ASSERT_EQ(alice.screen->viewKind(), CallScreen::ViewKind::Video);
  ASSERT_EQ(alice.pc(), nullptr) << "no media yet";
  bob.sdk().initWithURL(kCallServerAddress);
  bob.sdk().callBy("bob", "alice", {false, 15, "high"}, &bob.app, &bob.app);
  loop.runUntilIdle();
  ASSERT_NE(alice.pc(), nullptr);
  farEndArrives(alice);
  loop.runUntilIdle();
  for (TrackKind kind : {TrackKind::Audio, TrackKind::Video}) {
    EXPECT_TRUE(sending(alice, kind));
    EXPECT_TRUE(playing(alice, kind));
  }
  auto pixels = std::make_shared<const std::vector<std::uint8_t>>(4, 0);
  alice.pc()->showFrame(StreamSide::Remote, {1, 1, 4, pixels});
  alice.pc()->showFrame(StreamSide::Local, {1, 1, 4, pixels});
  loop.runUntilIdle();
  ASSERT_NE(alice.view(), nullptr);
  EXPECT_EQ(alice.view()->remoteFrames.size(), 1u);
  EXPECT_EQ(alice.view()->localFrames.size(), 1u);
}

TEST_F(CallScreenTest, AMuteMadeBeforeAcceptanceIsKeptByIt) {
  aliceCallsBob();
  // Mute and unmute before acceptance send nothing. The final mute state is what acceptance
  // applies, and muting stops playing audio as well as sending it.
  bob.sdk().muteAudio(true);
  bob.sdk().muteAudio(false);
  EXPECT_FALSE(sending(bob, TrackKind::Audio)) << "unmuting before acceptance sends nothing";
  bob.sdk().muteAudio(true);
  bob.sdk().localAccept();
  EXPECT_FALSE(sending(bob, TrackKind::Audio)) << "still muted";
  EXPECT_FALSE(playing(bob, TrackKind::Audio)) << "mute is both ways";
  EXPECT_TRUE(sending(bob, TrackKind::Video));
  bob.sdk().muteAudio(false);
  EXPECT_TRUE(sending(bob, TrackKind::Audio));
  EXPECT_TRUE(playing(bob, TrackKind::Audio));
}

TEST_F(CallScreenTest, TheSwitchToAudioIsOneWayAndKeepsTheMute) {
  aliceCallsBob();
  alice.sdk().remoteAccept();
  alice.sdk().muteAudio(true);
  // The switch drops the video track and keeps the mute. A second switch and a camera switch after
  // it do nothing.
  alice.sdk().swithToAudioCall();
  EXPECT_EQ(alice.screen->viewKind(), CallScreen::ViewKind::Audio);
  EXPECT_FALSE(alice.pc()->stream->videoTrackId.has_value());
  EXPECT_FALSE(sending(alice, TrackKind::Audio)) << "the switch keeps the microphone muted";
  const auto views = alice.app.views;
  alice.sdk().swithToAudioCall();
  EXPECT_EQ(alice.app.views, views) << "a second switch does nothing more";
  alice.sdk().switchCamera();
  EXPECT_EQ(alice.pc()->cameraSwitches, 0);

  // Asked before acceptance, the acceptance shows the audio view.
  bob.sdk().swithToAudioCall();
  bob.sdk().localAccept();
  EXPECT_EQ(bob.screen->viewKind(), CallScreen::ViewKind::Audio);
  EXPECT_EQ(bob.app.views.back(), "audio");
}

TEST_F(CallScreenTest, TheLoudspeakerIsSetAsAskedAndAnAudioCallLeavesItAlone) {
  // In an audio-only call the route's playAndRecord stays false; the speaker follows each
  // loudSpeaker call.
  aliceCallsBob(true);
  EXPECT_FALSE(alice.sdk().audioRoute().playAndRecord) << "an audio call does not touch it";
  alice.sdk().loudSpeaker(false);
  EXPECT_FALSE(alice.sdk().audioRoute().speakerOn) << "off never turns it on";
  alice.sdk().loudSpeaker(true);
  EXPECT_TRUE(alice.sdk().audioRoute().speakerOn);
}

TEST_F(CallScreenTest, TheViewsShowTheStatusAndThenTheElapsedTime) {
  aliceCallsBob();
  loop.runFor(std::chrono::seconds(2));
  ASSERT_NE(alice.view(), nullptr);
  ASSERT_GE(alice.view()->statuses.size(), 2u);
  // Before acceptance, each side's status starts with its waiting text; waitingText adds dots,
  // e.g. ("请接听", 6) gives two dots.
  EXPECT_EQ(alice.view()->statuses[0].rfind("连接中", 0), 0u);
  EXPECT_EQ(bob.view()->statuses.back().rfind("请接听", 0), 0u);
  EXPECT_EQ(CallScreen::waitingText("请接听", 6), "请接听..");
  bob.sdk().localAccept();
  loop.runFor(std::chrono::milliseconds(2500));
  // After acceptance the status is elapsed time: two statuses in 2500, and 125 seconds shows as
  // "02:05".
  EXPECT_EQ(bob.view()->statuses, (std::vector<std::string>{"00:00", "00:01"}));
  EXPECT_EQ(CallScreen::elapsedText(125), "02:05");
}

TEST_F(CallScreenTest, EveryEndOfTheCallDisconnectsTheSession) {
  struct Case {
    const char* how;
    std::function<void(CallScreenTest&)> end;
  };
  // Four ways to end an accepted call. Each must release both clients' connections and close each
  // app once.
  const Case cases[] = {
      {"hang-up", [](CallScreenTest& t) { t.alice.sdk().stopCall(); }},
      {"the far end hangs up", [](CallScreenTest& t) { t.bob.sdk().stopCall(); }},
      {"the server closes", [](CallScreenTest& t) { t.server.closeAll(); }},
      {"a failed session", [](CallScreenTest& t) { t.alice.screen->rtcSessionDidFail(*t.alice.screen->session(), "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    aliceCallsBob();
    alice.sdk().remoteAccept();
    bob.sdk().localAccept();
    c.end(*this);
    loop.runUntilIdle();
    EXPECT_EQ(alice.engine.newest(), nullptr) << "alice's camera and microphone are released";
    EXPECT_EQ(bob.engine.newest(), nullptr) << "bob's too";
    EXPECT_EQ(alice.app.closed.size(), 1u);
    EXPECT_EQ(bob.app.closed.size(), 1u);
    alice.app.closed.clear();
    bob.app.closed.clear();
    // The factories leave stale pointers, so they are reset before the next case.
    alice.screen = bob.screen = nullptr;
  }
}

TEST_F(CallScreenTest, ARefusedCallSendsStopOnce) {
  // The server refuses calls to alice, so bob's call ends with one "stop", one close and its
  // session released.
  server.refuseCallsTo("alice", "user busy");
  alice.sdk().initWithURL(kCallServerAddress);
  alice.sdk().callFrom("bob", "alice", {false, 15, "base"}, &alice.app, &alice.app);
  loop.runUntilIdle();
  bob.sdk().initWithURL(kCallServerAddress);
  bob.sdk().callBy("bob", "alice", {false, 15, "high"}, &bob.app, &bob.app);
  loop.runUntilIdle();
  EXPECT_EQ(count("bob > stop"), 1u);
  EXPECT_EQ(bob.app.closed, std::vector<std::string>{"should close"});
  EXPECT_EQ(bob.engine.newest(), nullptr);
}
