#include "platform/gst/GstSoundPlayer.h"

#include <algorithm>

#include "platform/gst/GstPipeline.h"

namespace platform::gst {

namespace {
// Only the queue's thread waits this long, for an audio server that stalls.
constexpr std::chrono::milliseconds kSoundPrerollWait{3000};
// How often a wait asks whether it is still wanted.
constexpr std::chrono::milliseconds kAbandonedCheck{20};
}  // namespace

GstSoundPlayer::GstSoundPlayer(SerialQueue& queue, std::filesystem::path file, std::string speaker,
                               std::function<bool()> abandoned)
    : queue_(queue), file_(std::move(file)), speaker_(std::move(speaker)), abandoned_(std::move(abandoned)) {}

GstSoundPlayer::~GstSoundPlayer() = default;

bool GstSoundPlayer::prepareToPlay() {
  if (pipeline_) return true;
  error_.reset();
  MediaError error;
  auto post = [queue = &queue_, rewinds = rewinds_](std::function<void()> task) {
    const unsigned at = rewinds->load();
    queue->async([rewinds, at, task = std::move(task)] {
      if (rewinds->load() == at) task();
    });
  };
  pipeline_ =
      GstPipeline::launch("filesrc name=file ! decodebin ! audioconvert ! audioresample ! " + speaker_, post, error);
  if (!pipeline_) {
    error_ = error;
    return false;
  }
  g_object_set(pipeline_->byName("file"), "location", file_.c_str(), nullptr);
  pipeline_->setMessageHandler([this](GstMessage* message) { onMessage(message); });
  if (!waitForPreroll()) {
    error_ = pipeline_->firstError().value_or(MediaError{"GStreamer", "The sound cannot be played"});
    pipeline_.reset();
    return false;
  }
  return true;
}

bool GstSoundPlayer::waitForPreroll() {
  if (!abandoned_) return pipeline_->changeState(GST_STATE_PAUSED, kSoundPrerollWait);
  GstElement* element = pipeline_->element();
  GstStateChangeReturn result = gst_element_set_state(element, GST_STATE_PAUSED);
  // In short waits, so a sound nobody wants any more lets the queue go at once.
  const auto deadline = std::chrono::steady_clock::now() + kSoundPrerollWait;
  while (result == GST_STATE_CHANGE_ASYNC && !abandoned_()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const auto wait = std::min(left, kAbandonedCheck);
    result = gst_element_get_state(element, nullptr, nullptr, static_cast<GstClockTime>(wait.count()) * GST_MSECOND);
  }
  return result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
}

bool GstSoundPlayer::play() {
  if (playing_) return true;
  if (!prepareToPlay()) return false;
  if (gst_element_set_state(pipeline_->element(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // Built again at the next play.
    pipeline_.reset();
    return false;
  }
  playing_ = true;
  return true;
}

void GstSoundPlayer::stop() {
  if (!playing_) return;
  playing_ = false;
  rewind();
}

void GstSoundPlayer::rewind() {
  if (!pipeline_) return;
  GstElement* element = pipeline_->element();
  gst_element_set_state(element, GST_STATE_PAUSED);
  // A flushing seek ends the streaming of the round before; the pipeline
  // then decodes up to the first sound again by itself.
  const bool sought = gst_element_seek_simple(element, GST_FORMAT_TIME,
                                              static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
  if (!sought) {
    // Read again from the start.
    gst_element_set_state(element, GST_STATE_READY);
    gst_element_set_state(element, GST_STATE_PAUSED);
  }
  ++*rewinds_;
}

void GstSoundPlayer::onMessage(GstMessage* message) {
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type == GST_MESSAGE_ERROR) {
    // Also while it stands readied (the speaker went away): built again at
    // the next play.
    error_ = errorOf(message);
    pipeline_.reset();
  }
  if (!playing_ || (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR)) return;
  playing_ = false;
  std::optional<MediaError> error;
  if (type == GST_MESSAGE_ERROR)
    error = error_;
  else
    rewind();
  // The delegate may destroy this player: nothing after the call.
  AudioPlayerDelegate* delegate = delegate_;
  if (!delegate) return;
  if (error)
    delegate->audioPlayerDecodeErrorDidOccur(*this, *error);
  else
    delegate->audioPlayerDidFinishPlaying(*this, true);
}

}  // namespace platform::gst
