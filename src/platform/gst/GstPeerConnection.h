#pragma once
#include <gst/gst.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/PeerConnection.h"
#include "platform/RunLoop.h"
#include "platform/gst/GstCallSources.h"

namespace platform::gst {

class GstPipeline;
class GstPeerConnectionFactory;
class PreviewFrames;

// The capture size of a call's camera and its frame-rate ceiling.
inline constexpr int kCallVideoWidth = 320;
inline constexpr int kCallVideoHeight = 240;
inline constexpr int kCallMaxFrameRate = 15;

// A peer connection on GStreamer's webrtcbin (Opus and VP8). What the
// interface asks beyond webrtcbin is emulated here: disabled local sound is
// silence and disabled local video black pictures; removing the stream
// stops its packets (no renegotiation); disabled remote sound is muted and
// disabled remote video not shown; "sdpMid" is read from the local
// description's media line; the camera switch is an input selector; the
// stream id is written as each sending pad's "msid". The far end's stream is
// reported once each media line the answer sends on has its pad, and again
// when a later pad arrives.
class GstPeerConnection : public PeerConnection {
 public:
  GstPeerConnection(RunLoop& loop, GstCallSources sources, const std::vector<PeerIceServer>& iceServers,
                    PeerConnectionObserver& observer);
  ~GstPeerConnection() override;
  GstPeerConnection(const GstPeerConnection&) = delete;
  GstPeerConnection& operator=(const GstPeerConnection&) = delete;

  void addStream(const LocalStreamSpec& stream) override;
  void removeStream() override;
  void createOffer(const MediaConstraints& constraints, DescriptionDone done) override;
  void setLocalDescription(const PeerSessionDescription& description, Done done) override;
  void setRemoteDescription(const PeerSessionDescription& description, Done done) override;
  bool addIceCandidate(const PeerIceCandidate& candidate) override;
  void setTrackEnabled(StreamSide side, TrackKind kind, bool enabled) override;
  void switchCamera() override;
  void setVideoRenderer(StreamSide side, std::function<void(const VideoFrame&)> renderer) override;
  void close() override;

  // RTP packets received so far, by kind (any thread).
  long packetsReceived(TrackKind kind) const;
  // The pipeline, for looking at its elements' states.
  GstElement* pipelineElement() const;

  struct Core;

 private:
  void buildSendBranches(const LocalStreamSpec& stream);
  void openValves(const LocalStreamSpec& stream);
  void startPlaying();
  void addReceiveOnly(const char* caps);

  RunLoop& loop_;
  GstCallSources sources_;
  std::unique_ptr<GstPipeline> pipeline_;
  std::shared_ptr<Core> core_;
  bool built_ = false;
  bool hasVideo_ = false;
  bool hasAudio_ = false;
  bool playing_ = false;
  bool receivesVideo_ = false;
  bool receivesAudio_ = false;
  bool cameraSwitched_ = false;
  friend class GstPeerConnectionFactory;
  GstPeerConnectionFactory* factory_ = nullptr;
};

// Makes webrtcbin peer connections with the given sources; keeps every
// pipeline it made so a test can check that none is left playing.
class GstPeerConnectionFactory : public PeerConnectionFactory {
 public:
  GstPeerConnectionFactory(RunLoop& loop, GstCallSources sources);
  ~GstPeerConnectionFactory() override;

  std::unique_ptr<PeerConnection> peerConnection(const std::vector<PeerIceServer>& iceServers,
                                                 const MediaConstraints& constraints,
                                                 PeerConnectionObserver& observer) override;

  // The newest connection still alive.
  GstPeerConnection* newest() const { return newest_; }
  // Elements of every pipeline made so far that are in PLAYING.
  int elementsPlaying() const;

 private:
  friend class GstPeerConnection;
  RunLoop& loop_;
  GstCallSources sources_;
  GstPeerConnection* newest_ = nullptr;
  std::vector<GstElement*> pipelines_;
};

}  // namespace platform::gst
