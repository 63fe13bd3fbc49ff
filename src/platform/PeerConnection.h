#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/VideoFrame.h"

namespace platform {

// Key and value pairs of a media constraint set ("OfferToReceiveVideo" = "false").
using ConstraintPairs = std::vector<std::pair<std::string, std::string>>;

struct MediaConstraints {
  ConstraintPairs mandatory;
  ConstraintPairs optional;
  // The value of a mandatory key, if present.
  std::optional<std::string> mandatoryValue(const std::string& key) const {
    for (const auto& [k, v] : mandatory)
      if (k == key) return v;
    return std::nullopt;
  }
};

// One STUN or TURN server as the call SDK hands it over ("stun:host:port",
// "turn:host:port?transport=udp").
struct PeerIceServer {
  std::string uri;
  std::string username;
  std::string password;
};

struct PeerSessionDescription {
  std::string type;  // "offer" or "answer"
  std::string sdp;
};

struct PeerIceCandidate {
  std::string sdpMid;
  int sdpMLineIndex = 0;
  std::string sdp;
};

enum class TrackKind { Audio, Video };
enum class StreamSide { Local, Remote };

// The local stream to capture and send: its label and the ids of the tracks
// it carries (none for a kind it does not carry).
struct LocalStreamSpec {
  std::string label;
  std::optional<std::string> videoTrackId;
  std::optional<std::string> audioTrackId;
  // The camera's constraints ("maxFrameRate").
  MediaConstraints videoConstraints;
};

// The stream the far end sends, as far as it has arrived.
struct RemoteStreamInfo {
  std::string label;
  std::vector<std::string> audioTrackIds;
  std::vector<std::string> videoTrackIds;
};

// What a peer connection reports. Every report (these and the completions
// of the operations below) arrives on the main thread, in the order the
// engine produced them.
class PeerConnectionObserver {
 public:
  virtual ~PeerConnectionObserver() = default;
  virtual void peerConnectionGotIceCandidate(const PeerIceCandidate& candidate) = 0;
  // 0 new, 1 checking, 2 connected, 3 completed, 4 failed, 5 disconnected, 6 closed.
  virtual void peerConnectionIceConnectionChanged(int state) = 0;
  // The far end's stream; told again when more of its tracks arrived.
  virtual void peerConnectionAddedStream(const RemoteStreamInfo& stream) = 0;
  virtual void peerConnectionNeedsRenegotiation() {}
  // The local device of a kind cannot capture: missing when capture was to
  // start (`lost` false), or gone during the call (`lost` true). The track
  // goes on with silence or black pictures.
  virtual void peerConnectionDeviceUnavailable(TrackKind /*kind*/, bool /*lost*/) {}
};

// One peer connection with its local capture. Tracks of both sides start
// disabled: a disabled local track sends silence or black pictures and its
// device stays closed until the track is first enabled; a disabled remote
// track is not played or shown, from the moment its media arrive. Main
// thread only. Destroying it closes the connection and releases everything
// it holds (capture, playout, sockets, threads).
class PeerConnection {
 public:
  using DescriptionDone = std::function<void(std::optional<PeerSessionDescription> description, int errorCode)>;
  using Done = std::function<void(int errorCode)>;  // 0: it worked

  virtual ~PeerConnection() = default;

  // Sends the stream (its tracks disabled until enabled); given once.
  virtual void addStream(const LocalStreamSpec& stream) = 0;
  // Stops capturing and sending the local track of a kind for the rest of
  // the call: its source and encoder leave.
  virtual void removeTrack(TrackKind kind) = 0;
  virtual void createOffer(const MediaConstraints& constraints, DescriptionDone done) = 0;
  virtual void setLocalDescription(const PeerSessionDescription& description, Done done) = 0;
  virtual void setRemoteDescription(const PeerSessionDescription& description, Done done) = 0;
  // False when the candidate cannot be used.
  virtual bool addIceCandidate(const PeerIceCandidate& candidate) = 0;
  virtual void setTrackEnabled(StreamSide side, TrackKind kind, bool enabled) = 0;
  // Front and back camera change places; nothing with one camera or without video.
  virtual void switchCamera() = 0;
  // Pictures of a side's video as they are shown (main thread); empty to stop.
  virtual void setVideoRenderer(StreamSide side, std::function<void(const VideoFrame&)> renderer) = 0;
  // Ends the connection, capture and playout at once; nothing is reported afterwards.
  virtual void close() = 0;
  // RTP packets received from the far end so far (audio and video).
  virtual long packetsReceived() const = 0;
};

// Makes peer connections: GStreamer's webrtcbin in the program, a scripted
// engine in the logic tests.
class PeerConnectionFactory {
 public:
  virtual ~PeerConnectionFactory() = default;
  virtual std::unique_ptr<PeerConnection> peerConnection(const std::vector<PeerIceServer>& iceServers,
                                                         const MediaConstraints& constraints,
                                                         PeerConnectionObserver& observer) = 0;
};

}  // namespace platform
