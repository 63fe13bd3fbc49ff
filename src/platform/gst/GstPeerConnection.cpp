/*
 * Runs a WebRTC call on one webrtcbin pipeline. The constructor sets the ICE servers and connects
 * webrtcbin's signals. addStream builds a sending branch for each local kind, in which an
 * input-selector switches between a blank live source and the opened device. onPadAdded decodes
 * each far-end media line into the speaker or the remote preview. Signal handlers, pad probes and
 * promise replies run on streaming threads and reach the observer only through Core::post, which
 * hops to the run loop and drops reports once the connection is closed. close disconnects the
 * handlers and stops the pipeline before it releases the pipeline's last reference.
 */
#include "platform/gst/GstPeerConnection.h"

#define GST_USE_UNSTABLE_API
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Logger.h"
#include "platform/SdpLines.h"
#include "platform/gst/GstPipeline.h"
#include "platform/gst/PreviewFrames.h"
#include "platform/gst/WebRtcIceUris.h"

namespace platform::gst {

namespace {
// The sending branches' capsfilters and the receive-only transceivers use the same caps, so an
// offer names the same payloads whether the connection sends or only receives.
constexpr const char* kVideoRtpCaps = "application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000";
constexpr const char* kAudioRtpCaps = "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000";
}  // namespace

// What the streaming threads share with the main thread. The pipeline is
// stopped before it goes, so no streaming thread outlives it; reports are
// posted with a weak reference and dropped once the connection is closed.
struct GstPeerConnection::Core : std::enable_shared_from_this<Core> {
  Core(RunLoop& l, PeerConnectionObserver& o) : loop(l), observer(&o) {}

  // Runs `report` on the main thread unless the connection closed first.
  void post(std::function<void(Core&)> report) {
    // weak_from_this needs Core to be owned by a shared_ptr, which the constructor's make_shared
    // gives; a report still queued after the last owner is gone is dropped.
    loop.post([weak = weak_from_this(), report = std::move(report)] {
      auto core = weak.lock();
      if (core && !core->closed) report(*core);
    });
  }

  RunLoop& loop;
  PeerConnectionObserver* observer;
  // Atomic because streaming threads read it in onPadAdded while close sets it on the main thread.
  std::atomic<bool> closed{false};
  // These stay null when the launch failed; every public method checks pipeline_ before it uses
  // them.
  GstElement* pipeline = nullptr;
  GstElement* webrtc = nullptr;
  std::string speaker;

  // Incremented by pad probes on streaming threads and read by the counting accessors on any
  // thread.
  std::atomic<long> audioPackets{0};
  std::atomic<long> videoPackets{0};
  std::atomic<long> loudSound{0};

  std::mutex mutex;  // guards what follows up to the main-thread-only fields
  GstElement* remoteVolume = nullptr;
  bool remoteAudioEnabled = false;
  // For example, an answer that sends audio and video sets 2, and the far stream is reported when
  // the second pad arrives.
  int expectedPads = -1;  // the media lines the answer sends on; -1 before it is set
  std::vector<TrackKind> remotePads;
  bool remoteReported = false;
  // Replaced by the stream id of the first msid found in the remote description.
  std::string remoteLabel = "remote";
  bool remoteVideoEnabled = false;

  // Main thread only.
  bool localVideoShown = false;
  bool remoteVideoShown = false;
  std::function<void(const VideoFrame&)> localRenderer;
  std::function<void(const VideoFrame&)> remoteRenderer;
  std::shared_ptr<PreviewFrames> localFrames;
  std::shared_ptr<PreviewFrames> remoteFrames;
  // The mid of each media line of the local description, by index, so that ICE candidates carry
  // their line's mid.
  std::vector<std::string> mids;
};

namespace {

using Core = GstPeerConnection::Core;

// A capture branch's end of stream (a device that stopped) must not end the
// call's stream: it is dropped here and reported as a lost device.
struct CaptureEnd {
  std::weak_ptr<Core> core;
  TrackKind kind;
  std::function<void(TrackKind)> lost;
};
// Runs on the streaming thread for every downstream event of a capture bin; events other than end
// of stream pass through unchanged.
GstPadProbeReturn dropCaptureEnd(GstPad*, GstPadProbeInfo* info, gpointer data) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (!event || GST_EVENT_TYPE(event) != GST_EVENT_EOS) return GST_PAD_PROBE_OK;
  auto* end = static_cast<CaptureEnd*>(data);
  // kind and lost are copied into the report, because the CaptureEnd is freed with its probe when
  // the capture bin goes.
  if (auto core = end->core.lock()) core->post([kind = end->kind, lost = end->lost](Core&) { lost(kind); });
  // Dropping the event keeps the selector and webrtcbin from seeing end of stream; the blank
  // source takes over in captureLost.
  return GST_PAD_PROBE_DROP;
}

// Counts decoded far sound whose peak is above a whisper (S16 samples).
GstPadProbeReturn countLoud(GstPad*, GstPadProbeInfo* info, gpointer data) {
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  GstMapInfo map;
  if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
  // The audio bin forces S16LE caps before this probe, so each pair of bytes is one sample; for
  // example, 1920 bytes give 960 samples.
  const auto* samples = reinterpret_cast<const std::int16_t*>(map.data);
  int peak = 0;
  // Widened to int before abs, so -32768 gives 32768 and does not overflow.
  for (std::size_t i = 0; i < map.size / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  gst_buffer_unmap(buffer, &map);
  // One count per loud buffer, not per sample; data points at the Core's loudSound.
  if (peak > 1000) ++*static_cast<std::atomic<long>*>(data);
  return GST_PAD_PROBE_OK;
}

// Counts the RTP packets arriving on one of webrtcbin's source pads.
struct PacketCount {
  std::atomic<long>* counter;
};
GstPadProbeReturn countPackets(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto* count = static_cast<PacketCount*>(data);
  // A buffer list holds several packets, so it adds its length and batched delivery is not
  // undercounted.
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
    *count->counter += gst_buffer_list_length(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
  else
    *count->counter += 1;
  return GST_PAD_PROBE_OK;
}

void onIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer data) {
  auto* core = static_cast<Core*>(data);
  core->post([mline, text = std::string(candidate ? candidate : "")](Core& c) {
    // An index beyond the local description's lines gives an empty mid; the candidate is still
    // sent with its index.
    const std::string mid = mline < c.mids.size() ? c.mids[mline] : std::string();
    c.observer->peerConnectionGotIceCandidate({mid, static_cast<int>(mline), text});
  });
}

void onIceConnectionState(GObject* webrtc, GParamSpec*, gpointer data) {
  GstWebRTCICEConnectionState state = GST_WEBRTC_ICE_CONNECTION_STATE_NEW;
  g_object_get(webrtc, "ice-connection-state", &state, nullptr);
  // The state is read on the signalling thread and posted as a plain int, so the observer never
  // touches webrtcbin.
  static_cast<Core*>(data)->post(
      [state](Core& c) { c.observer->peerConnectionIceConnectionChanged(static_cast<int>(state)); });
}

void onNegotiationNeeded(GstElement*, gpointer data) {
  static_cast<Core*>(data)->post([](Core& c) { c.observer->peerConnectionNeedsRenegotiation(); });
}

// Ids are numbered within each kind; for example, pads {Audio, Video, Audio} give audio0, audio1
// and video0.
RemoteStreamInfo remoteStreamOf(const std::string& label, const std::vector<TrackKind>& pads) {
  RemoteStreamInfo info{label, {}, {}};
  for (TrackKind kind : pads) {
    auto& ids = kind == TrackKind::Audio ? info.audioTrackIds : info.videoTrackIds;
    ids.push_back(std::string(kind == TrackKind::Audio ? "audio" : "video") + std::to_string(ids.size()));
  }
  return info;
}

// A far-end media line got its pad: decode it, play or show it, count it.
void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
  auto* core = static_cast<Core*>(data);
  // Sink pads and any pad after close are ignored, so no bin is built while close tears the
  // pipeline down.
  if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC || core->closed) return;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  // A new pad may have no caps set yet; the queried caps still name the media.
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  const gchar* media = caps && gst_caps_get_size(caps) > 0
                           ? gst_structure_get_string(gst_caps_get_structure(caps, 0), "media")
                           : nullptr;
  const bool video = media && std::strcmp(media, "video") == 0;
  const bool audio = media && std::strcmp(media, "audio") == 0;
  if (caps) gst_caps_unref(caps);
  if (!video && !audio) return;
  // The video ends in an appsink that keeps only the newest frame. The sound is forced to S16LE
  // for countLoud, then passes a volume used for muting before it goes to the speaker description.
  const std::string description =
      video ? "queue ! rtpvp8depay ! vp8dec ! videoconvert ! video/x-raw,format=RGBA"
              " ! appsink name=remoteview sync=false max-buffers=1 drop=true"
            : "queue ! rtpopusdepay ! opusdec ! audioconvert ! audio/x-raw,format=S16LE ! identity name=farsound"
              " ! audioresample ! volume name=remotevolume ! " +
                  core->speaker;
  GError* error = nullptr;
  // TRUE ghosts the unlinked ends, so the bin gets the sink pad linked below.
  GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
  if (!bin) {
    LOG_WARN("the far end's " << (video ? "video" : "sound") << " cannot be played: "
                              << (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    return;
  }
  // The bin is added and brought to the pipeline's state before the pad is linked, so no data
  // reaches an element that is not running.
  gst_bin_add(GST_BIN(core->pipeline), bin);
  if (video) {
    GstElement* sink = gst_bin_get_by_name(GST_BIN(bin), "remoteview");
    core->remoteFrames->attach(sink);
    gst_object_unref(sink);
  } else {
    GstElement* volume = gst_bin_get_by_name(GST_BIN(bin), "remotevolume");
    GstElement* far = gst_bin_get_by_name(GST_BIN(bin), "farsound");
    GstPad* farPad = gst_element_get_static_pad(far, "src");
    gst_pad_add_probe(farPad, GST_PAD_PROBE_TYPE_BUFFER, countLoud, &core->loudSound, nullptr);
    gst_object_unref(farPad);
    gst_object_unref(far);
    // Under the lock, setTrackEnabled either sees remoteVolume and sets mute itself or has already
    // stored the remoteAudioEnabled read here. The reference from get_by_name is kept and dropped
    // in close.
    std::lock_guard lock(core->mutex);
    g_object_set(volume, "mute", !core->remoteAudioEnabled, nullptr);
    core->remoteVolume = volume;  // keeps the reference
  }
  gst_element_sync_state_with_parent(bin);
  GstPad* sinkPad = gst_element_get_static_pad(bin, "sink");
  gst_pad_link(pad, sinkPad);
  gst_object_unref(sinkPad);
  // Counts at webrtcbin's pad before depayloading; the PacketCount is freed by the probe's destroy
  // notify.
  gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                    countPackets, new PacketCount{video ? &core->videoPackets : &core->audioPackets},
                    [](gpointer p) { delete static_cast<PacketCount*>(p); });

  std::lock_guard lock(core->mutex);
  core->remotePads.push_back(video ? TrackKind::Video : TrackKind::Audio);
  // Before a remote description sets expectedPads, it is -1 and nothing counts as complete.
  const bool complete = core->expectedPads >= 0 && static_cast<int>(core->remotePads.size()) >= core->expectedPads;
  // The stream is reported at most once; later pads still play and count but are not reported.
  if (complete && !core->remoteReported) {
    core->remoteReported = true;
    // The info is built from remotePads while the lock is held, so the main-thread report reads no
    // shared field.
    core->post([info = remoteStreamOf(core->remoteLabel, core->remotePads)](Core& c) {
      c.observer->peerConnectionAddedStream(info);
    });
  }
}

// A promise whose reply is handed to the main thread.
struct Pending {
  std::weak_ptr<Core> core;
  std::function<void(const GstStructure* reply, Core&)> handle;
};

// The Pending belongs to the promise and is freed by its destroy notify. The change function runs
// on a webrtcbin thread, so it copies the reply, which the promise owns. The shared_ptr frees the
// copy whether the posted handler runs or is dropped.
GstPromise* promiseFor(const std::shared_ptr<Core>& core, std::function<void(const GstStructure*, Core&)> handle) {
  auto* pending = new Pending{core, std::move(handle)};
  return gst_promise_new_with_change_func(
      [](GstPromise* promise, gpointer data) {
        auto* p = static_cast<Pending*>(data);
        // The change function runs once the promise is no longer pending, so the wait returns at
        // once; any result other than a reply gives a null reply.
        const GstStructure* reply =
            gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED ? gst_promise_get_reply(promise) : nullptr;
        // When the Core is already gone, the copy is freed at once at the end of this branch.
        GstStructure* copy = reply ? gst_structure_copy(reply) : nullptr;
        auto core = p->core.lock();
        if (core) {
          std::shared_ptr<GstStructure> held(copy, [](GstStructure* s) {
            if (s) gst_structure_free(s);
          });
          core->post([handle = p->handle, held](Core& c) { handle(held.get(), c); });
        } else if (copy) {
          gst_structure_free(copy);
        }
      },
      pending, [](gpointer data) { delete static_cast<Pending*>(data); });
}

// A reply counts as failed when webrtcbin put an error field into it.
bool failed(const GstStructure* reply) { return reply && gst_structure_has_field(reply, "error"); }

}  // namespace


// One local kind's sending branch: blank source and capture into a
// selector, then encoding, into one of webrtcbin's sink pads.
struct GstPeerConnection::Branch {
  TrackKind kind;
  GstElement* bin = nullptr;       // in the pipeline; the pipeline keeps it
  GstElement* selector = nullptr;  // the bin keeps it
  GstPad* blankPad = nullptr;      // the selector's pad of the blank source (owned reference)
  GstElement* capture = nullptr;   // the device's bin, while open
  GstPad* capturePad = nullptr;    // its selector pad (owned reference)
  std::string sources[2];          // the device descriptions (the cameras: both)
  // The index into sources, 0 or 1, which switchCamera flips.
  int source = 0;                  // which one opens
  bool enabled = false;
  // Set the first time the device is reported unavailable, so that report is sent at most once per
  // branch.
  bool missingTold = false;
};

namespace {

constexpr const char* kBlankVideo = "videotestsrc is-live=true do-timestamp=true pattern=black";
constexpr const char* kBlankSound = "audiotestsrc is-live=true do-timestamp=true wave=silence samplesperbuffer=960";

// For example, a rate of 15 ends in framerate=15/1. The blank source and every capture chain end
// in these caps, so whichever pad the selector picks carries the same format.
std::string videoFormat(int rate) {
  return "video/x-raw,format=I420,width=" + std::to_string(kCallVideoWidth) +
         ",height=" + std::to_string(kCallVideoHeight) + ",framerate=" + std::to_string(rate) +
         "/1,pixel-aspect-ratio=1/1";
}
constexpr const char* kSoundFormat = "audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved";

// Returns null after logging when the description does not parse; TRUE gives the bin ghost pads
// for its open ends.
GstElement* parseBin(const std::string& description, const char* what) {
  GError* error = nullptr;
  GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
  if (!bin) LOG_ERROR("no " << what << ": " << (error ? error->message : "unknown error"));
  if (error) g_error_free(error);
  return bin;
}

// Links `source` (a bin with a "src" pad, added to `parent` here) to a new
// pad of the selector; that pad, with a reference for the caller.
GstPad* linkToSelector(GstElement* parent, GstElement* source, GstElement* selector) {
  gst_bin_add(GST_BIN(parent), source);
  GstPad* pad = gst_element_request_pad_simple(selector, "sink_%u");
  GstPad* out = gst_element_get_static_pad(source, "src");
  if (gst_pad_link(out, pad) != GST_PAD_LINK_OK) LOG_ERROR("a local source does not link");
  gst_object_unref(out);
  return pad;
}

// Without a pad, for example when the blank source failed to parse, the current choice stays.
void select(GstElement* selector, GstPad* pad) {
  if (selector && pad) g_object_set(selector, "active-pad", pad, nullptr);
}

}  // namespace

GstPeerConnection::GstPeerConnection(RunLoop& loop, GstCallSources sources,
                                     const std::vector<PeerIceServer>& iceServers, PeerConnectionObserver& observer)
    : loop_(loop), sources_(std::move(sources)), core_(std::make_shared<Core>(loop, observer)) {
  MediaError error;
  // With max-bundle, every media line shares one transport.
  pipeline_ = GstPipeline::launch("webrtcbin name=webrtc bundle-policy=max-bundle", loop, error);
  core_->speaker = sources_.speaker;
  // The preview sinks are made before the launch check, so setVideoRenderer and close can use them
  // even when there is no pipeline.
  core_->localFrames = std::make_shared<PreviewFrames>(loop);
  core_->remoteFrames = std::make_shared<PreviewFrames>(loop);
  // After a failed launch, each method sees no pipeline and does nothing, and createOffer reports
  // failure.
  if (!pipeline_) {
    LOG_ERROR("no peer connection: " << error.description);
    return;
  }
  core_->pipeline = pipeline_->element();
  core_->webrtc = pipeline_->byName("webrtc");
  pipeline_->setMessageHandler([this](GstMessage* message) { onBusMessage(message); });
  const WebRtcIceUris uris = webrtcbinIceUris(iceServers);
  if (uris.stun) g_object_set(core_->webrtc, "stun-server", uris.stun->c_str(), nullptr);
  for (const auto& turn : uris.turn) {
    gboolean added = FALSE;
    g_signal_emit_by_name(core_->webrtc, "add-turn-server", turn.c_str(), &added);
    if (!added) LOG_WARN("a TURN server was not taken");
  }
  // Core's raw pointer is the signals' data; close disconnects every handler with this data before
  // it stops the pipeline.
  g_signal_connect(core_->webrtc, "on-ice-candidate", G_CALLBACK(onIceCandidate), core_.get());
  g_signal_connect(core_->webrtc, "notify::ice-connection-state", G_CALLBACK(onIceConnectionState), core_.get());
  g_signal_connect(core_->webrtc, "on-negotiation-needed", G_CALLBACK(onNegotiationNeeded), core_.get());
  g_signal_connect(core_->webrtc, "pad-added", G_CALLBACK(onPadAdded), core_.get());
}

GstPeerConnection::~GstPeerConnection() {
  close();
  // factory_ is null once the factory has gone, because its destructor clears it.
  if (factory_) std::erase(factory_->live_, this);
}

GstElement* GstPeerConnection::pipelineElement() const { return pipeline_ ? pipeline_->element() : nullptr; }

long GstPeerConnection::packetsReceived(TrackKind kind) const {
  return kind == TrackKind::Audio ? core_->audioPackets.load() : core_->videoPackets.load();
}

// The two counters are read separately, so the sum is not one consistent snapshot.
long GstPeerConnection::packetsReceived() const { return core_->audioPackets + core_->videoPackets; }

long GstPeerConnection::loudSoundReceived() const { return core_->loudSound; }

bool GstPeerConnection::isPlaying(const char* name) const {
  if (!pipeline_) return false;
  GstElement* element = pipeline_->byName(name);
  return element && GST_STATE(element) == GST_STATE_PLAYING;
}

// Null when the kind has no branch, either because it was never built or because removeTrack took
// it.
GstPeerConnection::Branch* GstPeerConnection::branch(TrackKind kind) {
  return kind == TrackKind::Video ? video_.get() : audio_.get();
}

void GstPeerConnection::buildSendBranches(const LocalStreamSpec& stream) {
  // Set first, so a second addStream is ignored even when a branch failed to build.
  built_ = true;
  auto make = [this, &stream](TrackKind kind, const std::string& description) -> std::unique_ptr<Branch> {
    const bool video = kind == TrackKind::Video;
    GstElement* bin = parseBin(description, video ? "local video" : "local sound");
    if (!bin) return nullptr;
    auto branch = std::make_unique<Branch>();
    branch->kind = kind;
    branch->bin = bin;
    gst_bin_add(GST_BIN(pipeline_->element()), bin);
    branch->selector = gst_bin_get_by_name(GST_BIN(bin), video ? "camera" : "mic");
    // The pointer stays usable after the unref, because the bin holds its own reference.
    gst_object_unref(branch->selector);  // the bin keeps it
    const std::string blank = std::string(video ? kBlankVideo : kBlankSound) + " ! " +
                              (video ? videoFormat(kCallMaxFrameRate) : std::string(kSoundFormat)) + " ! queue";
    GstElement* blankBin = parseBin(blank, "blank source");
    if (blankBin) {
      // A blank branch that does not parse leaves no blank pad, and the selector then carries only
      // the device.
      branch->blankPad = linkToSelector(bin, blankBin, branch->selector);
      // The blank source is chosen from the start, so the line sends black or silence until
      // setTrackEnabled opens the device.
      select(branch->selector, branch->blankPad);
    }
    GstPad* sinkPad = gst_element_request_pad_simple(core_->webrtc, "sink_%u");
    // Not every webrtcbin sink pad has an msid property, so it is looked up before it is set.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sinkPad), "msid"))
      g_object_set(sinkPad, "msid", stream.label.c_str(), nullptr);
    GstPad* source = gst_element_get_static_pad(bin, "src");
    if (gst_pad_link(source, sinkPad) != GST_PAD_LINK_OK) LOG_ERROR("the local " << (video ? "video" : "sound") << " does not link");
    gst_object_unref(source);
    gst_object_unref(sinkPad);
    return branch;
  };
  // The video line comes first, as the stream lists its video track first.
  if (stream.videoTrackId) {
    int rate = kCallMaxFrameRate;
    // For example, "15" lowers the rate to 15 when the maximum is higher. Values of zero or less,
    // values above the maximum and text stoi cannot read all keep kCallMaxFrameRate.
    if (auto max = stream.videoConstraints.mandatoryValue("maxFrameRate")) {
      try {
        if (int asked = std::stoi(*max); asked > 0) rate = std::min(rate, asked);
      } catch (...) {
      }
    }
    // The tee feeds a leaky preview queue into an appsink that keeps only the newest frame, and it
    // feeds the VP8 encoder, payloader and capsfilter that webrtcbin receives.
    const std::string description =
        "input-selector name=camera ! videorate drop-only=true ! " + videoFormat(rate) +
        " ! tee name=split"
        " split. ! queue leaky=downstream max-size-buffers=2 ! videoconvert ! video/x-raw,format=RGBA"
        " ! appsink name=localview sync=false max-buffers=1 drop=true"
        " split. ! queue ! vp8enc name=videoencoder deadline=1 cpu-used=8 keyframe-max-dist=30 target-bitrate=300000"
        " error-resilient=1 ! rtpvp8pay pt=96 mtu=1200 picture-id-mode=2 ! capsfilter caps=\"" +
        std::string(kVideoRtpCaps) + "\"";
    video_ = make(TrackKind::Video, description);
    if (video_) {
      // An empty second camera makes switchCamera do nothing.
      video_->sources[0] = sources_.camera;
      video_->sources[1] = sources_.secondCamera;
      GstElement* view = gst_bin_get_by_name(GST_BIN(video_->bin), "localview");
      core_->localFrames->attach(view);
      gst_object_unref(view);
    }
  }
  if (stream.audioTrackId) {
    // The microphone volume starts muted; setTrackEnabled unmutes it.
    const std::string description =
        "input-selector name=mic ! volume name=microphone mute=true ! queue ! opusenc name=audioencoder"
        " ! rtpopuspay pt=111 ! capsfilter caps=\"" +
        std::string(kAudioRtpCaps) + "\"";
    audio_ = make(TrackKind::Audio, description);
    if (audio_) audio_->sources[0] = sources_.microphone;
  }
}

// The device opens: its branch joins the selector and is chosen.
void GstPeerConnection::startCapture(Branch& b) {
  // The device description comes from the branch's current source index.
  const bool video = b.kind == TrackKind::Video;
  const std::string& device = b.sources[b.source];
  // With no device, the branch keeps sending the blank source and the observer hears once that the
  // device is unavailable (false: it was never open).
  if (device.empty()) {
    if (!std::exchange(b.missingTold, true))
      core_->post([kind = b.kind](Core& c) { c.observer->peerConnectionDeviceUnavailable(kind, false); });
    return;
  }
  // Every device is converted to the branch's fixed format; for sound that is 48 kHz mono S16LE.
  const std::string description =
      device + " ! " +
      (video ? "videoconvert ! videoscale ! videorate drop-only=true ! " + videoFormat(kCallMaxFrameRate)
             : std::string("audioconvert ! audioresample ! ") + kSoundFormat) +
      " ! queue";
  GstElement* capture = parseBin(description, video ? "camera" : "microphone");
  if (!capture) {
    if (!std::exchange(b.missingTold, true))
      core_->post([kind = b.kind](Core& c) { c.observer->peerConnectionDeviceUnavailable(kind, false); });
    return;
  }
  gst_object_set_name(GST_OBJECT(capture), video ? "videocapture" : "audiocapture");
  b.capture = capture;
  b.capturePad = linkToSelector(b.bin, capture, b.selector);
  GstPad* out = gst_element_get_static_pad(capture, "src");
  std::weak_ptr<GstPeerConnection::Core> weakCore = core_;
  // The callback runs on the main thread through Core::post, and only while the Core lives and is
  // not closed.
  auto* end = new CaptureEnd{weakCore, b.kind, [this, weakCore](TrackKind kind) {
                               if (weakCore.lock()) captureLost(kind);
                             }};
  gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, dropCaptureEnd, end,
                    [](gpointer p) { delete static_cast<CaptureEnd*>(p); });
  gst_object_unref(out);
  // The capture bin is brought to the pipeline's running state; a failure is logged, and its pad
  // is still chosen.
  if (!gst_element_sync_state_with_parent(capture)) LOG_WARN("the " << (video ? "camera" : "microphone") << " does not start");
  select(b.selector, b.capturePad);
}

// The device closes and leaves the branch; the blank source is chosen.
void GstPeerConnection::stopCapture(Branch& b) {
  if (!b.capture) return;
  // The blank pad is chosen before the capture is torn down, so the selector stops pulling from a
  // bin that is going away.
  select(b.selector, b.blankPad);
  GstElement* capture = std::exchange(b.capture, nullptr);
  GstPad* pad = std::exchange(b.capturePad, nullptr);
  gst_element_set_state(capture, GST_STATE_NULL);
  gst_bin_remove(GST_BIN(b.bin), capture);
  // The request pad is given back and the reference from linkToSelector is dropped.
  gst_element_release_request_pad(b.selector, pad);
  gst_object_unref(pad);
}

void GstPeerConnection::captureLost(TrackKind kind) {
  Branch* b = branch(kind);
  // A device that both ends its stream and posts an error reaches here twice; the second time
  // finds no capture.
  if (!b || !b->capture || core_->closed) return;
  LOG_WARN("the " << (kind == TrackKind::Video ? "camera" : "microphone") << " stopped during the call");
  stopCapture(*b);
  // true here, unlike startCapture's false: a device that was open has stopped.
  core_->observer->peerConnectionDeviceUnavailable(kind, true);
}

void GstPeerConnection::onBusMessage(GstMessage* message) {
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR) return;
  LOG_WARN("call media error: " << errorOf(message).description);
  // Only errors posted from inside an open capture bin end that capture; all others are logged.
  for (Branch* b : {video_.get(), audio_.get()})
    if (b && b->capture && gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(b->capture)))
      captureLost(b->kind);
}

void GstPeerConnection::startPlaying() {
  // Runs once; addStream and createOffer both call it.
  if (playing_ || !pipeline_) return;
  playing_ = true;
  if (gst_element_set_state(pipeline_->element(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    LOG_ERROR("the call media cannot start");
}

void GstPeerConnection::addStream(const LocalStreamSpec& stream) {
  // Only the first stream is built; later calls are ignored.
  if (!pipeline_ || core_->closed || built_) return;
  buildSendBranches(stream);
  startPlaying();
}

void GstPeerConnection::removeTrack(TrackKind kind) {
  auto& held = kind == TrackKind::Video ? video_ : audio_;
  if (!pipeline_ || !held) return;
  // Moved out, so branch() returns null for this kind from now on and setTrackEnabled ignores it.
  std::unique_ptr<Branch> b = std::move(held);
  if (kind == TrackKind::Video) core_->localFrames->setHandler({});
  // webrtcbin keeps its pad: no renegotiation, the line just goes quiet.
  GstPad* out = gst_element_get_static_pad(b->bin, "src");
  GstPad* peer = gst_pad_get_peer(out);
  // The bin is stopped before it is unlinked and removed, so no streaming thread pushes through
  // the unlinked pad.
  gst_element_set_state(b->bin, GST_STATE_NULL);
  if (peer) {
    gst_pad_unlink(out, peer);
    gst_object_unref(peer);
  }
  gst_object_unref(out);
  if (b->blankPad) gst_object_unref(b->blankPad);
  if (b->capturePad) gst_object_unref(b->capturePad);
  gst_bin_remove(GST_BIN(pipeline_->element()), b->bin);
}

void GstPeerConnection::addReceiveOnly(const char* caps) {
  GstCaps* c = gst_caps_from_string(caps);
  GstWebRTCRTPTransceiver* transceiver = nullptr;
  g_signal_emit_by_name(core_->webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, c,
                        &transceiver);
  // The reference from the signal is dropped, because webrtcbin keeps the transceiver.
  if (transceiver) gst_object_unref(transceiver);
  gst_caps_unref(c);
}

void GstPeerConnection::createOffer(const MediaConstraints& constraints, DescriptionDone done) {
  if (!pipeline_ || core_->closed) {
    // The failure is posted, so done never runs inside the call; 1 is the code createOffer uses
    // for every failure.
    loop_.post([done = std::move(done)] { done(std::nullopt, 1); });
    return;
  }
  // Lines for what is to be received but not sent.
  if (constraints.mandatoryValue("OfferToReceiveVideo") == "true" && !video_ && !receivesVideo_) {
    receivesVideo_ = true;
    addReceiveOnly(kVideoRtpCaps);
  }
  if (constraints.mandatoryValue("OfferToReceiveAudio") == "true" && !audio_ && !receivesAudio_) {
    receivesAudio_ = true;
    addReceiveOnly(kAudioRtpCaps);
  }
  // Started here too, for a connection that only receives.
  startPlaying();
  GstPromise* promise = promiseFor(core_, [done = std::move(done)](const GstStructure* reply, Core&) {
    GstWebRTCSessionDescription* offer = nullptr;
    if (!reply || failed(reply) ||
        !gst_structure_get(reply, "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr) || !offer) {
      done(std::nullopt, 1);
      return;
    }
    gchar* text = gst_sdp_message_as_text(offer->sdp);
    PeerSessionDescription description{"offer", text ? text : ""};
    g_free(text);
    gst_webrtc_session_description_free(offer);
    done(description, 0);
  });
  g_signal_emit_by_name(core_->webrtc, "create-offer", nullptr, promise);
}

namespace {
// Sets a description on webrtcbin; `done` hears 0 when it worked.
void setDescription(const std::shared_ptr<Core>& core, const char* signal, const PeerSessionDescription& description,
                    PeerConnection::Done done) {
  GstSDPMessage* sdp = nullptr;
  // "answer" and "offer" map to their types; any other text is treated as a provisional answer.
  const GstWebRTCSDPType type =
      description.type == "answer" ? GST_WEBRTC_SDP_TYPE_ANSWER
                                   : (description.type == "offer" ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_PRANSWER);
  // Text that does not parse gives 2; a parsed description later gives 3 when webrtcbin replies
  // with an error and 0 otherwise.
  if (gst_sdp_message_new_from_text(description.sdp.c_str(), &sdp) != GST_SDP_OK || !sdp) {
    core->post([done = std::move(done)](Core&) { done(2); });
    return;
  }
  GstWebRTCSessionDescription* desc = gst_webrtc_session_description_new(type, sdp);
  GstPromise* promise =
      promiseFor(core, [done = std::move(done)](const GstStructure* reply, Core&) { done(failed(reply) ? 3 : 0); });
  g_signal_emit_by_name(core->webrtc, signal, desc, promise);
  gst_webrtc_session_description_free(desc);
}
}  // namespace

void GstPeerConnection::setLocalDescription(const PeerSessionDescription& description, Done done) {
  if (!pipeline_ || core_->closed) return;
  // Refilled in line order, so onIceCandidate can map a line index to its mid.
  core_->mids.clear();
  for (const auto& line : sdpMediaLines(description.sdp)) core_->mids.push_back(line.mid);
  setDescription(core_, "set-local-description", description, std::move(done));
}

void GstPeerConnection::setRemoteDescription(const PeerSessionDescription& description, Done done) {
  if (!pipeline_ || core_->closed) return;
  const auto lines = sdpMediaLines(description.sdp);
  {
    std::lock_guard lock(core_->mutex);
    core_->expectedPads = sdpSendingLines(description.sdp);
    for (const auto& line : lines)
      if (!line.msids.empty()) {
        // For example, the msid "stream1 track1" gives the label "stream1".
        core_->remoteLabel = line.msids[0].substr(0, line.msids[0].find(' '));
        break;
      }
  }
  setDescription(core_, "set-remote-description", description, std::move(done));
}

bool GstPeerConnection::addIceCandidate(const PeerIceCandidate& candidate) {
  // A negative line index cannot be cast to webrtcbin's unsigned index, so it is refused.
  if (!pipeline_ || core_->closed || candidate.sdpMLineIndex < 0) return false;
  g_signal_emit_by_name(core_->webrtc, "add-ice-candidate", static_cast<guint>(candidate.sdpMLineIndex),
                        candidate.sdp.c_str());
  return true;
}

void GstPeerConnection::setTrackEnabled(StreamSide side, TrackKind kind, bool enabled) {
  if (!pipeline_ || core_->closed) return;
  if (side == StreamSide::Remote) {
    if (kind == TrackKind::Audio) {
      std::lock_guard lock(core_->mutex);
      core_->remoteAudioEnabled = enabled;
      if (core_->remoteVolume) g_object_set(core_->remoteVolume, "mute", !enabled, nullptr);
    } else {
      // Remote video only gates whether frames reach the renderer; decoding goes on.
      core_->remoteVideoShown = enabled;
    }
    return;
  }
  Branch* b = branch(kind);
  if (!b) return;
  b->enabled = enabled;
  if (kind == TrackKind::Video) core_->localVideoShown = enabled;
  // Enabling opens the device the first time; disabling leaves it open.
  if (enabled && !b->capture) startCapture(*b);
  if (kind == TrackKind::Video) {
    // Video switches to the blank source while disabled; sound instead mutes the volume, and the
    // device stays selected.
    select(b->selector, enabled && b->capture ? b->capturePad : b->blankPad);
  } else if (GstElement* microphone = pipeline_->byName("microphone")) {
    g_object_set(microphone, "mute", !enabled, nullptr);
  }
}

void GstPeerConnection::switchCamera() {
  if (!pipeline_ || !video_ || video_->sources[1].empty()) return;
  Branch& b = *video_;
  // A camera that was not open stays closed after the switch; only the source index changes.
  const bool open = b.capture != nullptr;
  stopCapture(b);
  b.source = 1 - b.source;
  if (open) startCapture(b);
  // For example, an enabled track whose new camera failed to open sends black.
  select(b.selector, b.enabled && b.capture ? b.capturePad : b.blankPad);
}

void GstPeerConnection::setVideoRenderer(StreamSide side, std::function<void(const VideoFrame&)> renderer) {
  Core& core = *core_;
  const bool local = side == StreamSide::Local;
  (local ? core.localRenderer : core.remoteRenderer) = std::move(renderer);
  auto& frames = local ? core.localFrames : core.remoteFrames;
  // An empty renderer clears the handler, so no frames are delivered.
  if (!(local ? core.localRenderer : core.remoteRenderer)) {
    frames->setHandler({});
    return;
  }
  // Pictures of a disabled track are not shown.
  frames->setHandler([weak = std::weak_ptr<Core>(core_), local](const VideoFrame& frame) {
    auto c = weak.lock();
    // Frames of a disabled track, and any frame after close, are dropped here.
    if (!c || c->closed || !(local ? c->localVideoShown : c->remoteVideoShown)) return;
    auto& render = local ? c->localRenderer : c->remoteRenderer;
    if (render) render(frame);
  });
}

void GstPeerConnection::close() {
  // The exchange returns true after the first call, so close runs once; the destructor calls it
  // again.
  if (core_->closed.exchange(true)) return;
  core_->localFrames->setHandler({});
  core_->remoteFrames->setHandler({});
  core_->localRenderer = nullptr;
  core_->remoteRenderer = nullptr;
  if (!pipeline_) return;
  // Disconnected first, so no signal can use Core's raw pointer after this.
  g_signal_handlers_disconnect_by_data(core_->webrtc, core_.get());
  // Stopping ends the streaming threads before the branches' pads are dropped.
  gst_element_set_state(pipeline_->element(), GST_STATE_NULL);
  for (auto* held : {&video_, &audio_}) {
    if (!*held) continue;
    if ((*held)->blankPad) gst_object_unref((*held)->blankPad);
    if ((*held)->capturePad) gst_object_unref((*held)->capturePad);
    held->reset();
  }
  {
    std::lock_guard lock(core_->mutex);
    if (core_->remoteVolume) gst_object_unref(core_->remoteVolume);
    core_->remoteVolume = nullptr;
  }
  // The last reference: webrtcbin, its ICE agent, sockets and threads go with it.
  pipeline_.reset();
}

// Sources is called for each new connection, so every call reads the devices as they are then.
GstPeerConnectionFactory::GstPeerConnectionFactory(RunLoop& loop, Sources sources)
    : loop_(loop), sources_(std::move(sources)) {
  ensureInitialized();
}

GstPeerConnectionFactory::GstPeerConnectionFactory(RunLoop& loop, GstCallSources sources)
    : GstPeerConnectionFactory(loop, [sources] { return sources; }) {}

GstPeerConnectionFactory::~GstPeerConnectionFactory() {
  // Connections that outlive the factory then skip removing themselves from live_.
  for (GstPeerConnection* connection : live_) connection->factory_ = nullptr;
}

std::unique_ptr<PeerConnection> GstPeerConnectionFactory::peerConnection(const std::vector<PeerIceServer>& iceServers,
                                                                         const MediaConstraints&,
                                                                         PeerConnectionObserver& observer) {
  // DTLS-SRTP is webrtcbin's only way, so the peer connection's constraints ask nothing more of it.
  auto connection = std::make_unique<GstPeerConnection>(loop_, sources_(), iceServers, observer);
  connection->factory_ = this;
  live_.push_back(connection.get());
  return connection;
}

// Counts each live pipeline and every nested element in the playing state; for example, a playing
// pipeline with ten playing elements adds 11.
int GstPeerConnectionFactory::elementsPlaying() const {
  int playing = 0;
  for (GstPeerConnection* connection : live_) {
    GstElement* pipeline = connection->pipelineElement();
    if (!pipeline) continue;
    if (GST_STATE(pipeline) == GST_STATE_PLAYING) ++playing;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
      auto* element = GST_ELEMENT(g_value_get_object(&item));
      if (GST_STATE(element) == GST_STATE_PLAYING) ++playing;
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
  }
  return playing;
}

}  // namespace platform::gst
