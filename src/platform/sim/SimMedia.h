#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MediaBackend.h"
#include "platform/sim/SimRunLoop.h"

namespace platform::sim {

class SimAudioRecorder;
class SimAudioPlayer;
class SimClipPlayer;
class SimVideoCaptureSession;

// Media on the virtual clock for the logic tests. A recording lasts as long
// as virtual time runs between record() and stop(); its file says so
// ("SIMAUDIO <milliseconds>"), and a player of such a file plays that long.
// Finishes arrive as posts, after the call that caused them, as the real
// backend's do. The public fields are what a test sets.
class SimMedia : public MediaBackend {
 public:
  explicit SimMedia(SimRunLoop& loop);
  ~SimMedia() override;

  // Devices.
  bool audioInput = true;
  // The cameras the desktop's device monitor lists; nothing while it has
  // not given its first list. A session keeps the camera it was made with,
  // as the real one does; listCameras() changes the list as a plug does.
  std::optional<std::vector<std::string>> cameras = std::vector<std::string>{"Camera"};
  // The listed cameras cannot be started (busy, or gone since the list).
  bool cameraFailsToStart = false;
  // The monitor's new list, told to the handler after this call.
  void listCameras(std::vector<std::string> names);
  // Recorders: refusals at each step and the level the meter reads.
  std::optional<MediaError> failMakingRecorder;
  bool failPreparingRecorder = false;
  bool failStartingRecorder = false;
  float inputLevel = -160.0f;
  // Players.
  std::optional<MediaError> failMakingPlayer;
  std::optional<MediaError> playerError;
  bool failStartingPlayer = false;
  // Voice clips (makeClipPlayer) answer later, as the real player's thread
  // does: a clip's player is made and readied this long after it was asked
  // for. With `clipReadyingHangs` the clips asked for meanwhile are never
  // readied and nothing is ever told of them (an audio server that stalls).
  Duration clipReadying{10};
  bool clipReadyingHangs = false;
  // Video recordings: an error the finish reports, or an empty file.
  std::optional<MediaError> videoRecordingError;
  bool writeEmptyVideo = false;

  // The recorder, player and session last made and still alive.
  SimAudioRecorder* recorder() const { return recorder_; }
  SimAudioPlayer* player() const { return player_; }
  SimVideoCaptureSession* videoSession() const { return session_; }
  int playersMade() const { return playersMade_; }
  int exports() const { return exports_; }

  // Writes a sound file the simulation plays for `seconds`.
  static bool writeSoundFile(const std::filesystem::path& file, double seconds);
  static bool writeVideoFile(const std::filesystem::path& file, double seconds);

  AudioSession& audioSession() override { return session; }
  bool isAudioInputAvailable() override { return audioInput; }
  std::unique_ptr<AudioRecorder> makeAudioRecorder(const std::filesystem::path& file,
                                                   const AudioRecordingSettings& settings, MediaError& error) override;
  // A clip's player, as its clip player makes them (and counts them).
  std::unique_ptr<AudioPlayer> makeAudioPlayer(const std::filesystem::path& file, MediaError& error);
  std::unique_ptr<ClipPlayer> makeClipPlayer() override;
  bool devicesListed() override { return cameras.has_value(); }
  void setDevicesChangedHandler(std::function<void()> handler) override { devicesChanged_ = std::move(handler); }
  std::unique_ptr<VideoCaptureSession> makeVideoCaptureSession() override;
  double durationOfAudioFile(const std::filesystem::path& file) override;
  // A 4 x 3 frame for a simulated video file; nothing otherwise.
  std::optional<VideoFrame> firstFrameOfVideo(const std::filesystem::path& file) override;
  // Copies a simulated video file.
  void exportToMp4(const std::filesystem::path& source, const std::filesystem::path& target,
                   std::function<void(bool ok)> completion) override;

  AudioSession session;

 private:
  friend class SimAudioRecorder;
  friend class SimAudioPlayer;
  friend class SimClipPlayer;
  friend class SimVideoCaptureSession;

  SimRunLoop& loop_;
  std::function<void()> devicesChanged_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  SimAudioRecorder* recorder_ = nullptr;
  SimAudioPlayer* player_ = nullptr;
  SimVideoCaptureSession* session_ = nullptr;
  int playersMade_ = 0;
  int exports_ = 0;
};

class SimAudioRecorder : public AudioRecorder {
 public:
  SimAudioRecorder(SimMedia& media, std::filesystem::path file, AudioRecordingSettings settings);
  ~SimAudioRecorder() override;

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

  const AudioRecordingSettings& settings() const { return settings_; }
  // The encoder breaks down now; the delegate hears of it next.
  void failEncoding(MediaError error);
  int meterUpdates() const { return meterUpdates_; }

 private:
  SimMedia& media_;
  std::filesystem::path file_;
  AudioRecordingSettings settings_;
  AudioRecorderDelegate* delegate_ = nullptr;
  bool prepared_ = false;
  bool recording_ = false;
  TimePoint started_{};
  Duration recorded_{0};
  float power_ = -160.0f;
  int meterUpdates_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class SimAudioPlayer : public AudioPlayer {
 public:
  SimAudioPlayer(SimMedia& media, std::filesystem::path file);
  ~SimAudioPlayer() override;

  void setDelegate(AudioPlayerDelegate* delegate) override { delegate_ = delegate; }
  bool prepareToPlay() override;
  std::optional<MediaError> error() const override { return error_; }
  bool play() override;
  void stop() override;
  bool isPlaying() const override { return playing_; }

  const std::filesystem::path& file() const { return file_; }
  // The clip cannot be decoded further; the delegate hears of it next.
  void failDecoding(MediaError error);

 private:
  SimMedia& media_;
  std::filesystem::path file_;
  AudioPlayerDelegate* delegate_ = nullptr;
  std::optional<MediaError> error_;
  double seconds_ = 0;
  bool playing_ = false;
  RunLoop::TaskId end_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class SimClipPlayer : public ClipPlayer, private AudioPlayerDelegate {
 public:
  explicit SimClipPlayer(SimMedia& media) : media_(media) {}
  ~SimClipPlayer() override;

  void setDelegate(ClipPlayerDelegate* delegate) override { delegate_ = delegate; }
  void play(const std::filesystem::path& file) override;
  void stop() override;

 private:
  void start(const std::filesystem::path& file);
  void letGo();
  void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) override;
  void audioPlayerDecodeErrorDidOccur(AudioPlayer& player, const MediaError& error) override;

  SimMedia& media_;
  ClipPlayerDelegate* delegate_ = nullptr;
  std::unique_ptr<AudioPlayer> player_;
  RunLoop::TaskId readying_ = 0;
};

class SimVideoCaptureSession : public VideoCaptureSession {
 public:
  // `camera`: the listed camera's name; empty: none.
  SimVideoCaptureSession(SimMedia& media, std::string camera);
  ~SimVideoCaptureSession() override;

  bool hasCamera() const override { return !camera_.empty(); }
  void startRunning() override;
  void stopRunning() override;
  bool isRunning() const override { return running_; }
  void startRecording(const std::filesystem::path& file, VideoRecordingDelegate* delegate) override;
  void stopRecording() override;
  bool isRecording() const override { return recording_; }
  void setPreviewHandler(std::function<void(const VideoFrame&)> handler) override { preview_ = std::move(handler); }
  void setStartFailureHandler(std::function<void(const MediaError&)> handler) override {
    startFailure_ = std::move(handler);
  }

  // Hands the preview a frame, as the camera would while running.
  void showFrame(const VideoFrame& frame);
  // The camera goes away in the middle of a recording: the clip's file is
  // complete (what was filmed) and the finish is told, with no stop asked.
  void endRecordingByItself();
  // The camera goes away while only the preview runs: it stops, and the
  // start failure's handler hears of it.
  void loseCamera();
  int timesStarted() const { return timesStarted_; }
  const std::filesystem::path& file() const { return file_; }
  const std::string& camera() const { return camera_; }

 private:
  // False, with the failure told later, when the camera cannot start.
  bool start();

  SimMedia& media_;
  std::string camera_;
  std::function<void(const VideoFrame&)> preview_;
  std::function<void(const MediaError&)> startFailure_;
  VideoRecordingDelegate* delegate_ = nullptr;
  std::filesystem::path file_;
  bool running_ = false;
  bool recording_ = false;
  int timesStarted_ = 0;
  int generation_ = 0;
  TimePoint started_{};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::sim
