#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PeerConnection.h"
#include "platform/RunLoop.h"

namespace platform::sim {

class SimPeerConnection;

// A scripted media engine for the logic tests: no media, every request
// written down, every completion and report posted to the loop as the real
// engine's are. The public fields are what a test sets or reads.
class SimPeerConnectionFactory : public PeerConnectionFactory {
 public:
  explicit SimPeerConnectionFactory(RunLoop& loop) : loop_(loop) {}
  ~SimPeerConnectionFactory() override;

  std::unique_ptr<PeerConnection> peerConnection(const std::vector<PeerIceServer>& iceServers,
                                                 const MediaConstraints& constraints,
                                                 PeerConnectionObserver& observer) override;

  // Error codes the next operations complete with (0: they work).
  int offerError = 0;
  int localDescriptionError = 0;
  int remoteDescriptionError = 0;
  // Holds set-remote-description completions until `completeRemoteDescription`.
  bool holdRemoteDescription = false;
  std::string offerSdp = "v=0\r\no=- 1 2 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n";

  // The newest connection still alive, and how many were made.
  SimPeerConnection* newest() const { return newest_; }
  int made() const { return made_; }
  RunLoop& loop() { return loop_; }

 private:
  friend class SimPeerConnection;
  RunLoop& loop_;
  SimPeerConnection* newest_ = nullptr;
  int made_ = 0;
};

class SimPeerConnection : public PeerConnection {
 public:
  SimPeerConnection(SimPeerConnectionFactory& factory, std::vector<PeerIceServer> iceServers,
                    MediaConstraints constraints, PeerConnectionObserver& observer);
  ~SimPeerConnection() override;

  void addStream(const LocalStreamSpec& stream) override;
  void removeTrack(TrackKind kind) override;
  void createOffer(const MediaConstraints& constraints, DescriptionDone done) override;
  void setLocalDescription(const PeerSessionDescription& description, Done done) override;
  void setRemoteDescription(const PeerSessionDescription& description, Done done) override;
  bool addIceCandidate(const PeerIceCandidate& candidate) override;
  void setTrackEnabled(StreamSide side, TrackKind kind, bool enabled) override;
  void switchCamera() override;
  void setVideoRenderer(StreamSide side, std::function<void(const VideoFrame&)> renderer) override;
  void close() override;
  long packetsReceived() const override { return packets; }

  // Reports as the engine would make them (posted, in this order).
  void gatherCandidate(PeerIceCandidate candidate);
  void changeIceState(int state);
  void addRemoteStream(RemoteStreamInfo stream);
  void needRenegotiation();
  void showFrame(StreamSide side, VideoFrame frame);
  void deviceUnavailable(TrackKind kind, bool lost);
  // Completes a held set-remote-description with `error`.
  void completeRemoteDescription(int error);

  bool enabled(StreamSide side, TrackKind kind) const { return enabled_.at({side, kind}); }
  // Whether local media of the kind would leave: captured, in the stream and enabled.
  bool sending(TrackKind kind) const;

  std::vector<PeerIceServer> iceServers;
  MediaConstraints constraints;
  std::optional<LocalStreamSpec> stream;
  std::vector<MediaConstraints> offers;  // the constraints of each offer asked for
  std::optional<PeerSessionDescription> localDescription;
  std::optional<PeerSessionDescription> remoteDescription;
  std::vector<PeerIceCandidate> candidates;  // added, in order
  std::vector<std::string> calls;            // every request, in order
  int cameraSwitches = 0;
  long packets = 0;  // RTP packets from the far end, as a test sets them
  bool closed = false;

 private:
  void post(std::function<void()> report);

  SimPeerConnectionFactory& factory_;
  PeerConnectionObserver& observer_;
  std::map<std::pair<StreamSide, TrackKind>, bool> enabled_;
  std::map<StreamSide, std::function<void(const VideoFrame&)>> renderers_;
  Done heldRemote_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::sim
