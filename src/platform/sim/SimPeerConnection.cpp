#include "platform/sim/SimPeerConnection.h"

namespace platform::sim {

SimPeerConnectionFactory::~SimPeerConnectionFactory() = default;

std::unique_ptr<PeerConnection> SimPeerConnectionFactory::peerConnection(const std::vector<PeerIceServer>& iceServers,
                                                                         const MediaConstraints& constraints,
                                                                         PeerConnectionObserver& observer) {
  ++made_;
  return std::make_unique<SimPeerConnection>(*this, iceServers, constraints, observer);
}

SimPeerConnection::SimPeerConnection(SimPeerConnectionFactory& factory, std::vector<PeerIceServer> servers,
                                     MediaConstraints c, PeerConnectionObserver& observer)
    : iceServers(std::move(servers)), constraints(std::move(c)), factory_(factory), observer_(observer) {
  for (StreamSide side : {StreamSide::Local, StreamSide::Remote})
    for (TrackKind kind : {TrackKind::Audio, TrackKind::Video}) enabled_[{side, kind}] = false;
  // A newer connection replaces this one as newest.
  factory_.newest_ = this;
}

SimPeerConnection::~SimPeerConnection() {
  // Only the newest clears the pointer; destroying an older connection leaves the newer one in
  // place.
  if (factory_.newest_ == this) factory_.newest_ = nullptr;
}

void SimPeerConnection::post(std::function<void()> report) {
  // The weak pointer expires with alive_ when the connection is destroyed, so the captured this is
  // never used afterwards; closed also silences completions of requests made before close().
  factory_.loop().post([alive = std::weak_ptr<bool>(alive_), this, report = std::move(report)] {
    if (!alive.expired() && !closed) report();
  });
}

void SimPeerConnection::addStream(const LocalStreamSpec& s) {
  calls.push_back("add stream");
  stream = s;
}

void SimPeerConnection::removeTrack(TrackKind kind) {
  calls.push_back(kind == TrackKind::Audio ? "remove audio" : "remove video");
  // The call is recorded even when there is no stream to change.
  if (!stream) return;
  (kind == TrackKind::Audio ? stream->audioTrackId : stream->videoTrackId).reset();
}

void SimPeerConnection::createOffer(const MediaConstraints& c, DescriptionDone done) {
  calls.push_back("create offer");
  offers.push_back(c);
  // Read now, so changing offerError after the call does not change this completion; on an error,
  // done gets no description.
  const int error = factory_.offerError;
  std::optional<PeerSessionDescription> offer;
  if (error == 0) offer = PeerSessionDescription{"offer", factory_.offerSdp};
  post([done = std::move(done), offer, error] { done(offer, error); });
}

void SimPeerConnection::setLocalDescription(const PeerSessionDescription& description, Done done) {
  calls.push_back("set local description");
  const int error = factory_.localDescriptionError;
  // The description is kept only when the completion will report success.
  if (error == 0) localDescription = description;
  post([done = std::move(done), error] { done(error); });
}

void SimPeerConnection::setRemoteDescription(const PeerSessionDescription& description, Done done) {
  calls.push_back("set remote description");
  // The description is recorded at once while its completion waits; completeRemoteDescription
  // later decides the result.
  if (factory_.holdRemoteDescription) {
    remoteDescription = description;
    heldRemote_ = std::move(done);
    return;
  }
  const int error = factory_.remoteDescriptionError;
  if (error == 0) remoteDescription = description;
  post([done = std::move(done), error] { done(error); });
}

void SimPeerConnection::completeRemoteDescription(int error) {
  if (!heldRemote_) return;
  // A failing completion takes back the description stored while it was held.
  if (error != 0) remoteDescription.reset();
  post([done = std::move(heldRemote_), error] { done(error); });
  // Reset explicitly because a moved-from std::function is left in an unspecified state; a second
  // call then does nothing.
  heldRemote_ = nullptr;
}

bool SimPeerConnection::addIceCandidate(const PeerIceCandidate& candidate) {
  calls.push_back("add candidate " + candidate.sdp);
  candidates.push_back(candidate);
  // Every candidate is accepted.
  return true;
}

void SimPeerConnection::setTrackEnabled(StreamSide side, TrackKind kind, bool enabled) {
  enabled_[{side, kind}] = enabled;
}

bool SimPeerConnection::sending(TrackKind kind) const {
  if (closed || !stream) return false;
  const bool carried = kind == TrackKind::Audio ? stream->audioTrackId.has_value() : stream->videoTrackId.has_value();
  // Example: a stream with an audio track but local audio disabled gives false for audio.
  return carried && enabled_.at({StreamSide::Local, kind});
}

void SimPeerConnection::switchCamera() { ++cameraSwitches; }

void SimPeerConnection::setVideoRenderer(StreamSide side, std::function<void(const VideoFrame&)> renderer) {
  renderers_[side] = std::move(renderer);
}

void SimPeerConnection::close() {
  calls.push_back("close");
  closed = true;
  stream.reset();
  // Any showFrame already posted is dropped anyway by the closed check in post().
  renderers_.clear();
}

void SimPeerConnection::gatherCandidate(PeerIceCandidate candidate) {
  post([this, candidate] { observer_.peerConnectionGotIceCandidate(candidate); });
}

void SimPeerConnection::changeIceState(int state) {
  post([this, state] { observer_.peerConnectionIceConnectionChanged(state); });
}

void SimPeerConnection::addRemoteStream(RemoteStreamInfo s) {
  post([this, s] { observer_.peerConnectionAddedStream(s); });
}

void SimPeerConnection::deviceUnavailable(TrackKind kind, bool lost) {
  post([this, kind, lost] { observer_.peerConnectionDeviceUnavailable(kind, lost); });
}

void SimPeerConnection::needRenegotiation() {
  post([this] { observer_.peerConnectionNeedsRenegotiation(); });
}

void SimPeerConnection::showFrame(StreamSide side, VideoFrame frame) {
  // The renderer and the enabled flag are looked up when the post runs, so a frame is dropped if
  // that side's video was disabled or its renderer cleared in the meantime.
  post([this, side, frame] {
    auto it = renderers_.find(side);
    if (it != renderers_.end() && it->second && enabled_[{side, TrackKind::Video}]) it->second(frame);
  });
}

}  // namespace platform::sim
