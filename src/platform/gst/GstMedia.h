#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/MediaBackend.h"
#include "platform/RunLoop.h"
#include "platform/gst/DesktopDevices.h"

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
  // The launch description used for the desktop's microphone.
  static constexpr const char* kDesktopMicrophone = "autoaudiosrc";
  // What follows a camera source (the monitor's own device, or a test camera).
  static constexpr const char* kDesktopCameraShape =
      "videoconvert ! videoscale ! video/x-raw,width=480,height=360,pixel-aspect-ratio=1/1";

  // `desktop` is the program's device monitor, which the sources left
  // empty in `devices` are read from; none: the desktop has no devices.
  GstMedia(RunLoop& loop, GstMediaDevices devices = {}, DesktopDevices* desktop = nullptr);
  ~GstMedia() override;

  AudioSession& audioSession() override { return session_; }
  bool isAudioInputAvailable() override;
  std::unique_ptr<AudioRecorder> makeAudioRecorder(const std::filesystem::path& file,
                                                   const AudioRecordingSettings& settings, MediaError& error) override;
  // Its clips play on a thread of their own ("voice clips"), made at the
  // first clip and ended with the player.
  std::unique_ptr<ClipPlayer> makeClipPlayer() override;
  std::unique_ptr<AudioPlayer> makeSoundPlayer(const std::filesystem::path& file, SerialQueue& queue,
                                               MediaError& error) override;
  bool devicesListed() override;
  void setDevicesChangedHandler(std::function<void()> handler) override;
  std::unique_ptr<VideoCaptureSession> makeVideoCaptureSession() override;
  double durationOfAudioFile(const std::filesystem::path& file) override;
  std::optional<VideoFrame> firstFrameOfVideo(const std::filesystem::path& file) override;
  void exportToMp4(const std::filesystem::path& source, const std::filesystem::path& target,
                   std::function<void(bool ok)> completion) override;

 private:
  // The microphone's description; empty when there is none. Without one of
  // its own it asks the program's device monitor, which never probes here.
  std::string microphone() const;

  RunLoop& loop_;
  GstMediaDevices devices_;
  DesktopDevices* desktop_;
  std::function<void()> devicesChanged_;
  // Posted work checks that the media still live.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  AudioSession session_;
  // Exports under way, by number.
  std::map<int, std::unique_ptr<GstPipeline>> exports_;
  int nextExport_ = 1;
};

}  // namespace platform::gst
