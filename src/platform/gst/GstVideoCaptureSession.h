#pragma once
#include <gst/gst.h>

#include <optional>
#include <memory>
#include <string>

#include "platform/RunLoop.h"
#include "platform/VideoCapture.h"

namespace platform::gst {

class GstPipeline;
class PreviewFrames;

// The camera on GStreamer. While it runs, one pipeline feeds the preview;
// a recording runs a pipeline that also writes H.264 into a 3GPP file (no
// sound). Stopping a recording sends the end of the stream; the delegate
// hears once the file is complete and the preview carries on.
class GstVideoCaptureSession : public VideoCaptureSession {
 public:
  // How long a stopped recording may take to drain before it counts as broken.
  static constexpr Duration kDrainLimit{5000};

  // `camera` is a launch description producing raw pictures; empty: no camera.
  GstVideoCaptureSession(RunLoop& loop, std::string camera);
  // A camera of the device monitor, opened through the device's own element
  // (`shape` follows it: the size the pictures take).
  GstVideoCaptureSession(RunLoop& loop, std::shared_ptr<GstDevice> camera, std::string shape);
  ~GstVideoCaptureSession() override;

  bool hasCamera() const override { return device_ || !camera_.empty(); }
  void startRunning() override;
  void stopRunning() override;
  bool isRunning() const override { return running_; }
  void startRecording(const std::filesystem::path& file, VideoRecordingDelegate* delegate) override;
  void stopRecording() override;
  bool isRecording() const override { return recording_; }
  void setPreviewHandler(std::function<void(const VideoFrame&)> handler) override;
  void setStartFailureHandler(std::function<void(const MediaError&)> handler) override {
    startFailure_ = std::move(handler);
  }

  // The launch description of the camera's pipeline, with a recording branch
  // writing into the element named "file" when `recording`.
  static std::string description(const std::string& camera, bool recording);

 private:
  // Replaces the pipeline by a new one started; false when it cannot start.
  bool runPipeline(bool recording, MediaError& error);
  void onMessage(GstMessage* message);
  void finishRecording(const std::optional<MediaError>& error);
  // The camera did not start, or was lost while no recording ran: everything
  // stops and the handler hears why, later.
  void failToStart(const MediaError& error, bool recording);

  RunLoop& loop_;
  std::string camera_;
  std::shared_ptr<GstDevice> device_;
  std::string shape_;
  std::function<void(const VideoFrame&)> preview_;
  std::function<void(const MediaError&)> startFailure_;
  // Whether the running camera has given a picture yet.
  bool sawPicture_ = false;
  std::shared_ptr<PreviewFrames> frames_;
  std::unique_ptr<GstPipeline> pipeline_;
  VideoRecordingDelegate* delegate_ = nullptr;
  std::filesystem::path file_;
  bool running_ = false;
  bool recording_ = false;
  bool draining_ = false;
  RunLoop::TaskId drainLimit_ = 0;
  // Posted work checks that the session still lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::gst
