// Two clients' call SDKs with the program's call screen and webrtcbin media
// sessions on test sources, against the test call server answering each leg
// with webrtcbin, inside the test's own network namespace. Waits are
// bounded; they measure nothing.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include "RecordingApp.h"
#include "RealMediaNeeds.h"
#include "peer/FakeCallServer.h"
#include "peer/FakeCallServerLoopback.h"
#include "peer/media/MediaCallLegs.h"
#include "platform/gst/GstPeerConnection.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/qt/QtWebSocket.h"
#include "rtcsdk/CallScreen.h"
#include "rtcsdk/PeerConnectionSession.h"
#include "rtcsdk/RtcRoot.h"
#include "support/qt/SpinUntil.h"

using namespace rtcsdk;
using namespace rtcsdktest;
using platform::TrackKind;
using platform::gst::GstCallSources;
using platform::gst::GstPeerConnectionFactory;
using testsupport::spinEventLoopUntil;

namespace {

// One client: its SDK with the program's call screen (without widgets) and
// webrtcbin sessions.
struct MediaClient {
  MediaClient(platform::RunLoop& loop, platform::HttpClient& http, platform::WebSocketFactory& sockets,
              GstCallSources sources)
      : engine(loop, std::move(sources)), root(loop, http, sockets) {
    root.sdk().setCallScreenFactory(CallScreen::factory());
    root.sdk().setSessionFactory(PeerConnectionSession::factory(loop, engine));
  }
  RTCSdk& sdk() { return root.sdk(); }
  CallScreen* screen() { return sdk().caller() ? dynamic_cast<CallScreen*>(sdk().caller()->call()) : nullptr; }
  // The far end's packets arrive (black pictures and silence before the acceptance).
  bool iceConnected() const { return engine.newest() && engine.newest()->packetsReceived() > 0; }

  GstPeerConnectionFactory engine;
  RecordingApp app;
  RtcRoot root;  // goes first: its call holds the screen, the session and the peer connection
};

// Bounds waits for media to arrive: generous, as DTLS and the first
// pictures are slow on a loaded machine under the sanitizers.
constexpr std::chrono::seconds kMediaWait{45};


class RealMediaCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KVX_NEED_REAL_MEDIA();
    server.setMedia(&media());
    // A STUN server nobody answers: the sessions still connect on host candidates.
    server.setIceAnswer(200, R"({"iceServers":{"urls":["stun:192.0.2.1:3478"],"username":"u","credential":"p"}})");
    ASSERT_TRUE(loopback.listener().listen(QHostAddress::LocalHost, 0));
    address = "ws://127.0.0.1:" + std::to_string(loopback.listener().serverPort());
    alice = std::make_unique<MediaClient>(loop, http, sockets, GstCallSources::testSources("smpte", 440));
    bob = std::make_unique<MediaClient>(loop, http, sockets, GstCallSources::testSources("ball", 660));
  }

  // alice invites bob; true once both sessions' ICE is connected.
  bool aliceCallsBob(bool audioOnly) {
    alice->sdk().initWithURL(address);
    alice->sdk().callFrom("bob", "alice", {audioOnly, 15, "base"}, &alice->app, &alice->app);
    // Generous limits: the first call of a process loads the media plugins, slowly under the sanitizers.
    if (!spinEventLoopUntil([&] { return alice->app.presented == 1; }, std::chrono::seconds(30))) return false;
    bob->sdk().initWithURL(address);
    bob->sdk().callBy("bob", "alice", {audioOnly, 15, "high"}, &bob->app, &bob->app);
    return spinEventLoopUntil([&] { return alice->iceConnected() && bob->iceConnected(); }, std::chrono::seconds(60));
  }
  // The server's media: its own test media, or each leg's media forwarded to the other.
  virtual peer::MediaCallLegs& media() { return legs; }
  peer::MediaCallLegs::Received from(const std::string& account) {
    return media().received(account);
  }
  std::string serverLog() const {
    std::string text;
    for (const auto& line : server.log()) text += line + "\n";
    return text;
  }

  platform::qt::QtRunLoop loop;
  platform::qt::QtHttpClient http;
  platform::qt::QtWebSocketFactory sockets;
  peer::FakeCallServer server;
  peer::MediaCallLegs legs{loop, peer::MediaCallLegs::Mode::OwnTestMedia};
  peer::MediaCallLegs forwardingLegs{loop, peer::MediaCallLegs::Mode::Forward};
  peer::FakeCallServerLoopback loopback{server};
  std::string address;
  std::unique_ptr<MediaClient> alice;
  std::unique_ptr<MediaClient> bob;
};

class ForwardingMediaCallTest : public RealMediaCallTest {
 protected:
  peer::MediaCallLegs& media() override { return forwardingLegs; }
};

// The mean colour of a picture, 0xRRGGBB.
unsigned meanColour(const platform::VideoFrame& frame) {
  unsigned long long r = 0, g = 0, b = 0, n = 0;
  for (int y = 0; y < frame.height; y += 4)
    for (int x = 0; x < frame.width; x += 4) {
      const std::uint32_t p = frame.rgbaAt(x, y);
      r += p >> 24;
      g += (p >> 16) & 0xFF;
      b += (p >> 8) & 0xFF;
      ++n;
    }
  if (n == 0) return 0;
  return static_cast<unsigned>(((r / n) << 16) | ((g / n) << 8) | (b / n));
}

// Whether a picture shows anything but black: the black frames sent before
// acceptance (still in flight through the forwarding when it comes) show
// nothing of either pattern.
bool showsSomething(const platform::VideoFrame& frame) {
  for (int y = 0; y < frame.height; y += 4)
    for (int x = 0; x < frame.width; x += 4) {
      const std::uint32_t p = frame.rgbaAt(x, y);
      if ((p >> 24) > 60 || ((p >> 16) & 0xFF) > 60 || ((p >> 8) & 0xFF) > 60) return true;
    }
  return false;
}

int colourDistance(unsigned a, unsigned b) {
  int d = 0;
  for (int shift : {16, 8, 0}) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return d;
}

}  // namespace

// Two clients call each other through the server's forwarding: each one's
// far-end picture is the other's pattern. Acceptance comes at once, so the
// far end's media (which the server forwards only once the other leg's
// client sends) arrives after it and must still be shown.
TEST_F(ForwardingMediaCallTest, EachSideSeesAndHearsTheOther) {
  ASSERT_TRUE(aliceCallsBob(false)) << serverLog();
  unsigned aliceSees = 0, bobSees = 0;
  long alicePictures = 0, bobPictures = 0;
  ASSERT_NE(alice->screen()->session(), nullptr);
  ASSERT_NE(bob->screen()->session(), nullptr);
  // The mean colour of the newest far picture the video view shows that shows something.
  alice->app.remotePictures = [&](const platform::VideoFrame& frame) {
    if (showsSomething(frame)) aliceSees = meanColour(frame);
    ++alicePictures;
  };
  bob->app.remotePictures = [&](const platform::VideoFrame& frame) {
    if (showsSomething(frame)) bobSees = meanColour(frame);
    ++bobPictures;
  };
  bob->sdk().localAccept();
  alice->sdk().remoteAccept();
  ASSERT_TRUE(spinEventLoopUntil(
      [&] {
        return from("alice").nonBlackFrames > 5 && from("bob").nonBlackFrames > 5 && alicePictures > 10 &&
               bobPictures > 10 && aliceSees != 0 && bobSees != 0;
      },
      kMediaWait))
      << "alice saw " << alicePictures << " pictures of " << alice->engine.newest()->packetsReceived(TrackKind::Video)
      << " video packets, bob " << bobPictures << " of " << bob->engine.newest()->packetsReceived(TrackKind::Video)
      << "; the server decoded " << from("alice").nonBlackFrames << " of alice's pictures, "
      << from("bob").nonBlackFrames << " of bob's";
  // Ten more pictures each way, so that the last ones seen are of the patterns.
  const long aliceSaw = alicePictures, bobSaw = bobPictures;
  ASSERT_TRUE(
      spinEventLoopUntil([&] { return alicePictures > aliceSaw + 10 && bobPictures > bobSaw + 10; }, kMediaWait));
  const unsigned aliceSends = from("alice").lastMeanColour, bobSends = from("bob").lastMeanColour;
  EXPECT_LT(colourDistance(aliceSees, bobSends), colourDistance(aliceSees, aliceSends)) << "alice sees bob's pattern";
  EXPECT_LT(colourDistance(bobSees, aliceSends), colourDistance(bobSees, bobSends)) << "bob sees alice's pattern";
  EXPECT_GT(alice->engine.newest()->packetsReceived(TrackKind::Audio), 0);
  EXPECT_GT(bob->engine.newest()->packetsReceived(TrackKind::Audio), 0);
  EXPECT_TRUE(alice->sdk().stopCall());
  ASSERT_TRUE(spinEventLoopUntil([&] { return bob->app.closed.size() == 1; })) << serverLog();
  EXPECT_EQ(alice->engine.elementsPlaying(), 0);
  EXPECT_EQ(bob->engine.elementsPlaying(), 0);
}

TEST_F(RealMediaCallTest, AVideoCallCarriesMediaOnlyAfterAcceptanceMutesSwitchesToAudioAndStops) {
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(aliceCallsBob(false)) << serverLog();
  const auto connectedAfter =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  std::cout << "[timing] from \"call\" to ICE connected on the veth pair: " << connectedAfter.count() << " ms\n";
  RecordProperty("call_to_ice_connected_ms", static_cast<int>(connectedAfter.count()));
  // The invitee's offer as the server got it: video first, then audio.
  std::string offer;
  for (const auto& [account, message] : server.received())
    if (account == "bob" && message.find("\"call\"") != std::string::npos) offer = message;
  const auto video = offer.find("m=video"), audio = offer.find("m=audio");
  EXPECT_LT(video, audio) << offer;
  EXPECT_NE(audio, std::string::npos) << offer;

  // Before acceptance: silence and black pictures reach the server, nothing
  // else, and neither camera nor microphone is open.
  ASSERT_TRUE(spinEventLoopUntil(
      [&] {
        return from("alice").videoFrames > 15 && from("bob").videoFrames > 15 && from("alice").audioBuffers > 50 &&
               from("bob").audioBuffers > 50;
      },
      kMediaWait))
      << "alice: " << from("alice").videoFrames << " pictures, bob: " << from("bob").videoFrames;
  for (MediaClient* client : {alice.get(), bob.get()}) {
    EXPECT_FALSE(client->engine.newest()->isPlaying("videocapture"));
    EXPECT_FALSE(client->engine.newest()->isPlaying("audiocapture"));
  }
  for (const char* account : {"alice", "bob"}) {
    SCOPED_TRACE(account);
    EXPECT_EQ(from(account).loudAudioBuffers, 0) << "no sound before acceptance";
    EXPECT_EQ(from(account).nonBlackFrames, 0) << "no picture before acceptance";
  }

  // Accepted: both send sound and pictures; the far end's pictures reach the renderer.
  int remoteWidth = 0, remoteHeight = 0;
  ASSERT_NE(alice->screen()->session(), nullptr);
  alice->app.remotePictures = [&](const platform::VideoFrame& frame) {
    remoteWidth = frame.width;
    remoteHeight = frame.height;
  };
  bob->sdk().localAccept();
  alice->sdk().remoteAccept();
  ASSERT_TRUE(spinEventLoopUntil(
      [&] {
        return from("alice").loudAudioBuffers > 10 && from("bob").loudAudioBuffers > 10 &&
               from("alice").nonBlackFrames > 5 && from("bob").nonBlackFrames > 5 && remoteWidth > 0;
      },
      kMediaWait));
  EXPECT_NE(from("alice").lastMeanColour, from("bob").lastMeanColour) << "each client's own pattern";
  EXPECT_EQ(remoteWidth, 320);
  EXPECT_EQ(remoteHeight, 240);

  // Mute: alice's sound stops, bob's goes on. Time is told by bob's sound
  // as the server hears it: what alice sent before the mute has arrived once
  // 50 more of bob's loud buffers have, and none of hers comes while 75 more
  // of his do.
  EXPECT_TRUE(alice->sdk().muteAudio(true));
  const auto bobLouder = [&](long than) {
    return spinEventLoopUntil([&] { return from("bob").loudAudioBuffers > than; }, kMediaWait);
  };
  ASSERT_TRUE(bobLouder(from("bob").loudAudioBuffers + 50));
  const long aliceLoud = from("alice").loudAudioBuffers;
  ASSERT_TRUE(bobLouder(from("bob").loudAudioBuffers + 75));
  EXPECT_EQ(from("alice").loudAudioBuffers, aliceLoud) << "a muted microphone sends silence";
  EXPECT_TRUE(alice->sdk().muteAudio(false));
  EXPECT_TRUE(spinEventLoopUntil([&] { return from("alice").loudAudioBuffers > aliceLoud + 10; }));

  // Audio only: alice's camera and video encoder leave, her video packets
  // stop; sound goes on both ways.
  EXPECT_TRUE(alice->engine.newest()->isPlaying("videocapture"));
  EXPECT_TRUE(alice->sdk().swithToAudioCall());
  EXPECT_FALSE(alice->engine.newest()->isPlaying("videocapture"));
  EXPECT_FALSE(alice->engine.newest()->isPlaying("videoencoder"));
  // Video packets sent before the switch have arrived once 50 more of her
  // sound packets have; then none comes while sound goes on both ways.
  const long before = from("alice").audioPackets;
  ASSERT_TRUE(spinEventLoopUntil([&] { return from("alice").audioPackets > before + 50; }, kMediaWait));
  const long aliceVideo = from("alice").videoPackets, aliceAudio = from("alice").audioPackets;
  const long aliceLoudNow = from("alice").loudAudioBuffers;
  const long aliceHears = alice->engine.newest()->packetsReceived(TrackKind::Audio);
  const long bobHears = bob->engine.newest()->packetsReceived(TrackKind::Audio);
  EXPECT_TRUE(spinEventLoopUntil(
      [&] {
        return from("alice").audioPackets > aliceAudio + 75 && from("alice").loudAudioBuffers > aliceLoudNow + 10 &&
               alice->engine.newest()->packetsReceived(TrackKind::Audio) > aliceHears + 20 &&
               bob->engine.newest()->packetsReceived(TrackKind::Audio) > bobHears + 20;
      },
      kMediaWait))
      << "sound both ways after the switch";
  EXPECT_EQ(from("alice").videoPackets, aliceVideo) << "no video packets after the switch";
  EXPECT_FALSE(alice->engine.newest()->isPlaying("videocapture")) << "until the end";
  EXPECT_FALSE(alice->engine.newest()->isPlaying("videoencoder"));

  // Hang up: both calls end, no capture element keeps playing.
  EXPECT_TRUE(alice->sdk().stopCall());
  ASSERT_TRUE(spinEventLoopUntil([&] { return bob->app.closed.size() == 1; })) << serverLog();
  EXPECT_EQ(alice->app.closed, std::vector<std::string>{"should close"});
  EXPECT_EQ(alice->engine.elementsPlaying(), 0);
  EXPECT_EQ(bob->engine.elementsPlaying(), 0);
}

TEST_F(RealMediaCallTest, AnAudioCallOffersNoVideoAndCarriesSoundBothWaysOnceAccepted) {
  ASSERT_TRUE(aliceCallsBob(true)) << serverLog();
  bob->sdk().localAccept();
  alice->sdk().remoteAccept();
  ASSERT_TRUE(spinEventLoopUntil(
      [&] { return from("alice").loudAudioBuffers > 10 && from("bob").loudAudioBuffers > 10; }, kMediaWait));
  EXPECT_EQ(from("alice").videoPackets, 0);
  EXPECT_EQ(from("bob").videoPackets, 0);
  EXPECT_GT(alice->engine.newest()->packetsReceived(TrackKind::Audio), 0);
  EXPECT_EQ(alice->engine.newest()->packetsReceived(TrackKind::Video), 0);
  EXPECT_TRUE(bob->sdk().stopCall());
  ASSERT_TRUE(spinEventLoopUntil([&] { return alice->app.closed.size() == 1; }));
  EXPECT_EQ(alice->engine.elementsPlaying(), 0);
  EXPECT_EQ(bob->engine.elementsPlaying(), 0);
}
