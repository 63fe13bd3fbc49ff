#include "platform/gst/GstVideoCaptureSession.h"

#include "platform/gst/GstPipeline.h"
#include "platform/gst/PreviewFrames.h"

namespace platform::gst {

namespace {
constexpr std::chrono::milliseconds kStateWait{3000};
}

std::string GstVideoCaptureSession::description(const std::string& camera, bool recording) {
  // The preview may fall behind: its queue drops old pictures, never the clip's.
  std::string text = camera +
                     " ! tee name=split"
                     " split. ! queue leaky=downstream max-size-buffers=2 ! videoconvert ! video/x-raw,format=RGBA"
                     " ! appsink name=preview sync=false max-buffers=1 drop=true";
  if (recording)
    text +=
        " split. ! queue ! videoconvert ! video/x-raw,format=I420 ! openh264enc ! h264parse ! 3gppmux"
        " ! filesink name=file";
  return text;
}

GstVideoCaptureSession::GstVideoCaptureSession(RunLoop& loop, std::string camera)
    : loop_(loop), camera_(std::move(camera)), frames_(std::make_shared<PreviewFrames>(loop)) {}

GstVideoCaptureSession::~GstVideoCaptureSession() {
  if (drainLimit_) loop_.cancel(drainLimit_);
  frames_->setHandler({});
  pipeline_.reset();
}

void GstVideoCaptureSession::setPreviewHandler(std::function<void(const VideoFrame&)> handler) {
  frames_->setHandler(std::move(handler));
}

bool GstVideoCaptureSession::runPipeline(bool recording, MediaError& error) {
  pipeline_.reset();
  if (camera_.empty()) {
    error = {"Camera", "There is no camera"};
    return false;
  }
  auto pipeline = GstPipeline::launch(description(camera_, recording), loop_, error);
  if (!pipeline) return false;
  if (recording) g_object_set(pipeline->byName("file"), "location", file_.c_str(), nullptr);
  frames_->attach(pipeline->byName("preview"));
  pipeline->setMessageHandler([this](GstMessage* message) { onMessage(message); });
  if (gst_element_set_state(pipeline->element(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    error = pipeline->firstError().value_or(MediaError{"Camera", "The camera cannot start"});
    return false;
  }
  pipeline_ = std::move(pipeline);
  return true;
}

void GstVideoCaptureSession::startRunning() {
  if (running_) return;
  MediaError error;
  running_ = runPipeline(false, error);
}

void GstVideoCaptureSession::stopRunning() {
  if (drainLimit_) loop_.cancel(drainLimit_);
  drainLimit_ = 0;
  running_ = recording_ = draining_ = false;
  pipeline_.reset();
}

void GstVideoCaptureSession::startRecording(const std::filesystem::path& file, VideoRecordingDelegate* delegate) {
  // A recording under way is dropped, as stopRunning drops it.
  if (drainLimit_) loop_.cancel(drainLimit_);
  drainLimit_ = 0;
  draining_ = false;
  file_ = file;
  delegate_ = delegate;
  MediaError error;
  running_ = recording_ = runPipeline(true, error);
  if (!recording_) {
    // Told later, as a finish would be.
    loop_.post([this, file, error, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.expired() || file_ != file || recording_ || !delegate_) return;
      delegate_->captureDidFinishRecording(file, error);
    });
  }
}

void GstVideoCaptureSession::stopRecording() {
  if (!recording_) return;
  recording_ = false;
  draining_ = true;
  pipeline_->sendEndOfStream();
  drainLimit_ = loop_.schedule(kDrainLimit, [this] {
    drainLimit_ = 0;
    finishRecording(MediaError{"GStreamer", "The recording did not end"});
  });
}

void GstVideoCaptureSession::onMessage(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      if (recording_ || draining_) finishRecording(std::nullopt);
      break;
    case GST_MESSAGE_ERROR:
      if (recording_ || draining_) {
        finishRecording(errorOf(message));
      } else {
        running_ = false;
        pipeline_.reset();
      }
      break;
    default:
      break;
  }
}

void GstVideoCaptureSession::finishRecording(const std::optional<MediaError>& error) {
  if (drainLimit_) loop_.cancel(drainLimit_);
  drainLimit_ = 0;
  recording_ = draining_ = false;
  // Stopping closes the file.
  pipeline_->changeState(GST_STATE_NULL, kStateWait);
  pipeline_.reset();
  // The camera keeps running for the next clip unless the recording broke it.
  MediaError restartError;
  if (running_ && !error) running_ = runPipeline(false, restartError);
  if (error) running_ = false;
  if (delegate_) delegate_->captureDidFinishRecording(file_, error);
}

}  // namespace platform::gst
