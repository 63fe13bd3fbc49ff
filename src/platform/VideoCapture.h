#pragma once
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/MediaError.h"
#include "platform/VideoFrame.h"

namespace platform {

// Told on the main thread when a recording's file is complete.
class VideoRecordingDelegate {
 public:
  virtual ~VideoRecordingDelegate() = default;
  // `error` is set when the file was not written whole.
  virtual void captureDidFinishRecording(const std::filesystem::path& /*file*/,
                                         const std::optional<MediaError>& /*error*/) {}
};

// The camera as one capture session: a running session shows preview frames;
// a recording writes the picture alone (no sound) into a 3GPP file with H.264.
// Main thread only.
class VideoCaptureSession {
 public:
  virtual ~VideoCaptureSession() = default;

  // Whether a camera (or the test source standing in for one) is there.
  virtual bool hasCamera() const = 0;
  virtual void startRunning() = 0;
  // Stops the camera; a recording under way ends without being finished
  // (its delegate hears nothing).
  virtual void stopRunning() = 0;
  virtual bool isRunning() const = 0;

  // Starts the session if needed and records into the file; the delegate is
  // told when the file is complete after stopRecording(), or of a failure.
  virtual void startRecording(const std::filesystem::path& file, VideoRecordingDelegate* delegate) = 0;
  virtual void stopRecording() = 0;
  virtual bool isRecording() const = 0;

  // Frames for the preview, on the main thread while the session runs (the
  // latest only when the main thread falls behind). Empty to stop.
  virtual void setPreviewHandler(std::function<void(const VideoFrame&)> handler) = 0;
  // Told on the main thread when the camera could not be started (gone,
  // busy, refused) before it gave a picture, or was lost afterwards while
  // no recording ran: the session stops, and a recording it was asked for
  // ends without its finish. Empty to stop.
  virtual void setStartFailureHandler(std::function<void(const MediaError&)> handler) = 0;
};

}  // namespace platform
