#include "platform/gst/GstVideoCaptureSession.h"

#include "platform/Files.h"
#include "platform/gst/GstPipeline.h"
#include "platform/gst/PreviewFrames.h"

namespace platform::gst {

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
    : loop_(loop), camera_(std::move(camera)), frames_(std::make_shared<PreviewFrames>(loop)) {
  setPreviewHandler({});
}

GstVideoCaptureSession::GstVideoCaptureSession(RunLoop& loop, std::shared_ptr<GstDevice> camera, std::string shape)
    : loop_(loop), device_(std::move(camera)), shape_(std::move(shape)), frames_(std::make_shared<PreviewFrames>(loop)) {
  setPreviewHandler({});
}

GstVideoCaptureSession::~GstVideoCaptureSession() {
  if (drainLimit_) loop_.cancel(drainLimit_);
  frames_->setHandler({});
  pipeline_.reset();
}

void GstVideoCaptureSession::setPreviewHandler(std::function<void(const VideoFrame&)> handler) {
  preview_ = std::move(handler);
  // The first picture tells that the camera started.
  frames_->setHandler([this](const VideoFrame& frame) {
    sawPicture_ = true;
    if (preview_) preview_(frame);
  });
}

bool GstVideoCaptureSession::runPipeline(bool recording, MediaError& error) {
  pipeline_.reset();
  if (!hasCamera()) {
    error = {"Camera", "There is no camera"};
    return false;
  }
  // A device's element is put in front of the rest, which starts at "shape".
  auto pipeline = GstPipeline::launch(description(device_ ? "identity name=shape ! " + shape_ : camera_, recording), loop_, error);
  if (!pipeline) return false;
  if (device_) {
    GstElement* source = gst_device_create_element(device_.get(), "camera");
    if (!source) {
      error = {"Camera", "The camera's device is gone"};
      return false;
    }
    gst_bin_add(GST_BIN(pipeline->element()), source);
    if (!gst_element_link(source, pipeline->byName("shape"))) {
      error = {"Camera", "The camera gives no pictures that can be shown"};
      return false;
    }
  }
  if (recording) {
    // The sink keeps the mode of a file it finds: the clip is the user's alone.
    makePrivateFile(file_);
    g_object_set(pipeline->byName("file"), "location", file_.c_str(), nullptr);
  }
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
  sawPicture_ = false;
  running_ = runPipeline(false, error);
  if (!running_) failToStart(error, false);
}

void GstVideoCaptureSession::failToStart(const MediaError& error, bool recording) {
  if (drainLimit_) loop_.cancel(drainLimit_);
  drainLimit_ = 0;
  running_ = recording_ = draining_ = false;
  pipeline_.reset();
  // The recording asked for goes with the camera: its file is not a clip.
  if (recording && !file_.empty()) {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }
  // Told later, as the camera's own errors are.
  loop_.post([this, error, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired() && !running_ && startFailure_) startFailure_(error);
  });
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
  if (!running_) sawPicture_ = false;
  running_ = recording_ = runPipeline(true, error);
  if (!recording_) failToStart(error, true);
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
      if (!sawPicture_ && !draining_) {
        failToStart(errorOf(message), recording_);
      } else if (recording_ || draining_) {
        finishRecording(errorOf(message));
      } else {
        // Lost while only the preview ran: said as a camera that did not start.
        failToStart(errorOf(message), false);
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
