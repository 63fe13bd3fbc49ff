// The media session's logic on the scripted media engine and the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimPeerConnection.h"
#include "platform/sim/SimRunLoop.h"
#include "rtcsdk/PeerConnectionSession.h"

using namespace rtcsdk;
using platform::StreamSide;
using platform::TrackKind;
using platform::sim::SimPeerConnection;
using platform::sim::SimPeerConnectionFactory;
using platform::sim::SimRunLoop;

namespace {

// The call screen's two roles toward the session, written down in one log.
class Screen : public RTCSignallingChannel, public RTCSessionDelegate {
 public:
  // Each callback that matters for ordering appends to log, so one list shows the relative order
  // across signalling and delegate reports.
  void sendOffer(const RTCSessionDescription& offer) override {
    offers.push_back(offer);
    log.push_back("offer");
  }
  void sendCandidate(const RTCICECandidate& candidate) override {
    candidates.push_back(candidate);
    log.push_back("candidate " + candidate.sdp);
  }
  void rtcSessionDidChangeConnectionState(RTCSession&, IceConnectionState state) override {
    log.push_back("ice " + std::to_string(static_cast<int>(state)));
  }
  void rtcSessionDidAddLocalStream(RTCSession&, const RTCMediaStream& stream) override {
    localStreams.push_back(stream);
    log.push_back("local stream");
  }
  void rtcSessionDidAddRemoteStream(RTCSession&, const RTCMediaStream& stream) override {
    remoteStreams.push_back(stream);
    log.push_back("remote stream");
  }
  // Ticks, failures and media loss are kept out of log, so timer reports never disturb the order
  // checks.
  void rtcSessionDidUpdateTimer(RTCSession&, int seconds) override { ticks.push_back(seconds); }
  void rtcSessionDidFail(RTCSession&, const std::string& what) override { failures.push_back(what); }
  void rtcSessionDidLoseMedia(RTCSession&) override { ++mediaLost; }
  // Turns the device report into "camera" or "microphone" and "lost" or "missing", the strings
  // AMissingOrLostDeviceIsReported compares.
  void rtcSessionDeviceUnavailable(RTCSession&, bool video, bool lost) override {
    log.push_back(std::string(video ? "camera " : "microphone ") + (lost ? "lost" : "missing"));
  }

  std::vector<RTCSessionDescription> offers;
  std::vector<RTCICECandidate> candidates;
  std::vector<RTCMediaStream> localStreams, remoteStreams;
  std::vector<int> ticks;
  std::vector<std::string> failures;
  std::vector<std::string> log;
  int mediaLost = 0;
};

class PeerConnectionSessionTest : public ::testing::Test {
 protected:
  // The default parameter is a video call at 15 frames per second with "high" quality.
  std::unique_ptr<PeerConnectionSession> makeSession(SessionParameter parameter = {false, 15, "high"}) {
    return std::make_unique<PeerConnectionSession>(loop, engine, screen, screen, parameter);
  }
  // A session that has offered and whose offer has been handled.
  std::unique_ptr<PeerConnectionSession> presented(SessionParameter parameter = {false, 15, "high"}) {
    // A session with a server list, presented, with the loop run so the offer has been created,
    // reported and set.
    auto session = makeSession(parameter);
    session->setICEServers({{"stun:stun.test:3478", "u", "p"}});
    session->present();
    loop.runUntilIdle();
    return session;
  }
  // engine.newest() returns nullptr once the session releases its peer connection, so this is only
  // valid while one exists.
  SimPeerConnection& connection() { return *engine.newest(); }
  std::vector<std::string> candidateLines() const {
    std::vector<std::string> lines;
    for (const auto& c : engine.newest()->candidates) lines.push_back(c.sdp);
    return lines;
  }

  SimRunLoop loop;
  SimPeerConnectionFactory engine{loop};
  Screen screen;
};

TEST_F(PeerConnectionSessionTest, PresentCapturesOffersAndSetsTheOfferUnchangedAsTheLocalDescription) {
  auto session = makeSession();
  EXPECT_EQ(engine.made(), 0) << "no peer connection before present";
  // The two setICEServers calls add up: both servers reach the connection built by present.
  session->setICEServers({{"stun:stun.test:3478", "u", "p"}});
  session->setICEServers({{"turn:turn.test:3478?transport=udp", "u", "p"}});
  session->present();
  ASSERT_EQ(engine.made(), 1);
  SimPeerConnection& pc = connection();
  ASSERT_EQ(pc.iceServers.size(), 2u) << "every server handed over before present";
  EXPECT_EQ(pc.iceServers[1].uri, "turn:turn.test:3478?transport=udp");
  EXPECT_EQ(pc.constraints.optional, (platform::ConstraintPairs{{"DtlsSrtpKeyAgreement", "true"}}));
  EXPECT_TRUE(pc.constraints.mandatory.empty());
  ASSERT_TRUE(pc.stream.has_value());
  EXPECT_EQ(pc.stream->label, "ARDAMS");
  EXPECT_EQ(pc.stream->videoTrackId, "ARDAMSv0");
  EXPECT_EQ(pc.stream->audioTrackId, "ARDAMSa0");
  // present builds the connection synchronously, adding the stream before creating the offer.
  EXPECT_EQ(pc.calls, (std::vector<std::string>{"add stream", "create offer"}));
  EXPECT_TRUE(screen.log.empty()) << "reports come on a later turn of the main loop";

  loop.runUntilIdle();
  // Once the loop runs, the local stream is reported before the offer, and the offer is the
  // engine's SDP unchanged.
  EXPECT_EQ(screen.log, (std::vector<std::string>{"local stream", "offer"}));
  ASSERT_EQ(screen.offers.size(), 1u);
  EXPECT_EQ(screen.offers[0], (RTCSessionDescription{"offer", engine.offerSdp}));
  ASSERT_TRUE(pc.localDescription.has_value());
  EXPECT_EQ(pc.localDescription->sdp, engine.offerSdp) << "set unchanged";
  EXPECT_EQ(screen.localStreams[0].label, "ARDAMS");
  EXPECT_EQ(screen.localStreams[0].videoTracks, std::vector<std::string>{"ARDAMSv0"});
  EXPECT_TRUE(screen.failures.empty());
}

TEST_F(PeerConnectionSessionTest, TheCallsSettingsShapeTheStreamTheOfferAndTheCamera) {
  // The settings as plain values, made into a SessionParameter per case:
  // GCC 12 at -O2 takes a string in an array of cases for uninitialised
  // (-Wmaybe-uninitialized).
  struct Case {
    bool audioOnly;
    int frameRate;
    const char* quality;
    bool video;
    const char* receiveVideo;
    platform::ConstraintPairs camera;
  };
  // A frame rate above zero becomes a maxFrameRate camera constraint, while zero or a negative
  // rate gives none. Audio-only drops the video track and offers not to receive video. Every offer
  // asks for audio.
  const Case cases[] = {
      {false, 15, "base", true, "true", {{"maxFrameRate", "15"}}},
      {false, 0, "base", true, "true", {}},
      {false, -3, "base", true, "true", {}},
      {true, 15, "high", false, "false", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frameRate) + (c.audioOnly ? " audio only" : " video"));
    auto session = presented(SessionParameter{c.audioOnly, c.frameRate, c.quality});
    SimPeerConnection& pc = connection();
    EXPECT_EQ(pc.stream->audioTrackId, "ARDAMSa0");
    EXPECT_EQ(pc.stream->videoTrackId.has_value(), c.video);
    EXPECT_EQ(pc.stream->videoConstraints.mandatory, c.camera);
    ASSERT_EQ(pc.offers.size(), 1u);
    EXPECT_EQ(pc.offers[0].mandatory,
              (platform::ConstraintPairs{{"OfferToReceiveAudio", "true"}, {"OfferToReceiveVideo", c.receiveVideo}}));
    EXPECT_TRUE(pc.offers[0].optional.empty());
  }
}

TEST_F(PeerConnectionSessionTest, CandidatesBeforeTheAnswerAreAppliedNewestFirstOnceItIsSetLaterOnesAtOnce) {
  auto session = presented();
  // Candidates received before any answer are only queued.
  for (const char* c : {"c1", "c2", "c3"}) session->channelDidReceiveCandidate({"audio0", 1, c});
  EXPECT_TRUE(connection().candidates.empty());
  EXPECT_EQ(session->queuedCandidates(), 3u);

  // holdRemoteDescription keeps the remote description pending until completeRemoteDescription, to
  // show that receiving the answer is not enough for candidates to be applied.
  engine.holdRemoteDescription = true;
  session->channelDidReceiveAnswer({"answer", "v=0 answer"});
  session->channelDidReceiveCandidate({"audio0", 1, "c4"});
  loop.runUntilIdle();
  EXPECT_TRUE(connection().candidates.empty()) << "the answer counts only once it is set";
  EXPECT_FALSE(session->gotRemoteSdp());

  connection().completeRemoteDescription(0);
  loop.runUntilIdle();
  EXPECT_TRUE(session->gotRemoteSdp());
  EXPECT_EQ(connection().remoteDescription->sdp, "v=0 answer") << "applied unchanged";
  // The queue is applied in reverse order of arrival, including c4, which came after the answer
  // but before it was set: c4, c3, c2, c1.
  EXPECT_EQ(candidateLines(), (std::vector<std::string>{"c4", "c3", "c2", "c1"}));
  EXPECT_EQ(connection().candidates[1].sdpMid, "audio0");
  EXPECT_EQ(connection().candidates[1].sdpMLineIndex, 1);

  session->channelDidReceiveCandidate({"video0", 0, "c5"});
  EXPECT_EQ(candidateLines().back(), "c5") << "at once once the answer is set";
  EXPECT_EQ(session->queuedCandidates(), 0u);
}

// Each of the three failure points gives exactly one failure report. A failed offer sends no offer
// and sets no local description. A failed local description comes after the offer has left. A
// failed remote description discards the queued candidates without applying them.
TEST_F(PeerConnectionSessionTest, AFailedOfferLocalOrRemoteDescriptionIsReportedAndDropsTheQueue) {
  {
    engine.offerError = 3;
    auto session = presented();
    EXPECT_TRUE(screen.offers.empty()) << "no offer is sent";
    EXPECT_FALSE(connection().localDescription.has_value());
    EXPECT_EQ(screen.failures.size(), 1u);
    engine.offerError = 0;
  }
  screen.failures.clear();
  {
    engine.localDescriptionError = 5;
    auto session = presented();
    EXPECT_EQ(screen.offers.size(), 1u) << "the offer leaves before the local description is set";
    EXPECT_EQ(screen.failures.size(), 1u);
    engine.localDescriptionError = 0;
  }
  screen.failures.clear();
  {
    auto session = presented();
    session->channelDidReceiveCandidate({"audio0", 1, "c1"});
    engine.remoteDescriptionError = 7;
    session->channelDidReceiveAnswer({"answer", "broken"});
    loop.runUntilIdle();
    EXPECT_EQ(screen.failures.size(), 1u);
    EXPECT_FALSE(session->gotRemoteSdp());
    EXPECT_EQ(session->queuedCandidates(), 0u);
    EXPECT_TRUE(connection().candidates.empty()) << "queued candidates are dropped";
  }
}

TEST_F(PeerConnectionSessionTest, OwnCandidatesStateChangesAndTheRemoteStreamAreReportedInOrder) {
  auto session = presented();
  screen.log.clear();
  // Engine events reach the screen in the order they happened once the loop runs, and each
  // gathered candidate keeps its sdpMid and line index.
  connection().gatherCandidate({"video0", 0, "candidate:1 1 udp 1 192.0.2.1 5000 typ host"});
  connection().changeIceState(1);
  connection().addRemoteStream({"server", {"a"}, {"v"}});
  connection().changeIceState(2);
  connection().gatherCandidate({"audio1", 1, "candidate:2 1 udp 1 192.0.2.1 5002 typ host"});
  loop.runUntilIdle();
  EXPECT_EQ(screen.log, (std::vector<std::string>{"candidate candidate:1 1 udp 1 192.0.2.1 5000 typ host", "ice 1",
                                                  "remote stream", "ice 2",
                                                  "candidate candidate:2 1 udp 1 192.0.2.1 5002 typ host"}));
  EXPECT_EQ(screen.candidates[1].sdpMid, "audio1");
  EXPECT_EQ(screen.candidates[1].sdpMLineIndex, 1);
  ASSERT_TRUE(session->remoteStream().has_value());
  EXPECT_EQ(session->remoteStream()->videoTracks, std::vector<std::string>{"v"});
}

// The timer starts with the session, before present: three and a half seconds give ticks 0, 1, 2.
// Both resetTime and the arrival of the remote stream restart the count at 0.
TEST_F(PeerConnectionSessionTest, TheTickCountsEverySecondAndRestartsAfterResetAndTheRemoteStream) {
  auto session = makeSession();
  loop.runFor(std::chrono::milliseconds(3500));
  EXPECT_EQ(screen.ticks, (std::vector<int>{0, 1, 2}));
  session->resetTime();
  loop.runFor(std::chrono::seconds(2));
  EXPECT_EQ(screen.ticks, (std::vector<int>{0, 1, 2, 0, 1}));
  session->present();
  loop.runUntilIdle();
  connection().addRemoteStream({"server", {"a"}, {}});
  loop.runUntilIdle();
  loop.runFor(std::chrono::seconds(2));
  EXPECT_EQ(screen.ticks, (std::vector<int>{0, 1, 2, 0, 1, 0, 1}));
}

// disconnect releases the peer connection, stops the tick, and drops the candidate gathered but
// not yet reported. A second disconnect and a later present do nothing.
TEST_F(PeerConnectionSessionTest, DisconnectTwiceIsHarmlessStopsTheTicksAndReleasesCapture) {
  auto session = presented();
  loop.runFor(std::chrono::seconds(1));
  ASSERT_EQ(screen.ticks.size(), 1u);
  SimPeerConnection* pc = engine.newest();
  pc->gatherCandidate({"video0", 0, "late"});
  session->disconnect();
  EXPECT_EQ(engine.newest(), nullptr) << "the peer connection is released";
  session->disconnect();
  loop.runFor(std::chrono::seconds(5));
  EXPECT_EQ(screen.ticks.size(), 1u) << "no tick after disconnect";
  EXPECT_TRUE(screen.candidates.empty()) << "nothing reported after disconnect";
  session->present();
  EXPECT_EQ(engine.made(), 1) << "a disconnected session captures nothing again";
}

TEST_F(PeerConnectionSessionTest, TracksStartDisabledSoNothingIsSentOrPlayedUntilEnabled) {
  auto session = presented();
  connection().addRemoteStream({"server", {"a"}, {"v"}});
  loop.runUntilIdle();
  // Every track on both sides starts disabled, so accepting a call means enabling audio and video
  // explicitly.
  for (StreamSide side : {StreamSide::Local, StreamSide::Remote})
    for (TrackKind kind : {TrackKind::Audio, TrackKind::Video}) EXPECT_FALSE(connection().enabled(side, kind));
  EXPECT_FALSE(connection().sending(TrackKind::Audio));
  EXPECT_FALSE(connection().sending(TrackKind::Video));
  session->setVideoEnabled(true);
  session->setAudioEnabled(true);
  EXPECT_TRUE(connection().sending(TrackKind::Audio));
  EXPECT_TRUE(connection().sending(TrackKind::Video));
}

TEST_F(PeerConnectionSessionTest, MuteDisablesTheLocalAndTheRemoteAudioTogether) {
  auto session = presented();
  session->setAudioEnabled(true);
  EXPECT_TRUE(connection().enabled(StreamSide::Local, TrackKind::Audio));
  EXPECT_TRUE(connection().enabled(StreamSide::Remote, TrackKind::Audio))
      << "before the far stream is reported: each far track takes the state as it arrives";

  connection().addRemoteStream({"server", {"a"}, {"v"}});
  loop.runUntilIdle();
  session->setAudioEnabled(true);
  session->setVideoEnabled(true);
  // After the far stream arrives, turning audio off disables local and remote audio together while
  // video stays on; turning it back on restores both.
  session->setAudioEnabled(false);
  EXPECT_FALSE(connection().enabled(StreamSide::Local, TrackKind::Audio));
  EXPECT_FALSE(connection().enabled(StreamSide::Remote, TrackKind::Audio));
  EXPECT_TRUE(connection().enabled(StreamSide::Local, TrackKind::Video)) << "video untouched";
  session->setAudioEnabled(true);
  EXPECT_TRUE(connection().enabled(StreamSide::Local, TrackKind::Audio));
  EXPECT_TRUE(connection().enabled(StreamSide::Remote, TrackKind::Audio));
}

// Before present, switchToAudio only changes the parameter, so the later present builds an
// audio-only stream and offer.
TEST_F(PeerConnectionSessionTest, SwitchToAudioBeforeCaptureOnlyChangesTheSettings) {
  auto session = makeSession({false, 15, "high"});
  session->switchToAudio();
  EXPECT_TRUE(session->audioOnly());
  EXPECT_TRUE(session->parameter().audioOnly);
  EXPECT_EQ(engine.made(), 0);
  session->present();
  loop.runUntilIdle();
  EXPECT_FALSE(connection().stream->videoTrackId.has_value());
  EXPECT_EQ(connection().offers[0].mandatoryValue("OfferToReceiveVideo"), "false");
  EXPECT_TRUE(screen.localStreams[0].videoTracks.empty());
}

TEST_F(PeerConnectionSessionTest, SwitchToAudioDuringACallStopsVideoAndKeepsTheMicrophoneAsItWas) {
  struct Case {
    bool muted;
  };
  // Each case is run both speaking and muted, to show the switch keeps whatever microphone state
  // was set before it.
  for (Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.muted ? "muted" : "speaking");
    auto session = presented();
    connection().addRemoteStream({"server", {"a"}, {"v"}});
    loop.runUntilIdle();
    session->setVideoEnabled(true);
    session->setAudioEnabled(true);  // accepted
    if (c.muted) session->setAudioEnabled(false);
    connection().calls.clear();

    session->switchToAudio();
    // The switch removes the video track without a new offer, and the remote audio follows the
    // local mute. A repeated switch and switchCamera change nothing.
    EXPECT_EQ(connection().calls, (std::vector<std::string>{"remove video"})) << "the camera goes, no new offer";
    EXPECT_FALSE(connection().stream->videoTrackId.has_value());
    EXPECT_EQ(connection().stream->audioTrackId, "ARDAMSa0");
    EXPECT_FALSE(connection().sending(TrackKind::Video));
    EXPECT_EQ(connection().sending(TrackKind::Audio), !c.muted);
    EXPECT_EQ(connection().enabled(StreamSide::Remote, TrackKind::Audio), !c.muted) << "mute is both ways";
    session->switchToAudio();
    EXPECT_EQ(connection().sending(TrackKind::Audio), !c.muted) << "a second switch changes nothing";
    session->switchCamera();
    EXPECT_EQ(connection().cameraSwitches, 0) << "no camera in an audio-only call";
  }
}

TEST_F(PeerConnectionSessionTest, NoFarPacketsForTenSecondsAfterTheAnswerIsReportedOnce) {
  auto session = presented();
  // Thirty seconds before any answer give no report: watching starts with the answer. Media is
  // marked at 5 s after the answer, there is still no report at 14 s, and one report comes by 16.5
  // s, never repeated.
  loop.runFor(platform::seconds(30));
  EXPECT_EQ(screen.mediaLost, 0) << "before the answer nothing is watched";
  session->channelDidReceiveAnswer({"answer", "v=0\r\n"});
  loop.runFor(platform::seconds(5));
  connection().packets = 40;  // media came
  loop.runFor(platform::seconds(9));
  EXPECT_EQ(screen.mediaLost, 0);
  loop.runFor(platform::seconds(2.5));
  EXPECT_EQ(screen.mediaLost, 1) << "ten quiet seconds after the last packet";
  loop.runFor(platform::seconds(20));
  EXPECT_EQ(screen.mediaLost, 1) << "told once";
}

TEST_F(PeerConnectionSessionTest, AMissingOrLostDeviceIsReported) {
  auto session = presented();
  connection().deviceUnavailable(TrackKind::Video, false);
  connection().deviceUnavailable(TrackKind::Audio, true);
  loop.runUntilIdle();
  // Only the last two log entries are compared, because presenting already logged the stream and
  // the offer.
  EXPECT_EQ(std::vector<std::string>(screen.log.end() - 2, screen.log.end()),
            (std::vector<std::string>{"camera missing", "microphone lost"}));
}

// With audio and video both disabled, switching to audio does not turn sending on.
TEST_F(PeerConnectionSessionTest, SwitchToAudioBeforeAcceptanceSendsNothing) {
  auto session = presented();
  session->setAudioEnabled(false);
  session->setVideoEnabled(false);
  session->switchToAudio();
  EXPECT_FALSE(connection().sending(TrackKind::Audio));
  EXPECT_FALSE(connection().sending(TrackKind::Video));
}

// The local renderer is set before present and the remote one after it, and each still gets its
// frames; the widths 320 and 640 tell them apart. In a video call switchCamera reaches the engine
// once.
TEST_F(PeerConnectionSessionTest, PicturesReachTheRenderersGivenBeforeOrAfterCapture) {
  auto session = makeSession();
  std::vector<int> local, remote;
  session->setLocalVideoRenderer([&](const platform::VideoFrame& f) { local.push_back(f.width); });
  session->present();
  loop.runUntilIdle();
  session->setRemoteVideoRenderer([&](const platform::VideoFrame& f) { remote.push_back(f.width); });
  connection().addRemoteStream({"server", {"a"}, {"v"}});
  loop.runUntilIdle();
  session->setVideoEnabled(true);
  auto pixels = std::make_shared<const std::vector<std::uint8_t>>(320 * 240 * 4, 0);
  connection().showFrame(StreamSide::Local, {320, 240, 320 * 4, pixels});
  connection().showFrame(StreamSide::Remote, {640, 480, 640 * 4, pixels});
  loop.runUntilIdle();
  EXPECT_EQ(local, std::vector<int>{320});
  EXPECT_EQ(remote, std::vector<int>{640});
  session->switchCamera();
  EXPECT_EQ(connection().cameraSwitches, 1);
}

}  // namespace
