#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PeerConnection.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"
#include "rtcsdk/RTCSession.h"

namespace rtcsdk {

// The local stream's label and track ids, as the call server expects them.
inline constexpr const char* kLocalStreamLabel = "ARDAMS";
inline constexpr const char* kLocalAudioTrackId = "ARDAMSa0";
inline constexpr const char* kLocalVideoTrackId = "ARDAMSv0";

// The media session of one call on a peer connection of the media engine.
// Always the offering side: `present` captures, creates the offer, sets it
// unchanged as the local description and sends it at once; the server's
// answer is set unchanged, and remote candidates that came before it are
// applied, newest first, once setting it worked. Every track starts
// disabled: nothing is sent or played until the call screen enables it.
// Engine reports reach the delegate and the channel on the main thread in
// the order the engine made them. A failure to make the offer or to set a
// description is reported (`rtcSessionDidFail`) and queued candidates are
// dropped. Once the answer is applied the far end's packets are watched:
// none for `kMediaSilenceLimitSeconds` is reported (`rtcSessionDidLoseMedia`).
// Remote tracks follow the enabled state from the moment they arrive.
// `disconnect` stops the tick and releases the peer connection, so
// capture, sockets and threads end with it.
class PeerConnectionSession : public RTCSession, private platform::PeerConnectionObserver {
 public:
  PeerConnectionSession(platform::RunLoop& loop, platform::PeerConnectionFactory& engine,
                        RTCSignallingChannel& channel, RTCSessionDelegate& delegate, SessionParameter parameter);
  ~PeerConnectionSession() override;
  PeerConnectionSession(const PeerConnectionSession&) = delete;
  PeerConnectionSession& operator=(const PeerConnectionSession&) = delete;

  // Makes sessions on `engine` for the SDK.
  static SessionFactory factory(platform::RunLoop& loop, platform::PeerConnectionFactory& engine);

  // The constraint sets the session uses.
  static platform::MediaConstraints peerConnectionConstraints();
  static platform::MediaConstraints offerConstraints(bool audioOnly);
  static platform::MediaConstraints cameraConstraints(int frameRate);

  // RTCSession
  void setICEServers(const std::vector<RTCICEServer>& servers) override;
  void present() override;
  void channelDidReceiveAnswer(const RTCSessionDescription& answer) override;
  void channelDidReceiveCandidate(const RTCICECandidate& candidate) override;
  void setAudioEnabled(bool enabled) override;
  void setVideoEnabled(bool enabled) override;
  void switchToAudio() override;
  void switchCamera() override;
  void resetTime() override { seconds_ = 0; }
  void disconnect() override;
  void setLocalVideoRenderer(std::function<void(const platform::VideoFrame&)> renderer) override;
  void setRemoteVideoRenderer(std::function<void(const platform::VideoFrame&)> renderer) override;

  bool audioOnly() const { return audioOnly_; }
  const SessionParameter& parameter() const { return param_; }
  const std::optional<RTCMediaStream>& localStream() const { return localStream_; }
  const std::optional<RTCMediaStream>& remoteStream() const { return remoteStream_; }
  bool gotRemoteSdp() const { return gotRemoteSdp_; }
  std::size_t queuedCandidates() const { return candidates_.size(); }
  bool isDisconnected() const { return disconnected_; }

 private:
  // PeerConnectionObserver
  void peerConnectionGotIceCandidate(const platform::PeerIceCandidate& candidate) override;
  void peerConnectionIceConnectionChanged(int state) override;
  void peerConnectionAddedStream(const platform::RemoteStreamInfo& stream) override;
  void peerConnectionNeedsRenegotiation() override;
  void peerConnectionDeviceUnavailable(platform::TrackKind kind, bool lost) override;

  void startLocalCapture();
  platform::LocalStreamSpec localStreamSpec() const;
  void setEnabled(platform::TrackKind kind, bool enabled);
  void offerCreated(std::optional<platform::PeerSessionDescription> offer, int error);
  void remoteDescriptionSet(int error);
  void fail(const std::string& what);
  void tick();

  platform::RunLoop& loop_;
  platform::PeerConnectionFactory& engine_;
  RTCSignallingChannel& channel_;
  RTCSessionDelegate& delegate_;
  SessionParameter param_;
  bool audioOnly_ = false;
  bool localAudioOn_ = true;
  bool localVideoOn_ = true;
  std::vector<platform::PeerIceServer> iceServers_;
  std::unique_ptr<platform::PeerConnection> peerConnection_;
  std::optional<RTCMediaStream> localStream_;
  std::optional<RTCMediaStream> remoteStream_;
  bool localAudioEnabled_ = false;  // the local stream's audio track
  // Remote candidates that came before the answer was set, newest first.
  std::vector<RTCICECandidate> candidates_;
  bool gotRemoteSdp_ = false;
  bool settingRemote_ = false;
  bool disconnected_ = false;
  platform::Timer timer_;
  int seconds_ = 0;
  // Far media watch: the packet count last seen and for how many ticks it stood still.
  long packetsSeen_ = -1;
  int quietTicks_ = 0;
  bool mediaLossTold_ = false;
  std::function<void(const platform::VideoFrame&)> localRenderer_;
  std::function<void(const platform::VideoFrame&)> remoteRenderer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rtcsdk
