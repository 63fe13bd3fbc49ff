/*
 * Plays one file once through a GStreamer pipeline that runs from filesrc through decodebin to the
 * speaker description. prepareToPlay launches the pipeline and prerolls it to paused, and play
 * sets it playing. onMessage receives the bus messages on the run loop, ends playback at end of
 * stream or on an error, and tells the delegate. error_ holds the last failure, and stop drops the
 * pipeline so that the next play builds a new one.
 */
#include "platform/gst/GstAudioPlayer.h"

#include "platform/gst/GstPipeline.h"

namespace platform::gst {

namespace {
// Bounds each blocking state change here, both the preroll to paused and the return to null.
constexpr std::chrono::milliseconds kPrerollWait{3000};
}

GstAudioPlayer::GstAudioPlayer(RunLoop& loop, std::filesystem::path file, std::string speaker)
    : loop_(loop), file_(std::move(file)), speaker_(std::move(speaker)) {}

GstAudioPlayer::~GstAudioPlayer() = default;

bool GstAudioPlayer::prepareToPlay() {
  // Already launched: the earlier outcome is reported and nothing is relaunched.
  if (pipeline_) return !error_;
  MediaError error;
  pipeline_ = GstPipeline::launch("filesrc name=file ! decodebin ! audioconvert ! audioresample ! " + speaker_, loop_,
                                  error);
  if (!pipeline_) {
    error_ = error;
    return false;
  }
  // The location is set before any state change, because filesrc opens the file as it leaves the
  // null state.
  g_object_set(pipeline_->byName("file"), "location", file_.c_str(), nullptr);
  pipeline_->setMessageHandler([this](GstMessage* message) { onMessage(message); });
  // Prerolling decodes the first buffer, so an unreadable file fails here and not in play; the
  // reset lets a later call try again.
  if (!pipeline_->changeState(GST_STATE_PAUSED, kPrerollWait)) {
    error_ = pipeline_->firstError().value_or(MediaError{"GStreamer", "The clip cannot be played"});
    pipeline_.reset();
    return false;
  }
  return true;
}

bool GstAudioPlayer::play() {
  if (playing_) return true;
  if (!prepareToPlay()) return false;
  // Only an outright failure counts, because the change to playing may complete later; on failure
  // playing_ stays false.
  if (gst_element_set_state(pipeline_->element(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return false;
  playing_ = true;
  return true;
}

void GstAudioPlayer::stop() {
  playing_ = false;
  // Messages still on their way are dropped with the pipeline.
  pipeline_.reset();
}

void GstAudioPlayer::onMessage(GstMessage* message) {
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  // Before play, and after stop or a finish, every message is ignored; while playing, only end of
  // stream and error matter.
  if (!playing_ || (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR)) return;
  // Cleared before the delegate runs, so isPlaying reads false inside the callback and a second
  // EOS or error is ignored.
  playing_ = false;
  std::optional<MediaError> error;
  if (type == GST_MESSAGE_ERROR) error = errorOf(message);
  pipeline_->changeState(GST_STATE_NULL, kPrerollWait);
  // The delegate may destroy this player: nothing after the call.
  AudioPlayerDelegate* delegate = delegate_;
  if (!delegate) return;
  if (error)
    delegate->audioPlayerDecodeErrorDidOccur(*this, *error);
  else
    delegate->audioPlayerDidFinishPlaying(*this, true);
}

}  // namespace platform::gst
