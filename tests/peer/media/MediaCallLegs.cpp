/*
 * Answers each call leg's SDP offer with a webrtcbin pipeline of its own and counts and measures
 * the media that leg's client sends. answer builds the pipeline with one encoding branch per audio
 * or video line of the offer. It then sets the remote description, creates and sets the answer
 * through chained promises, and posts the answer text back to the run loop. onPadAdded adds a
 * decoding branch with probes for each stream that arrives. Client candidates wait in early_
 * before the leg exists and in the leg's pending list before the answer. endLeg keeps a snapshot
 * of the counters, so received still reports a leg after it ends.
 */
#include "peer/media/MediaCallLegs.h"

#define GST_USE_UNSTABLE_API
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>

#include <cmath>
#include <cstring>

#include "platform/Logger.h"
#include "platform/SdpLines.h"
#include "platform/gst/GstPipeline.h"

namespace peer {

namespace {
// The RTP caps each sending branch ends with; the payload types match the pt set on the payloaders
// in answer.
constexpr const char* kVideoCaps = "application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000";
constexpr const char* kAudioCaps = "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000";
constexpr double kLoudRms = 330.0;  // about -40 dBFS of 16-bit sound
constexpr int kNonBlackLuma = 60;   // black pictures carry luma 16, their coding noise little more
// Counts constructed instances so each one gets its own channel prefix.
std::atomic<int> servers{0};
}  // namespace

// Probes and webrtcbin signals reach this state from GStreamer streaming threads, which is why the
// counters and ended are atomics; work that needs the loop thread goes through post.
struct MediaCallLegs::Leg : std::enable_shared_from_this<Leg> {
  explicit Leg(platform::RunLoop& l) : loop(l) {}

  // Runs work on the run loop later, and only if the leg still exists and has not ended by then;
  // the weak pointer lets a leg be destroyed while work for it is still queued.
  void post(std::function<void(Leg&)> work) {
    loop.post([weak = weak_from_this(), work = std::move(work)] {
      auto leg = weak.lock();
      if (leg && !leg->ended) work(*leg);
    });
  }
  // Loads each atomic counter separately, so the copied values may come from slightly different
  // moments.
  Received snapshot() const {
    return {audioPackets, videoPackets, audioBuffers, loudAudioBuffers, videoFrames, nonBlackFrames, lastMeanColour};
  }

  platform::RunLoop& loop;
  std::unique_ptr<platform::gst::GstPipeline> pipeline;
  // The pipeline's element, for the streaming threads: it stays while the
  // pipeline stops (which waits for them), though `pipeline` is already
  // empty then.
  GstElement* pipelineElement = nullptr;
  GstElement* webrtc = nullptr;
  std::string account;
  std::string forwardTo;  // the channel prefix this client's media is forwarded on; empty: not forwarded
  // Called on the loop with the answer SDP, or with no value when no answer can be made.
  Answered answered;
  Candidate candidate;
  std::vector<std::string> mids;
  bool isAnswered = false;
  // Candidates as (m-line index, text) held until isAnswered, then emitted in arrival order.
  std::vector<std::pair<int, std::string>> pending;
  std::atomic<bool> ended{false};
  std::atomic<long> audioPackets{0}, videoPackets{0}, audioBuffers{0}, loudAudioBuffers{0}, videoFrames{0},
      nonBlackFrames{0};
  std::atomic<unsigned> lastMeanColour{0};
};

namespace {

using Leg = MediaCallLegs::Leg;

// Probe on webrtcbin's incoming RTP pad: a buffer list adds its length, so a list of 5 packets
// adds 5, and a single buffer adds 1; data is the leg's audio or video packet counter.
GstPadProbeReturn countPackets(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto* counter = static_cast<std::atomic<long>*>(data);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
    *counter += gst_buffer_list_length(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
  else
    *counter += 1;
  return GST_PAD_PROBE_OK;
}

// Probe on decoded sound, which the caps filter fixes as mono S16LE: takes the RMS over all
// samples, so a constant amplitude of 1000 gives RMS 1000 > 330 and counts as loud. A buffer that
// cannot be mapped is not counted at all; an empty one counts, but never as loud.
GstPadProbeReturn measureSound(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto* leg = static_cast<Leg*>(data);
  GstMapInfo map;
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
  const auto* samples = reinterpret_cast<const std::int16_t*>(map.data);
  const std::size_t count = map.size / 2;
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  gst_buffer_unmap(buffer, &map);
  ++leg->audioBuffers;
  if (count > 0 && std::sqrt(sum / static_cast<double>(count)) > kLoudRms) ++leg->loudAudioBuffers;
  return GST_PAD_PROBE_OK;
}

// Probe on decoded I420 pictures: samples the three planes, keeps the brightest luma sample and
// each plane's mean, and turns the means into RGB for lastMeanColour; an unmappable frame or
// unknown caps leaves every counter untouched.
GstPadProbeReturn measurePicture(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
  auto* leg = static_cast<Leg*>(data);
  GstCaps* caps = gst_pad_get_current_caps(pad);
  GstVideoInfo video;
  const bool known = caps && gst_video_info_from_caps(&video, caps);
  if (caps) gst_caps_unref(caps);
  GstVideoFrame frame;
  if (!known || !gst_video_frame_map(&frame, &video, GST_PAD_PROBE_INFO_BUFFER(info), GST_MAP_READ))
    return GST_PAD_PROBE_OK;
  int maxLuma = 0;
  double means[3] = {0, 0, 0};
  for (int plane = 0; plane < 3; ++plane) {
    const auto* base = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
    const int width = GST_VIDEO_FRAME_COMP_WIDTH(&frame, plane);
    const int height = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, plane);
    double sum = 0;
    long n = 0;
    // Steps of 2 in both directions read a quarter of the samples; the 320x240 luma plane gives
    // 160x120 = 19200.
    for (int y = 0; y < height; y += 2)
      for (int x = 0; x < width; x += 2) {
        const int value = base[static_cast<std::size_t>(y) * stride + x];
        sum += value;
        ++n;
        if (plane == 0 && value > maxLuma) maxLuma = value;
      }
    means[plane] = n ? sum / n : 0;
  }
  gst_video_frame_unmap(&frame);
  ++leg->videoFrames;
  // One sampled luma value above 60 is enough to count the frame as non-black.
  if (maxLuma > kNonBlackLuma) ++leg->nonBlackFrames;
  auto clamp = [](double v) { return static_cast<unsigned>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  // The usual limited-range BT.601 conversion applied to the plane means, each channel clamped to
  // 0..255; black means (Y 16, U and V 128) give 0x000000.
  const double y = 1.164 * (means[0] - 16), u = means[1] - 128, v = means[2] - 128;
  leg->lastMeanColour = (clamp(y + 1.596 * v) << 16) | (clamp(y - 0.392 * u - 0.813 * v) << 8) | clamp(y + 2.017 * u);
  return GST_PAD_PROBE_OK;
}

// Runs on a streaming thread when webrtcbin exposes a stream from the client. It takes the media
// kind from the pad's current caps, or from queried caps, and treats anything but "video" as
// audio. It then builds a bin that depayloads, decodes and normalises the stream, measures it at
// the identity named measure, and ends in a fakesink behind a tee.
void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
  auto* leg = static_cast<Leg*>(data);
  if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC || leg->ended) return;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  const gchar* media = caps && gst_caps_get_size(caps) > 0
                           ? gst_structure_get_string(gst_caps_get_structure(caps, 0), "media")
                           : nullptr;
  const bool video = media && std::strcmp(media, "video") == 0;
  if (caps) gst_caps_unref(caps);
  std::string description =
      video ? "queue ! rtpvp8depay ! vp8dec ! videoconvert ! videoscale ! videorate"
              " ! video/x-raw,format=I420,width=320,height=240,framerate=15/1,pixel-aspect-ratio=1/1"
              " ! identity name=measure ! tee name=t t. ! queue ! fakesink sync=false"
            : "queue ! rtpopusdepay ! opusdec ! audioconvert ! audioresample"
              " ! audio/x-raw,format=S16LE,rate=48000,channels=1 ! identity name=measure ! tee name=t"
              " t. ! queue ! fakesink sync=false";
  // In Forward mode the tee's second branch publishes the decoded stream on this account's
  // channel, which the other leg's inter source reads as its peer channel.
  if (!leg->forwardTo.empty())
    description += video ? " t. ! queue ! intervideosink channel=" + leg->forwardTo + "-video"
                         : " t. ! queue ! interaudiosink channel=" + leg->forwardTo + "-audio";
  GError* error = nullptr;
  GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
  if (!bin) {
    LOG_WARN("test call server cannot take media: " << (error ? error->message : "?"));
    if (error) g_error_free(error);
    return;
  }
  // Uses pipelineElement rather than pipeline, since this runs off the loop thread.
  gst_bin_add(GST_BIN(leg->pipelineElement), bin);
  GstElement* measure = gst_bin_get_by_name(GST_BIN(bin), "measure");
  GstPad* measured = gst_element_get_static_pad(measure, "src");
  // The measurement probe sits after the caps filter, so it only sees 320x240 I420 pictures or
  // mono S16LE sound.
  gst_pad_add_probe(measured, GST_PAD_PROBE_TYPE_BUFFER, video ? measurePicture : measureSound, leg, nullptr);
  gst_object_unref(measured);
  gst_object_unref(measure);
  // Brings the new bin to the pipeline's state before linking, so it can take data once the pad is
  // linked.
  gst_element_sync_state_with_parent(bin);
  GstPad* sink = gst_element_get_static_pad(bin, "sink");
  gst_pad_link(pad, sink);
  gst_object_unref(sink);
  // Packets are counted at webrtcbin's own output pad, before depayloading, so they count even
  // when decoding fails.
  gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                    countPackets, video ? &leg->videoPackets : &leg->audioPackets, nullptr);
}

// Called on a GStreamer thread for each local candidate and posts it to the loop. There the m-line
// index becomes the mid recorded from the answer, or an empty mid when the index is past the known
// mids.
void onIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer data) {
  static_cast<Leg*>(data)->post([mline, text = std::string(candidate ? candidate : "")](Leg& leg) {
    leg.candidate(mline < leg.mids.size() ? leg.mids[mline] : std::string(), static_cast<int>(mline), text);
  });
}

// Runs `next` with whether the promise was answered without an error, and
// its reply (which may be empty), on the thread that answers it.
struct Step {
  std::function<void(bool ok, const GstStructure*)> next;
};
// The Step is heap-allocated and freed by the promise's destroy notify, so next lives exactly as
// long as the promise; ok is false when there is no reply or the reply has an "error" field.
GstPromise* then(std::function<void(bool ok, const GstStructure*)> next) {
  return gst_promise_new_with_change_func(
      [](GstPromise* promise, gpointer data) {
        const bool replied = gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED;
        const GstStructure* reply = replied ? gst_promise_get_reply(promise) : nullptr;
        static_cast<Step*>(data)->next(replied && !(reply && gst_structure_has_field(reply, "error")), reply);
      },
      new Step{std::move(next)}, [](gpointer data) { delete static_cast<Step*>(data); });
}

// Reports failure through the loop, because callers may be on a streaming thread; post drops it if
// the leg has ended meanwhile.
void failAnswer(Leg& leg) {
  leg.post([](Leg& l) {
    if (l.answered) l.answered(std::nullopt);
  });
}

}  // namespace

// Each instance takes the next "callserverN-" prefix, so two servers in one process never share an
// inter channel.
MediaCallLegs::MediaCallLegs(platform::RunLoop& loop, Mode mode)
    : loop_(loop), mode_(mode), channelPrefix_("callserver" + std::to_string(servers++) + "-") {
  platform::gst::ensureInitialized();
}

// Iterates a copy because endLeg erases from legs_.
MediaCallLegs::~MediaCallLegs() {
  auto legs = legs_;
  for (auto& [account, leg] : legs) endLeg(account);
}

void MediaCallLegs::answer(const std::string& account, const std::string& peer, const std::string& offer,
                           Answered answered, Candidate candidate) {
  // Candidates the client sent before its leg existed.
  std::vector<std::pair<int, std::string>> early;
  // Taken before endLeg(account), which erases this account's early_ entry; any earlier leg of the
  // account is ended and replaced.
  if (auto it = early_.find(account); it != early_.end()) early = std::move(it->second);
  endLeg(account);
  auto leg = std::make_shared<Leg>(loop_);
  leg->account = account;
  leg->answered = std::move(answered);
  leg->candidate = std::move(candidate);
  // This leg's incoming media is published on prefix+account; the other leg reads it as
  // prefix+peer.
  if (mode_ == Mode::Forward) leg->forwardTo = channelPrefix_ + account;
  platform::MediaError error;
  leg->pipeline = platform::gst::GstPipeline::launch("webrtcbin name=webrtc bundle-policy=max-bundle", loop_, error);
  // A launch failure answers synchronously with no value, and the leg is never stored.
  if (!leg->pipeline) {
    leg->answered(std::nullopt);
    return;
  }
  leg->pipelineElement = leg->pipeline->element();
  leg->webrtc = leg->pipeline->byName("webrtc");
  const std::string peerChannel = channelPrefix_ + peer;
  // What the server sends on each offered line, in the offer's order.
  for (const auto& line : platform::sdpMediaLines(offer)) {
    const bool video = line.kind == "video";
    if (!video && line.kind != "audio") continue;
    std::string source;
    if (mode_ == Mode::Forward)
      source = video ? "intervideosrc channel=" + peerChannel + "-video" : "interaudiosrc channel=" + peerChannel + "-audio";
    else
      source = video ? "videotestsrc is-live=true pattern=ball" : "audiotestsrc is-live=true wave=sine freq=880 volume=0.4";
    const std::string description =
        video ? source +
                    " ! videoconvert ! videoscale ! videorate ! video/x-raw,format=I420,width=320,height=240,"
                    "framerate=15/1 ! queue ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=15 ! rtpvp8pay pt=96"
                    " ! capsfilter caps=\"" + kVideoCaps + "\""
              : source + " ! audioconvert ! audioresample ! audio/x-raw,rate=48000,channels=1 ! queue ! opusenc" +
                    " ! rtpopuspay pt=111 ! capsfilter caps=\"" + kAudioCaps + "\"";
    GError* parseError = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &parseError);
    if (!bin) {
      LOG_WARN("test call server cannot send " << line.kind << ": " << (parseError ? parseError->message : "?"));
      if (parseError) g_error_free(parseError);
      continue;
    }
    gst_bin_add(GST_BIN(leg->pipeline->element()), bin);
    GstPad* sinkPad = gst_element_request_pad_simple(leg->webrtc, "sink_%u");
    GstPad* src = gst_element_get_static_pad(bin, "src");
    gst_pad_link(src, sinkPad);
    gst_object_unref(src);
    gst_object_unref(sinkPad);
  }
  // Both handlers get the raw Leg pointer; endLeg disconnects them by that same pointer.
  g_signal_connect(leg->webrtc, "pad-added", G_CALLBACK(onPadAdded), leg.get());
  g_signal_connect(leg->webrtc, "on-ice-candidate", G_CALLBACK(onIceCandidate), leg.get());
  gst_element_set_state(leg->pipeline->element(), GST_STATE_PLAYING);
  // Once stored, addCandidate queues into pending until the answer; early candidates go there too.
  legs_[account] = leg;
  leg->pending = std::move(early);

  GstSDPMessage* sdp = nullptr;
  // An offer that does not parse fails the answer through the loop, while the stored leg and its
  // pipeline stay.
  if (gst_sdp_message_new_from_text(offer.c_str(), &sdp) != GST_SDP_OK || !sdp) {
    failAnswer(*leg);
    return;
  }
  GstWebRTCSessionDescription* remote = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_OFFER, sdp);
  Leg* raw = leg.get();
  std::weak_ptr<Leg> weak = leg;
  // Promise chain set-remote-description, then create-answer, then set-local-description. Each
  // callback runs on a GStreamer thread, so it checks the weak pointer and ended before touching
  // the leg and hands the result to the loop.
  GstPromise* offered = then([weak, raw](bool ok, const GstStructure*) {
    auto leg = weak.lock();
    if (!leg || leg->ended) return;
    if (!ok) {
      failAnswer(*leg);
      return;
    }
    g_signal_emit_by_name(raw->webrtc, "create-answer", nullptr, then([weak, raw](bool ok, const GstStructure* reply) {
                            auto leg = weak.lock();
                            if (!leg || leg->ended) return;
                            GstWebRTCSessionDescription* answer = nullptr;
                            if (!ok || !reply || !gst_structure_get(reply, "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION,
                                                             &answer, nullptr) ||
                                !answer) {
                              failAnswer(*leg);
                              return;
                            }
                            gchar* text = gst_sdp_message_as_text(answer->sdp);
                            std::string sdpText = text ? text : "";
                            g_free(text);
                            GstPromise* set = gst_promise_new();
                            // The local description is set without waiting; its promise is
                            // released at once.
                            g_signal_emit_by_name(raw->webrtc, "set-local-description", answer, set);
                            gst_promise_unref(set);
                            gst_webrtc_session_description_free(answer);
                            // On the loop it records each answered line's mid for onIceCandidate,
                            // marks the leg answered and reports the SDP. It then flushes queued
                            // candidates in order; from here on addCandidate sends directly.
                            leg->post([sdpText](Leg& l) {
                              for (const auto& line : platform::sdpMediaLines(sdpText)) l.mids.push_back(line.mid);
                              l.isAnswered = true;
                              l.answered(sdpText);
                              for (const auto& [index, candidate] : l.pending)
                                g_signal_emit_by_name(l.webrtc, "add-ice-candidate", static_cast<guint>(index),
                                                      candidate.c_str());
                              l.pending.clear();
                            });
                          }));
  });
  g_signal_emit_by_name(leg->webrtc, "set-remote-description", remote, offered);
  gst_webrtc_session_description_free(remote);
}

// Routes a client candidate by the leg's state: no leg yet goes to early_, a leg not yet answered
// to pending, and an answered leg straight to webrtcbin.
void MediaCallLegs::addCandidate(const std::string& account, int sdpMLineIndex, const std::string& candidate) {
  auto it = legs_.find(account);
  if (it == legs_.end()) {
    early_[account].emplace_back(sdpMLineIndex, candidate);
    return;
  }
  Leg& leg = *it->second;
  if (!leg.isAnswered) {
    leg.pending.emplace_back(sdpMLineIndex, candidate);
    return;
  }
  g_signal_emit_by_name(leg.webrtc, "add-ice-candidate", static_cast<guint>(sdpMLineIndex), candidate.c_str());
}

// With no leg, only early_ is cleared. Otherwise ended makes queued posts and promise callbacks do
// nothing, the handlers are disconnected, the counters are snapshotted and the pipeline is
// stopped; the local shared_ptr keeps the leg alive until return.
void MediaCallLegs::endLeg(const std::string& account) {
  early_.erase(account);
  auto it = legs_.find(account);
  if (it == legs_.end()) return;
  std::shared_ptr<Leg> leg = it->second;
  legs_.erase(it);
  leg->ended = true;
  g_signal_handlers_disconnect_by_data(leg->webrtc, leg.get());
  ended_[account] = leg->snapshot();
  leg->pipeline.reset();
}

// A live leg's counters come first, then the snapshot of the account's last ended leg, else all
// zeros.
MediaCallLegs::Received MediaCallLegs::received(const std::string& account) const {
  if (auto it = legs_.find(account); it != legs_.end()) return it->second->snapshot();
  if (auto it = ended_.find(account); it != ended_.end()) return it->second;
  return {};
}

}  // namespace peer
