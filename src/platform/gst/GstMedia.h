#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/MediaBackend.h"
#include "platform/RunLoop.h"

namespace platform::gst {

class GstPipeline;

// Where the media come from and go to, as launch descriptions. Empty
// sources mean the desktop's own devices, when there are any; tests give
// test sources ("audiotestsrc ...", "videotestsrc ...") instead.
struct GstMediaDevices {
  // Produces raw sound (any rate and channels).
  std::string microphone;
  // Takes raw sound.
  std::string speaker = "autoaudiosink";
  // Produces raw pictures.
  std::string camera;
};

// Media on GStreamer: voice clips are AAC at 11025 Hz in MPEG-4, short
// videos H.264 in 3GPP without sound, playback through decodebin. Bus
// messages reach the objects on the run loop's (main) thread.
class GstMedia : public MediaBackend {
 public:
  // The launch descriptions used for the desktop's devices.
  static constexpr const char* kDesktopMicrophone = "autoaudiosrc";
  static constexpr const char* kDesktopCamera =
      "v4l2src ! videoconvert ! videoscale ! video/x-raw,width=480,height=360,pixel-aspect-ratio=1/1";
  // What follows a camera source (the monitor's own device, or a test camera).
  static constexpr const char* kDesktopCameraShape =
      "videoconvert ! videoscale ! video/x-raw,width=480,height=360,pixel-aspect-ratio=1/1";

  GstMedia(RunLoop& loop, GstMediaDevices devices = {});
  ~GstMedia() override;

  AudioSession& audioSession() override { return session_; }
  bool isAudioInputAvailable() override;
  std::unique_ptr<AudioRecorder> makeAudioRecorder(const std::filesystem::path& file,
                                                   const AudioRecordingSettings& settings, MediaError& error) override;
  std::unique_ptr<AudioPlayer> makeAudioPlayer(const std::filesystem::path& file, MediaError& error) override;
  std::unique_ptr<VideoCaptureSession> makeVideoCaptureSession() override;
  double durationOfAudioFile(const std::filesystem::path& file) override;
  std::optional<VideoFrame> firstFrameOfVideo(const std::filesystem::path& file) override;
  void exportToMp4(const std::filesystem::path& source, const std::filesystem::path& target,
                   std::function<void(bool ok)> completion) override;

 private:
  // The microphone's or camera's description; empty when there is none.
  // Without descriptions of its own it asks the program's device monitor
  // (DesktopDevices) and probes only when none runs.
  std::string microphone() const;
  std::string camera() const;

  RunLoop& loop_;
  GstMediaDevices devices_;
  AudioSession session_;
  // Exports under way, by number.
  std::map<int, std::unique_ptr<GstPipeline>> exports_;
  int nextExport_ = 1;
};

}  // namespace platform::gst
