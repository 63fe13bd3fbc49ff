/*
 * Drives one peer connection as the offering side. `present` makes the connection and local stream
 * on first use and asks for an offer, which is sent once created. The answer is set once, then the
 * remote candidates queued before it are applied. A one-second tick reports elapsed seconds and,
 * after the answer, watches the far end's packet count. Engine callbacks are dropped once the
 * object is destroyed (weak `alive_`) and mostly once `disconnect` ran.
 */
#include "rtcsdk/PeerConnectionSession.h"

#include "platform/Logger.h"

namespace rtcsdk {

using platform::StreamSide;
using platform::TrackKind;

PeerConnectionSession::PeerConnectionSession(platform::RunLoop& loop, platform::PeerConnectionFactory& engine,
                                             RTCSignallingChannel& channel, RTCSessionDelegate& delegate,
                                             SessionParameter parameter)
    : loop_(loop),
      engine_(engine),
      channel_(channel),
      delegate_(delegate),
      param_(std::move(parameter)),
      audioOnly_(param_.audioOnly),
      localVideoOn_(!param_.audioOnly),
      timer_(loop) {
  // The tick runs from construction, before `present`, so the seconds count from creation until a
  // remote stream or `resetTime` zeroes them.
  timer_.start(std::chrono::seconds(1), true, [this] { tick(); });
}

// Destruction stops the tick and closes the peer connection if `disconnect` was not already
// called.
PeerConnectionSession::~PeerConnectionSession() { disconnect(); }

SessionFactory PeerConnectionSession::factory(platform::RunLoop& loop, platform::PeerConnectionFactory& engine) {
  // `loop` and `engine` are captured by reference and must outlive the factory and every session
  // it makes.
  return [&loop, &engine](RTCSignallingChannel& channel, RTCSessionDelegate& delegate,
                          const SessionParameter& parameter) -> std::unique_ptr<RTCSession> {
    return std::make_unique<PeerConnectionSession>(loop, engine, channel, delegate, parameter);
  };
}

platform::MediaConstraints PeerConnectionSession::peerConnectionConstraints() {
  return {{}, {{"DtlsSrtpKeyAgreement", "true"}}};
}

platform::MediaConstraints PeerConnectionSession::offerConstraints(bool audioOnly) {
  // Audio is always requested from the far end; video only when the call is not audio only.
  return {{{"OfferToReceiveAudio", "true"}, {"OfferToReceiveVideo", audioOnly ? "false" : "true"}}, {}};
}

platform::MediaConstraints PeerConnectionSession::cameraConstraints(int frameRate) {
  platform::MediaConstraints constraints;
  // A rate of 0 or less leaves the camera uncapped; 15 adds maxFrameRate "15".
  if (frameRate > 0) constraints.mandatory.emplace_back("maxFrameRate", std::to_string(frameRate));
  return constraints;
}

void PeerConnectionSession::setICEServers(const std::vector<RTCICEServer>& servers) {
  // Servers are appended and only read when the connection is made, so servers set after the first
  // `present` have no effect.
  for (const auto& server : servers) iceServers_.push_back({server.uri, server.username, server.password});
}

platform::LocalStreamSpec PeerConnectionSession::localStreamSpec() const {
  platform::LocalStreamSpec spec;
  spec.label = kLocalStreamLabel;
  // The spec follows the current flags: after `switchToAudio` it has no video track.
  if (localVideoOn_) {
    spec.videoTrackId = kLocalVideoTrackId;
    spec.videoConstraints = cameraConstraints(param_.frameRate);
  }
  if (localAudioOn_) spec.audioTrackId = kLocalAudioTrackId;
  return spec;
}

namespace {
RTCMediaStream streamOf(const platform::LocalStreamSpec& spec) {
  RTCMediaStream stream{spec.label, {}, {}};
  if (spec.audioTrackId) stream.audioTracks.push_back(*spec.audioTrackId);
  if (spec.videoTrackId) stream.videoTracks.push_back(*spec.videoTrackId);
  return stream;
}
}  // namespace

void PeerConnectionSession::startLocalCapture() {
  peerConnection_ = engine_.peerConnection(iceServers_, peerConnectionConstraints(), *this);
  // A failed connection is reported and `present` stops, leaving `peerConnection_` null so a later
  // `present` tries again.
  if (!peerConnection_) {
    fail("no peer connection");
    return;
  }
  // Renderers set before the connection existed are attached now.
  if (localRenderer_) peerConnection_->setVideoRenderer(StreamSide::Local, localRenderer_);
  if (remoteRenderer_) peerConnection_->setVideoRenderer(StreamSide::Remote, remoteRenderer_);
  const platform::LocalStreamSpec spec = localStreamSpec();
  localStream_ = streamOf(spec);
  std::weak_ptr<bool> alive = alive_;
  // The local stream report is posted, not made inline, and is dropped if the session is destroyed
  // or disconnected by then.
  loop_.post([this, alive, stream = *localStream_] {
    if (!alive.expired() && !disconnected_) delegate_.rtcSessionDidAddLocalStream(*this, stream);
  });
  peerConnection_->addStream(spec);
}

void PeerConnectionSession::present() {
  if (disconnected_) return;
  if (!peerConnection_) startLocalCapture();
  if (!peerConnection_) return;
  peerConnection_->createOffer(offerConstraints(audioOnly_),
                               [this, alive = std::weak_ptr<bool>(alive_)](
                                   std::optional<platform::PeerSessionDescription> offer, int error) {
                                 if (!alive.expired()) offerCreated(std::move(offer), error);
                               });
}

void PeerConnectionSession::offerCreated(std::optional<platform::PeerSessionDescription> offer, int error) {
  LOG_INFO("peer connection did create session description error " << error);
  if (disconnected_) return;
  // An error code or a missing description both count as failure.
  if (error != 0 || !offer) {
    fail("the offer could not be made");
    return;
  }
  peerConnection_->setLocalDescription(*offer, [this, alive = std::weak_ptr<bool>(alive_)](int setError) {
    if (alive.expired()) return;
    LOG_INFO("peer connection did set session description with error " << setError);
    if (setError != 0 && !disconnected_) fail("the offer could not be set as the local description");
  });
  // Sent at once, without waiting for the local description to be set.
  channel_.sendOffer({offer->type, offer->sdp});
}

void PeerConnectionSession::channelDidReceiveAnswer(const RTCSessionDescription& answer) {
  // Only one answer is applied: it is ignored while one is being set, after one took effect, or
  // before `present` made the connection.
  if (disconnected_ || !peerConnection_ || gotRemoteSdp_ || settingRemote_) return;
  settingRemote_ = true;
  peerConnection_->setRemoteDescription({answer.type, answer.sdp},
                                        [this, alive = std::weak_ptr<bool>(alive_)](int error) {
                                          if (!alive.expired()) remoteDescriptionSet(error);
                                        });
}

void PeerConnectionSession::remoteDescriptionSet(int error) {
  LOG_INFO("peer connection did set session description with error " << error);
  // Cleared before the disconnect check so no answer stays blocked. After an error `gotRemoteSdp_`
  // stays false, so a later answer can be tried.
  settingRemote_ = false;
  if (disconnected_) return;
  if (error != 0) {
    candidates_.clear();
    fail("the answer could not be set as the remote description");
    return;
  }
  gotRemoteSdp_ = true;
  // The baseline packet count is taken now, so the media watch starts from the answer.
  packetsSeen_ = peerConnection_ ? peerConnection_->packetsReceived() : 0;
  quietTicks_ = 0;
  // In list order: the newest first.
  auto queued = std::move(candidates_);
  // The moved-from vector is cleared to leave a known empty queue for later arrivals.
  candidates_.clear();
  for (const auto& candidate : queued)
    if (peerConnection_) peerConnection_->addIceCandidate({candidate.sdpMid, candidate.sdpMLineIndex, candidate.sdp});
}

void PeerConnectionSession::channelDidReceiveCandidate(const RTCICECandidate& candidate) {
  LOG_INFO("channel did receive candidate : " << candidate.sdp);
  if (disconnected_) return;
  if (gotRemoteSdp_ && peerConnection_) {
    peerConnection_->addIceCandidate({candidate.sdpMid, candidate.sdpMLineIndex, candidate.sdp});
    return;
  }
  // Inserted at the front: A then B queue as [B, A], so B is applied first.
  candidates_.insert(candidates_.begin(), candidate);
}

void PeerConnectionSession::setEnabled(TrackKind kind, bool enabled) {
  if (!peerConnection_) return;
  auto has = [kind](const std::optional<RTCMediaStream>& stream) {
    return stream && !(kind == TrackKind::Audio ? stream->audioTracks : stream->videoTracks).empty();
  };
  // The local track is toggled only if the local stream has one of this kind.
  if (has(localStream_)) {
    peerConnection_->setTrackEnabled(StreamSide::Local, kind, enabled);
    if (kind == TrackKind::Audio) localAudioEnabled_ = enabled;
  }
  // The far tracks, whether or not they have arrived: each takes the state when it does.
  peerConnection_->setTrackEnabled(StreamSide::Remote, kind, enabled);
}

void PeerConnectionSession::setAudioEnabled(bool enabled) { setEnabled(TrackKind::Audio, enabled); }
void PeerConnectionSession::setVideoEnabled(bool enabled) { setEnabled(TrackKind::Video, enabled); }

void PeerConnectionSession::switchToAudio() {
  // The flags change even without a connection, so a later capture or offer is audio only.
  audioOnly_ = true;
  param_.audioOnly = true;
  localVideoOn_ = false;
  localAudioOn_ = true;
  if (!localStream_ || !peerConnection_ || localStream_->videoTracks.empty()) return;
  // The camera and the video encoder leave for the rest of the call; the
  // microphone stays as it was (a muted user stays muted).
  peerConnection_->removeTrack(TrackKind::Video);
  // The local stream is rebuilt from the audio-only spec so it no longer lists a video track.
  localStream_ = streamOf(localStreamSpec());
}

void PeerConnectionSession::switchCamera() {
  if (peerConnection_ && localStream_ && !localStream_->videoTracks.empty()) peerConnection_->switchCamera();
}

void PeerConnectionSession::disconnect() {
  // The timer is stopped on every call; the rest runs once.
  timer_.stop();
  if (disconnected_) return;
  disconnected_ = true;
  candidates_.clear();
  if (peerConnection_) {
    peerConnection_->close();
    peerConnection_.reset();
  }
}

void PeerConnectionSession::setLocalVideoRenderer(std::function<void(const platform::VideoFrame&)> renderer) {
  localRenderer_ = std::move(renderer);
  if (peerConnection_) peerConnection_->setVideoRenderer(StreamSide::Local, localRenderer_);
}

void PeerConnectionSession::setRemoteVideoRenderer(std::function<void(const platform::VideoFrame&)> renderer) {
  remoteRenderer_ = std::move(renderer);
  if (peerConnection_) peerConnection_->setVideoRenderer(StreamSide::Remote, remoteRenderer_);
}

void PeerConnectionSession::peerConnectionGotIceCandidate(const platform::PeerIceCandidate& candidate) {
  LOG_INFO("peer connection got ice candidate.");
  if (!disconnected_) channel_.sendCandidate({candidate.sdpMid, candidate.sdpMLineIndex, candidate.sdp});
}

void PeerConnectionSession::peerConnectionIceConnectionChanged(int state) {
  LOG_INFO("peer connection ice connection changed : " << state);
  // The engine's integer state is passed through as `IceConnectionState` without checking its
  // range.
  if (!disconnected_) delegate_.rtcSessionDidChangeConnectionState(*this, static_cast<IceConnectionState>(state));
}

void PeerConnectionSession::peerConnectionAddedStream(const platform::RemoteStreamInfo& stream) {
  LOG_INFO("peer connection added stream.");
  if (disconnected_) return;
  // A new remote stream replaces the last one and restarts the seconds, so the timer counts from
  // the far media's arrival.
  remoteStream_ = RTCMediaStream{stream.label, stream.audioTrackIds, stream.videoTrackIds};
  seconds_ = 0;
  LOG_INFO("Received " << stream.videoTrackIds.size() << " video tracks and " << stream.audioTrackIds.size()
                       << " audio tracks");
  delegate_.rtcSessionDidAddRemoteStream(*this, *remoteStream_);
}

void PeerConnectionSession::peerConnectionNeedsRenegotiation() {
  LOG_INFO("peer connection on renegotiation needed.");
}

void PeerConnectionSession::peerConnectionDeviceUnavailable(platform::TrackKind kind, bool lost) {
  if (!disconnected_) delegate_.rtcSessionDeviceUnavailable(*this, kind == TrackKind::Video, lost);
}

void PeerConnectionSession::fail(const std::string& what) {
  LOG_WARN("media session failed: " << what);
  // `fail` itself does not check `disconnected_`; its callers do.
  candidates_.clear();
  delegate_.rtcSessionDidFail(*this, what);
}

void PeerConnectionSession::tick() {
  // The count is reported before it is incremented: the first tick reports 0.
  delegate_.rtcSessionDidUpdateTimer(*this, seconds_);
  ++seconds_;
  // Packets are watched only after the answer took effect, and only until the loss has been
  // reported once.
  if (!gotRemoteSdp_ || !peerConnection_ || mediaLossTold_ || disconnected_) return;
  const long packets = peerConnection_->packetsReceived();
  if (packets != packetsSeen_) {
    packetsSeen_ = packets;
    quietTicks_ = 0;
    return;
  }
  // `quietTicks_` counts consecutive ticks with an unchanged packet count; with a limit of 10 the
  // loss is reported on the tenth such tick, and `mediaLossTold_` stays set for the rest of the
  // session.
  if (++quietTicks_ < kMediaSilenceLimitSeconds) return;
  mediaLossTold_ = true;
  LOG_WARN("no media from the far end for " << kMediaSilenceLimitSeconds << " s");
  // Told on a later turn: the delegate may end the session, and this tick runs in its timer.
  loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired() && !disconnected_) delegate_.rtcSessionDidLoseMedia(*this);
  });
}

}  // namespace rtcsdk
