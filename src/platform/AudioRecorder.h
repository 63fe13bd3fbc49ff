#pragma once
#include <filesystem>
#include <string>

#include "platform/MediaError.h"

namespace platform {

class AudioRecorder;

// Voice clip settings: AAC in an MPEG-4 file. The phone's settings also carry
// a linear-PCM bit depth of 8, which an AAC encoder does not use.
struct AudioRecordingSettings {
  int sampleRate = 11025;
  int channels = 1;
  int linearPcmBitDepth = 8;
  bool meteringEnabled = true;
};

// Told on the main thread how a recording ended.
class AudioRecorderDelegate {
 public:
  virtual ~AudioRecorderDelegate() = default;
  // After stop (or the end of the input): the file is complete.
  virtual void audioRecorderDidFinishRecording(AudioRecorder& /*recorder*/, bool /*successfully*/) {}
  // The recording broke off; the file is not usable.
  virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder& /*recorder*/, const MediaError& /*error*/) {}
};

// Records the default input into one file. Main thread only.
class AudioRecorder {
 public:
  virtual ~AudioRecorder() = default;

  virtual void setDelegate(AudioRecorderDelegate* delegate) = 0;
  // Makes the file and readies the input; false when that fails.
  virtual bool prepareToRecord() = 0;
  // Starts (preparing first if needed); false when the recording cannot start.
  virtual bool record() = 0;
  // Ends the recording: the input is drained to the end of the stream, then
  // the delegate hears the finish (later, on the main thread). Nothing when
  // not recording.
  virtual void stop() = 0;
  // True from a successful record() until stop() or a failure.
  virtual bool isRecording() const = 0;
  // Seconds of sound recorded so far.
  virtual double currentTime() const = 0;
  // Takes the latest level reading; averagePowerForChannel answers it in dB
  // (-160 for silence, up to 0 for full scale).
  virtual void updateMeters() = 0;
  virtual float averagePowerForChannel(int channel) const = 0;
  // Removes the file (the recorder must not be recording).
  virtual bool deleteRecording() = 0;
  virtual const std::filesystem::path& url() const = 0;
};

}  // namespace platform
