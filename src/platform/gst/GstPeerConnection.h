#pragma once
#include <gst/gst.h>

#include <atomic>
#include <functional>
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
// interface asks beyond webrtcbin is emulated here. Each local kind is a
// branch whose input selector starts on a blank source (black pictures,
// silence): the device opens when the track is first enabled and the
// selector moves to it; a disabled video track goes back to black, a
// disabled sound track is muted. A device that is missing or stops (an
// error or the end of its stream) leaves the blank source on and is
// reported. `removeTrack` takes the kind's whole branch (device, encoder)
// out of the pipeline. Disabled remote sound is muted and disabled remote
// video not shown, each from the moment its pad arrives; the far end's
// stream is reported once, when each media line the answer sends on has
// its pad. "sdpMid" is read from the local description's media line; the
// camera switch opens the other camera and closes the first; the stream id
// is written as each sending pad's "msid".
class GstPeerConnection : public PeerConnection {
 public:
  GstPeerConnection(RunLoop& loop, GstCallSources sources, const std::vector<PeerIceServer>& iceServers,
                    PeerConnectionObserver& observer);
  ~GstPeerConnection() override;
  GstPeerConnection(const GstPeerConnection&) = delete;
  GstPeerConnection& operator=(const GstPeerConnection&) = delete;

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
  long packetsReceived() const override;

  // RTP packets received so far, by kind (any thread).
  long packetsReceived(TrackKind kind) const;
  // Decoded buffers of far sound louder than a whisper (any thread).
  long loudSoundReceived() const;
  // The pipeline, for looking at its elements' states.
  GstElement* pipelineElement() const;
  // Whether the element of that name is in the pipeline and PLAYING
  // ("videocapture", "audiocapture": the devices; "videoencoder").
  bool isPlaying(const char* name) const;

  struct Core;
  struct Branch;

 private:
  void buildSendBranches(const LocalStreamSpec& stream);
  Branch* branch(TrackKind kind);
  void startCapture(Branch& branch);
  void stopCapture(Branch& branch);
  void captureLost(TrackKind kind);
  void onBusMessage(GstMessage* message);
  void startPlaying();
  void addReceiveOnly(const char* caps);

  RunLoop& loop_;
  GstCallSources sources_;
  std::unique_ptr<GstPipeline> pipeline_;
  std::shared_ptr<Core> core_;
  std::unique_ptr<Branch> video_;
  std::unique_ptr<Branch> audio_;
  bool built_ = false;
  bool playing_ = false;
  bool receivesVideo_ = false;
  bool receivesAudio_ = false;
  friend class GstPeerConnectionFactory;
  GstPeerConnectionFactory* factory_ = nullptr;
};

// Makes webrtcbin peer connections, each with the sources its provider
// gives at that moment (the devices as they are when a call starts).
class GstPeerConnectionFactory : public PeerConnectionFactory {
 public:
  using Sources = std::function<GstCallSources()>;
  GstPeerConnectionFactory(RunLoop& loop, Sources sources);
  GstPeerConnectionFactory(RunLoop& loop, GstCallSources sources);
  ~GstPeerConnectionFactory() override;

  std::unique_ptr<PeerConnection> peerConnection(const std::vector<PeerIceServer>& iceServers,
                                                 const MediaConstraints& constraints,
                                                 PeerConnectionObserver& observer) override;

  // The newest connection still alive.
  GstPeerConnection* newest() const { return live_.empty() ? nullptr : live_.back(); }
  // Connections alive now.
  int alive() const { return static_cast<int>(live_.size()); }
  // Elements of the live connections' pipelines that are in PLAYING.
  int elementsPlaying() const;

 private:
  friend class GstPeerConnection;
  RunLoop& loop_;
  Sources sources_;
  std::vector<GstPeerConnection*> live_;
};

}  // namespace platform::gst
