#pragma once
#include <gst/gst.h>

#include <optional>
#include <atomic>
#include <memory>
#include <string>

#include "platform/AudioRecorder.h"
#include "platform/RunLoop.h"

namespace platform::gst {

class GstPipeline;

// Records the source through the `level` meter into AAC in an MPEG-4 file.
// Stopping sends the end of the stream and the finish follows once the file
// is complete; a source that ends by itself finishes the same way.
class GstAudioRecorder : public AudioRecorder {
 public:
  // How long a stopped recording may take to drain before it counts as broken.
  static constexpr Duration kDrainLimit{5000};

  GstAudioRecorder(RunLoop& loop, std::string source, std::filesystem::path file, AudioRecordingSettings settings);
  ~GstAudioRecorder() override;

  void setDelegate(AudioRecorderDelegate* delegate) override { delegate_ = delegate; }
  bool prepareToRecord() override;
  bool record() override;
  void stop() override;
  bool isRecording() const override { return recording_; }
  double currentTime() const override;
  void updateMeters() override;
  float averagePowerForChannel(int channel) const override;
  bool deleteRecording() override;
  const std::filesystem::path& url() const override { return file_; }

  // The launch description of the recording pipeline for a source.
  static std::string description(const std::string& source, const AudioRecordingSettings& settings);

 private:
  struct Clock;
  void onMessage(GstMessage* message);
  void finish(const std::optional<MediaError>& error);

  RunLoop& loop_;
  std::string source_;
  std::filesystem::path file_;
  AudioRecordingSettings settings_;
  AudioRecorderDelegate* delegate_ = nullptr;
  std::unique_ptr<GstPipeline> pipeline_;
  // Written by the streaming thread, read on the main thread.
  std::shared_ptr<Clock> clock_;
  bool recording_ = false;
  bool draining_ = false;
  float lastLevel_ = -160.0f;
  float meter_ = -160.0f;
  RunLoop::TaskId drainLimit_ = 0;
};

}  // namespace platform::gst
