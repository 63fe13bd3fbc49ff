#include "platform/gst/GstAudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/Files.h"
#include "platform/gst/GstPipeline.h"

namespace platform::gst {

namespace {

// Level readings below this are silence.
constexpr float kSilence = -160.0f;

// The first channel's RMS level in dB of a "level" message; nothing for
// other messages.
std::optional<float> levelOf(GstMessage* message) {
  const GstStructure* s = gst_message_get_structure(message);
  if (!s || !gst_structure_has_name(s, "level")) return std::nullopt;
  const GValue* rms = gst_structure_get_value(s, "rms");
  if (!rms) return std::nullopt;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  // The level element still hands its per-channel values as a GValueArray.
  auto* values = static_cast<GValueArray*>(g_value_get_boxed(rms));
  if (!values || values->n_values == 0) return std::nullopt;
  const double db = g_value_get_double(g_value_array_get_nth(values, 0));
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!std::isfinite(db)) return kSilence;
  return std::max(static_cast<float>(db), kSilence);
}

}  // namespace

// The span of sound the encoder has been given, from its buffers' times.
struct GstAudioRecorder::Clock {
  std::atomic<std::int64_t> first{-1};
  std::atomic<std::int64_t> end{0};
};

std::string GstAudioRecorder::description(const std::string& source, const AudioRecordingSettings& settings) {
  return source + " ! audioconvert ! audioresample ! audio/x-raw,rate=" + std::to_string(settings.sampleRate) +
         ",channels=" + std::to_string(settings.channels) +
         " ! level name=meter interval=100000000 post-messages=" + (settings.meteringEnabled ? "true" : "false") +
         " ! voaacenc name=encoder ! mp4mux ! filesink name=file";
}

GstAudioRecorder::GstAudioRecorder(RunLoop& loop, std::string source, std::filesystem::path file,
                                   AudioRecordingSettings settings)
    : loop_(loop), source_(std::move(source)), file_(std::move(file)), settings_(settings),
      clock_(std::make_shared<Clock>()) {}

GstAudioRecorder::~GstAudioRecorder() {
  if (drainLimit_) loop_.cancel(drainLimit_);
  pipeline_.reset();
}

bool GstAudioRecorder::prepareToRecord() {
  if (pipeline_) return true;
  MediaError error;
  auto pipeline = GstPipeline::launch(description(source_, settings_), loop_, error);
  if (!pipeline) return false;
  // The sink keeps the mode of a file it finds: the clip is the user's alone.
  makePrivateFile(file_);
  g_object_set(pipeline->byName("file"), "location", file_.c_str(), nullptr);
  // Counts the sound that reaches the encoder, whether the source is live or not.
  GstPad* pad = gst_element_get_static_pad(pipeline->byName("encoder"), "sink");
  auto* clock = new std::shared_ptr<Clock>(clock_);
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
        auto& c = **static_cast<std::shared_ptr<Clock>*>(data);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (GST_BUFFER_PTS_IS_VALID(buffer)) {
          const auto pts = static_cast<std::int64_t>(GST_BUFFER_PTS(buffer));
          std::int64_t none = -1;
          c.first.compare_exchange_strong(none, pts);
          const auto duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
          c.end.store(pts + static_cast<std::int64_t>(duration));
        }
        return GST_PAD_PROBE_OK;
      },
      clock, [](gpointer data) { delete static_cast<std::shared_ptr<Clock>*>(data); });
  gst_object_unref(pad);
  pipeline->setMessageHandler([this](GstMessage* message) { onMessage(message); });
  // Opens the input device, so a missing or busy one is found here.
  if (!pipeline->changeState(GST_STATE_READY, kStateWait)) return false;
  pipeline_ = std::move(pipeline);
  return true;
}

bool GstAudioRecorder::record() {
  if (recording_) return true;
  if (draining_ || !prepareToRecord()) return false;
  if (gst_element_set_state(pipeline_->element(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    pipeline_.reset();
    return false;
  }
  recording_ = true;
  return true;
}

void GstAudioRecorder::stop() {
  if (!recording_) return;
  recording_ = false;
  draining_ = true;
  pipeline_->sendEndOfStream();
  drainLimit_ = loop_.schedule(kDrainLimit, [this] {
    drainLimit_ = 0;
    finish(MediaError{"GStreamer", "The recording did not end"});
  });
}

double GstAudioRecorder::currentTime() const {
  const std::int64_t first = clock_->first.load();
  if (first < 0) return 0;
  return static_cast<double>(std::max<std::int64_t>(0, clock_->end.load() - first)) / GST_SECOND;
}

void GstAudioRecorder::updateMeters() { meter_ = lastLevel_; }

float GstAudioRecorder::averagePowerForChannel(int channel) const { return channel == 0 ? meter_ : kSilence; }

bool GstAudioRecorder::deleteRecording() {
  if (recording_ || draining_) return false;
  pipeline_.reset();
  std::error_code ec;
  return std::filesystem::remove(file_, ec);
}

void GstAudioRecorder::onMessage(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT:
      if (auto level = levelOf(message)) lastLevel_ = *level;
      break;
    case GST_MESSAGE_EOS:
      finish(std::nullopt);
      break;
    case GST_MESSAGE_ERROR:
      finish(errorOf(message));
      break;
    default:
      break;
  }
}

void GstAudioRecorder::finish(const std::optional<MediaError>& error) {
  if (!recording_ && !draining_) return;
  recording_ = false;
  draining_ = false;
  if (drainLimit_) loop_.cancel(drainLimit_);
  drainLimit_ = 0;
  // Stopping closes the file; nothing streams from here on.
  pipeline_->changeState(GST_STATE_NULL, kStateWait);
  // The delegate may destroy this recorder: nothing after the call.
  AudioRecorderDelegate* delegate = delegate_;
  if (!delegate) return;
  if (error)
    delegate->audioRecorderEncodeErrorDidOccur(*this, *error);
  else
    delegate->audioRecorderDidFinishRecording(*this, true);
}

}  // namespace platform::gst
