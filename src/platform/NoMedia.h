#pragma once
#include "platform/MediaBackend.h"
#include "platform/Mp4Boxes.h"

namespace platform {

// Media for a program that records and plays nothing (the loopback helpers):
// no sound input, no camera, every recorder and player refused; lengths of
// MPEG-4 clips are read from their boxes.
class NoMedia : public MediaBackend {
 public:
  AudioSession& audioSession() override { return session_; }
  bool isAudioInputAvailable() override { return false; }
  std::unique_ptr<AudioRecorder> makeAudioRecorder(const std::filesystem::path&, const AudioRecordingSettings&,
                                                   MediaError& error) override {
    error = unavailable();
    return nullptr;
  }
  bool devicesListed() override { return true; }
  void setDevicesChangedHandler(std::function<void()>) override {}
  std::unique_ptr<VideoCaptureSession> makeVideoCaptureSession() override { return std::make_unique<NoCamera>(); }
  // Clips in MPEG-4 files can still be measured.
  double durationOfAudioFile(const std::filesystem::path& file) override {
    auto info = readMp4Info(file);
    return info ? info->audioSeconds() : 0;
  }
  std::optional<VideoFrame> firstFrameOfVideo(const std::filesystem::path&) override { return {}; }
  void exportToMp4(const std::filesystem::path&, const std::filesystem::path&,
                   std::function<void(bool)> completion) override {
    if (completion) completion(false);
  }

 private:
  struct NoCamera : VideoCaptureSession {
    bool hasCamera() const override { return false; }
    void startRunning() override {}
    void stopRunning() override {}
    bool isRunning() const override { return false; }
    void startRecording(const std::filesystem::path&, VideoRecordingDelegate*) override {}
    void stopRecording() override {}
    bool isRecording() const override { return false; }
    void setPreviewHandler(std::function<void(const VideoFrame&)>) override {}
    void setStartFailureHandler(std::function<void(const MediaError&)>) override {}
  };
  static MediaError unavailable() { return {"Media", "No media on this desktop"}; }
  AudioSession session_;
};

}  // namespace platform
