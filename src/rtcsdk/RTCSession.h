#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/VideoFrame.h"
#include "rtcsdk/RTCTypes.h"
#include "rtcsdk/RtcParameter.h"

namespace rtcsdk {

class RTCSession;

// The peer connection's ICE connection states, as reported.
enum class IceConnectionState : int {
  New = 0,
  Checking = 1,
  Connected = 2,
  Completed = 3,
  Failed = 4,
  Disconnected = 5,
  Closed = 6,
};

// A media stream as the session announces it: its label and the ids of its
// tracks ("ARDAMS" with "ARDAMSa0" and "ARDAMSv0" for the local one).
struct RTCMediaStream {
  std::string label;
  std::vector<std::string> audioTracks;
  std::vector<std::string> videoTracks;
};

// What the session asks of its channel (the call screen, which turns both
// into signalling messages). Called on the main thread.
class RTCSignallingChannel {
 public:
  virtual ~RTCSignallingChannel() = default;
  virtual void sendOffer(const RTCSessionDescription& offer) = 0;
  virtual void sendCandidate(const RTCICECandidate& candidate) = 0;
};

// What the session reports (to the call screen), on the main thread in the
// order it learnt it.
class RTCSessionDelegate {
 public:
  virtual ~RTCSessionDelegate() = default;
  virtual void rtcSessionDidChangeConnectionState(RTCSession& /*session*/, IceConnectionState /*state*/) {}
  virtual void rtcSessionDidAddLocalStream(RTCSession& /*session*/, const RTCMediaStream& /*stream*/) {}
  virtual void rtcSessionDidAddRemoteStream(RTCSession& /*session*/, const RTCMediaStream& /*stream*/) {}
  // Once a second: the seconds counted since creation, `resetTime` or the
  // remote stream's arrival (the first report is 0).
  virtual void rtcSessionDidUpdateTimer(RTCSession& /*session*/, int /*seconds*/) {}
  // The offer could not be made, or a description could not be set: the
  // call has no media and ends as a refused one does.
  virtual void rtcSessionDidFail(RTCSession& /*session*/, const std::string& /*what*/) {}
  // No packet of the far end's media has come for `kMediaSilenceLimit` since
  // the answer was applied (told once).
  virtual void rtcSessionDidLoseMedia(RTCSession& /*session*/) {}
  // The camera (`video`) or the microphone cannot capture: missing when
  // capture was to start, or `lost` during the call. Its track goes on with
  // black pictures or silence.
  virtual void rtcSessionDeviceUnavailable(RTCSession& /*session*/, bool /*video*/, bool /*lost*/) {}
};

// How long the far end's media may stay away once the answer was applied.
inline constexpr int kMediaSilenceLimitSeconds = 10;

// The media of one call over one peer connection, always the offering side
// toward the call server. The call screen drives it in this order: made by
// the SDK's session factory, `setICEServers`, `present` (builds the peer
// connection and the local stream, creates the offer, sets it as local
// description and hands it to `sendOffer`); then the server's answer and
// candidates, the track switches and `resetTime` as the call goes on; last
// `disconnect`, after which the screen drops it. All calls on the main thread.
class RTCSession {
 public:
  virtual ~RTCSession() = default;
  // Adds servers to those the peer connection will use; given before `present`.
  virtual void setICEServers(const std::vector<RTCICEServer>& servers) = 0;
  virtual void present() = 0;
  // The server's answer, taken as the remote description; candidates that
  // came before it are applied after it.
  virtual void channelDidReceiveAnswer(const RTCSessionDescription& answer) = 0;
  virtual void channelDidReceiveCandidate(const RTCICECandidate& candidate) = 0;
  // Enable or disable every audio (video) track of the local and the remote stream.
  virtual void setAudioEnabled(bool enabled) = 0;
  virtual void setVideoEnabled(bool enabled) = 0;
  // The call goes on as audio only, for good.
  virtual void switchToAudio() = 0;
  // Front and back camera change places; nothing without local video.
  virtual void switchCamera() = 0;
  virtual void resetTime() = 0;
  // Ends the session's media: the ticks stop, capture and the peer connection end.
  virtual void disconnect() = 0;
  // Pictures of the local (remote) video as they are to be shown, on the
  // main thread; empty to stop.
  virtual void setLocalVideoRenderer(std::function<void(const platform::VideoFrame&)> /*renderer*/) {}
  virtual void setRemoteVideoRenderer(std::function<void(const platform::VideoFrame&)> /*renderer*/) {}
};

// Makes the session of one call; the SDK is handed one (GStreamer's in the
// program, a scripted fake in tests). Channel and delegate outlive the session.
using SessionFactory = std::function<std::unique_ptr<RTCSession>(RTCSignallingChannel& channel,
                                                                 RTCSessionDelegate& delegate,
                                                                 const SessionParameter& parameter)>;

}  // namespace rtcsdk
