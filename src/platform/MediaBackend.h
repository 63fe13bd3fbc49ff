#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/AudioSession.h"
#include "platform/ClipPlayer.h"
#include "platform/Queues.h"
#include "platform/VideoCapture.h"

namespace platform {

// The media the managers are given: the audio session, recorders and players
// of voice clips, the camera, and what can be read from media files.
// GStreamer in the program, simulated in the logic tests.
class MediaBackend {
 public:
  virtual ~MediaBackend() = default;

  virtual AudioSession& audioSession() = 0;
  // Whether there is a microphone (or a test source) to record from.
  virtual bool isAudioInputAvailable() = 0;

  // A recorder for the file with the settings; nullptr, with `error` filled,
  // when none can be made.
  virtual std::unique_ptr<AudioRecorder> makeAudioRecorder(const std::filesystem::path& file,
                                                           const AudioRecordingSettings& settings,
                                                           MediaError& error) = 0;
  // The player of voice clips, which never holds up the main thread;
  // nullptr for media that play no clips.
  virtual std::unique_ptr<ClipPlayer> makeClipPlayer() { return nullptr; }
  // A player of a short sound played again and again (an alert, a ring)
  // by a caller whose own thread must never wait for the media: it is made
  // (by this call), readied, played, stopped and destroyed on the serial
  // queue `queue` only, which also hears its delegate; after each round and
  // each stop it stands readied at its beginning again. nullptr, with
  // `error` filled, when none can be made; media that keep no such players
  // make none.
  virtual std::unique_ptr<AudioPlayer> makeSoundPlayer(const std::filesystem::path& /*file*/, SerialQueue& /*queue*/,
                                                       MediaError& error) {
    error = {"Media", "No sound players on this desktop"};
    return nullptr;
  }
  // Whether the desktop's device monitor has given its first list of devices.
  virtual bool devicesListed() = 0;
  // Runs on the main thread after each new list of the device monitor (the
  // first included); empty to stop. One handler at a time.
  virtual void setDevicesChangedHandler(std::function<void()> handler) = 0;
  // A capture session for the first camera of the device monitor's list as
  // it is now (without a camera when the list has none); the session keeps
  // that camera, and the caller keeps the session while it films.
  virtual std::unique_ptr<VideoCaptureSession> makeVideoCaptureSession() = 0;

  // The length in seconds of a sound file; 0 when it cannot be read.
  virtual double durationOfAudioFile(const std::filesystem::path& file) = 0;
  // The first picture of a video file, turned as its track says it is to be
  // shown; nothing when no picture can be read.
  virtual std::optional<VideoFrame> firstFrameOfVideo(const std::filesystem::path& file) = 0;
  // Writes the video of `source` into an MPEG-4 file at `target`, in the
  // background; `completion` runs on the main thread with whether it worked.
  virtual void exportToMp4(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::function<void(bool ok)> completion) = 0;
};

}  // namespace platform
