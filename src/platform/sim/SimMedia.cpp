/*
 * Fakes media on the simulated run loop. Sound and video files are text files holding a mark and a
 * length in milliseconds. Recorders, players and capture sessions register themselves with
 * SimMedia so a test can reach and drive them, and SimMedia's public fail and error fields steer
 * how they behave. Each delegate callback goes through a post or a schedule and first checks a
 * shared alive flag, so an object destroyed before its callback runs stays silent.
 */
#include "platform/sim/SimMedia.h"

#include <cstdio>

#include "platform/Files.h"
#include "platform/Mp4Boxes.h"

namespace platform::sim {

namespace {

constexpr const char* kSoundMark = "SIMAUDIO ";
constexpr const char* kVideoMark = "SIMVIDEO ";

// The milliseconds a simulated file of that kind says it lasts.
std::optional<long long> simulatedLength(const std::filesystem::path& file, const std::string& mark) {
  auto bytes = readWholeFile(file);
  // rfind(mark, 0) matches only at offset 0, so the file must start with the mark; stoll then
  // reads the number after it, e.g. "SIMAUDIO 2500" gives 2500, and throws when no number follows.
  if (!bytes || bytes->rfind(mark, 0) != 0) return std::nullopt;
  try {
    return std::stoll(bytes->substr(mark.size()));
  } catch (...) {
    return std::nullopt;
  }
}

bool writeMarked(const std::filesystem::path& file, const std::string& mark, double seconds) {
  // Rounds to the nearest millisecond: 2.5004 s is written as 2500 and 0.0006 s as 1, followed by
  // a newline.
  return writeFileAtomically(file, mark + std::to_string(static_cast<long long>(seconds * 1000.0 + 0.5)) + "\n");
}

MediaError missingFile(const std::filesystem::path& file) {
  return {"Resource", "The file \"" + file.filename().string() + "\" does not exist"};
}

}  // namespace

SimMedia::SimMedia(SimRunLoop& loop) : loop_(loop) {}
SimMedia::~SimMedia() = default;

bool SimMedia::writeSoundFile(const std::filesystem::path& file, double seconds) {
  return writeMarked(file, kSoundMark, seconds);
}

bool SimMedia::writeVideoFile(const std::filesystem::path& file, double seconds) {
  return writeMarked(file, kVideoMark, seconds);
}

std::unique_ptr<AudioRecorder> SimMedia::makeAudioRecorder(const std::filesystem::path& file,
                                                           const AudioRecordingSettings& settings, MediaError& error) {
  if (failMakingRecorder) {
    error = *failMakingRecorder;
    return nullptr;
  }
  return std::make_unique<SimAudioRecorder>(*this, file, settings);
}

std::unique_ptr<AudioPlayer> SimMedia::makeAudioPlayer(const std::filesystem::path& file, MediaError& error) {
  if (failMakingPlayer) {
    error = *failMakingPlayer;
    return nullptr;
  }
  // Only a negative fileSize counts as a missing file here.
  if (fileSize(file) < 0) {
    error = missingFile(file);
    return nullptr;
  }
  // playersMade_ counts only players that were actually made, not refused ones.
  ++playersMade_;
  return std::make_unique<SimAudioPlayer>(*this, file);
}

std::unique_ptr<ClipPlayer> SimMedia::makeClipPlayer() { return std::make_unique<SimClipPlayer>(*this); }

void SimMedia::listCameras(std::vector<std::string> names) {
  cameras = std::move(names);
  // The real monitor's list reaches the main thread by a post.
  loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired() && devicesChanged_) devicesChanged_();
  });
}

std::unique_ptr<VideoCaptureSession> SimMedia::makeVideoCaptureSession() {
  // An unset or empty camera list gives a session with no camera name, whose start then fails with
  // "There is no camera".
  const bool any = cameras && !cameras->empty();
  return std::make_unique<SimVideoCaptureSession>(*this, any ? cameras->front() : std::string());
}

double SimMedia::durationOfAudioFile(const std::filesystem::path& file) {
  // A marked file reports its stored length, e.g. 2500 gives 2.5 s; any other file is read as MP4,
  // and 0 comes back when that read fails.
  if (auto ms = simulatedLength(file, kSoundMark)) return static_cast<double>(*ms) / 1000.0;
  auto info = readMp4Info(file);
  return info ? info->audioSeconds() : 0.0;
}

std::optional<VideoFrame> SimMedia::firstFrameOfVideo(const std::filesystem::path& file) {
  // Any marked video, whatever its length, yields the same 4 by 3 frame: a stride of 16 over 3
  // rows makes 48 bytes, every one 0x80.
  if (!simulatedLength(file, kVideoMark)) return std::nullopt;
  VideoFrame frame;
  frame.width = 4;
  frame.height = 3;
  frame.stride = 16;
  frame.pixels = std::make_shared<const std::vector<std::uint8_t>>(48, std::uint8_t{0x80});
  return frame;
}

void SimMedia::exportToMp4(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::function<void(bool ok)> completion) {
  ++exports_;
  auto length = simulatedLength(source, kVideoMark);
  // The target gets the source's length in a fresh marked file; a source that is not a marked
  // video fails without writing, and the result still arrives one post later.
  const bool ok = length && writeVideoFile(target, static_cast<double>(*length) / 1000.0);
  loop_.post([completion = std::move(completion), ok] {
    if (completion) completion(ok);
  });
}

// Recorder.

SimAudioRecorder::SimAudioRecorder(SimMedia& media, std::filesystem::path file, AudioRecordingSettings settings)
    : media_(media), file_(std::move(file)), settings_(settings) {
  // A later recorder replaces this one as media_.recorder_, which is why the destructor clears the
  // pointer only while it still points here.
  media_.recorder_ = this;
}

SimAudioRecorder::~SimAudioRecorder() {
  *alive_ = false;
  if (media_.recorder_ == this) media_.recorder_ = nullptr;
}

bool SimAudioRecorder::prepareToRecord() {
  if (media_.failPreparingRecorder) return false;
  // An empty file is created once; a failed write leaves prepared_ false, so the next call tries
  // again.
  if (!prepared_) prepared_ = writeFileAtomically(file_, "");
  return prepared_;
}

bool SimAudioRecorder::record() {
  // A second record while recording keeps the first start time.
  if (recording_) return true;
  if (media_.failStartingRecorder || !prepareToRecord()) return false;
  recording_ = true;
  started_ = media_.loop_.now();
  return true;
}

double SimAudioRecorder::currentTime() const {
  // While recording, the time runs on the virtual clock; after stop it holds the recorded length.
  const Duration d = recording_ ? media_.loop_.now() - started_ : recorded_;
  return static_cast<double>(d.count()) / 1000.0;
}

void SimAudioRecorder::updateMeters() {
  ++meterUpdates_;
  power_ = media_.inputLevel;
}

float SimAudioRecorder::averagePowerForChannel(int channel) const { return channel == 0 ? power_ : -160.0f; }

void SimAudioRecorder::stop() {
  if (!recording_) return;
  recording_ = false;
  recorded_ = media_.loop_.now() - started_;
  // The file gets its length only at stop, replacing the empty file written by prepare.
  writeMarked(file_, kSoundMark, static_cast<double>(recorded_.count()) / 1000.0);
  // The file is complete once the end of the stream went through.
  media_.loop_.post([this, alive = alive_] {
    if (*alive && delegate_) delegate_->audioRecorderDidFinishRecording(*this, true);
  });
}

void SimAudioRecorder::failEncoding(MediaError error) {
  // failEncoding neither writes the file nor updates recorded_, so currentTime afterwards reads
  // whatever recorded_ held before.
  recording_ = false;
  media_.loop_.post([this, alive = alive_, error = std::move(error)] {
    if (*alive && delegate_) delegate_->audioRecorderEncodeErrorDidOccur(*this, error);
  });
}

bool SimAudioRecorder::deleteRecording() {
  if (recording_) return false;
  std::error_code ec;
  // The error_code overload reports failure as false instead of throwing; a file that is already
  // gone also gives false.
  return std::filesystem::remove(file_, ec);
}

// Player.

SimAudioPlayer::SimAudioPlayer(SimMedia& media, std::filesystem::path file) : media_(media), file_(std::move(file)) {
  media_.player_ = this;
}

SimAudioPlayer::~SimAudioPlayer() {
  *alive_ = false;
  // A pending end is cancelled so it cannot run after the player is gone.
  if (end_) media_.loop_.cancel(end_);
  if (media_.player_ == this) media_.player_ = nullptr;
}

bool SimAudioPlayer::prepareToPlay() {
  seconds_ = media_.durationOfAudioFile(file_);
  error_ = media_.playerError;
  // playerError is copied when preparing; a length of 0, from an unmarked or unreadable file,
  // makes preparing fail.
  return seconds_ > 0;
}

bool SimAudioPlayer::play() {
  if (media_.failStartingPlayer || (seconds_ <= 0 && !prepareToPlay())) return false;
  playing_ = true;
  // The end is scheduled at the rounded length: a 1.2345 s file finishes after 1235 ms on the
  // virtual clock.
  end_ = media_.loop_.schedule(Duration(static_cast<long long>(seconds_ * 1000.0 + 0.5)), [this, alive = alive_] {
    if (!*alive) return;
    // end_ is cleared first because this task has already run, so a later stop must not cancel it.
    end_ = 0;
    playing_ = false;
    if (delegate_) delegate_->audioPlayerDidFinishPlaying(*this, true);
  });
  return true;
}

void SimAudioPlayer::stop() {
  if (end_) media_.loop_.cancel(end_);
  end_ = 0;
  playing_ = false;
}

void SimAudioPlayer::failDecoding(MediaError error) {
  // Stopping cancels the pending end, so the delegate hears the decode error and no finish.
  stop();
  media_.loop_.post([this, alive = alive_, error = std::move(error)] {
    if (*alive && delegate_) delegate_->audioPlayerDecodeErrorDidOccur(*this, error);
  });
}

// Voice clips.

SimClipPlayer::~SimClipPlayer() { letGo(); }

void SimClipPlayer::letGo() {
  // Cancelling the pending start and dropping the player means a clip replaced before it was ready
  // never starts.
  if (readying_) media_.loop_.cancel(readying_);
  readying_ = 0;
  player_.reset();
}

void SimClipPlayer::play(const std::filesystem::path& file) {
  letGo();
  // With clipReadyingHangs a clip neither starts nor fails.
  if (media_.clipReadyingHangs) return;
  readying_ = media_.loop_.schedule(media_.clipReadying, [this, file] {
    readying_ = 0;
    start(file);
  });
}

void SimClipPlayer::stop() { letGo(); }

void SimClipPlayer::start(const std::filesystem::path& file) {
  MediaError error;
  player_ = media_.makeAudioPlayer(file, error);
  if (!player_) {
    if (delegate_) delegate_->clipDidFail(ClipFailure::NotMade, error);
    return;
  }
  // The clip player becomes the player's delegate so the player's finish and decode errors turn
  // into clip events.
  player_->setDelegate(this);
  // startClip gives a failure or nothing; on failure the player is dropped before the delegate is
  // told.
  if (const auto failure = startClip(*player_)) {
    player_.reset();
    if (delegate_) delegate_->clipDidFail(failure->failure, failure->error);
    return;
  }
  if (delegate_) delegate_->clipDidStart();
}

void SimClipPlayer::audioPlayerDidFinishPlaying(AudioPlayer&, bool) {
  // The finished player stays until the next clip (a test may look at it).
  if (delegate_) delegate_->clipDidFinish();
}

void SimClipPlayer::audioPlayerDecodeErrorDidOccur(AudioPlayer&, const MediaError& error) {
  if (delegate_) delegate_->clipDidFail(ClipFailure::BrokeOff, error);
}

// Camera.

SimVideoCaptureSession::SimVideoCaptureSession(SimMedia& media, std::string camera)
    : media_(media), camera_(std::move(camera)) {
  // Like the recorder, the newest session registers itself and the destructor unregisters only
  // itself.
  media_.session_ = this;
}

SimVideoCaptureSession::~SimVideoCaptureSession() {
  *alive_ = false;
  if (media_.session_ == this) media_.session_ = nullptr;
}

bool SimVideoCaptureSession::start() {
  if (running_) return true;
  // Start fails at once with false, and the failure also reaches startFailure_ by a post that
  // stays silent if a later start has succeeded.
  if (camera_.empty() || media_.cameraFailsToStart) {
    MediaError error = camera_.empty() ? MediaError{"Camera", "There is no camera"}
                                       : MediaError{"Camera", "Device '" + camera_ + "' is busy"};
    media_.loop_.post([this, alive = alive_, error] {
      if (*alive && !running_ && startFailure_) startFailure_(error);
    });
    return false;
  }
  running_ = true;
  ++timesStarted_;
  return true;
}

// The result is dropped; a failure still reaches startFailure_.
void SimVideoCaptureSession::startRunning() { start(); }

void SimVideoCaptureSession::stopRunning() {
  running_ = false;
  recording_ = false;
  // Raising the generation makes any finish already posted by stopRecording or
  // endRecordingByItself see a different value and stay silent.
  ++generation_;  // a finish on its way is dropped with the camera
}

void SimVideoCaptureSession::startRecording(const std::filesystem::path& file, VideoRecordingDelegate* delegate) {
  file_ = file;
  delegate_ = delegate;
  // If the camera does not start, no file is written and no recording begins, though file_ and
  // delegate_ are already replaced.
  if (!start()) return;
  writeFileAtomically(file, "");
  recording_ = true;
  started_ = media_.loop_.now();
}

void SimVideoCaptureSession::stopRecording() {
  if (!recording_) return;
  recording_ = false;
  const double seconds = static_cast<double>((media_.loop_.now() - started_).count()) / 1000.0;
  // With writeEmptyVideo the file keeps the empty content from startRecording, so it is not a
  // marked video and an export of it fails; videoRecordingError is taken at stop time.
  if (!media_.writeEmptyVideo) SimMedia::writeVideoFile(file_, seconds);
  media_.loop_.post([this, alive = alive_, file = file_, error = media_.videoRecordingError, g = generation_] {
    if (*alive && g == generation_ && delegate_) delegate_->captureDidFinishRecording(file, error);
  });
}

void SimVideoCaptureSession::endRecordingByItself() {
  if (!recording_) return;
  recording_ = false;
  running_ = false;
  const double seconds = static_cast<double>((media_.loop_.now() - started_).count()) / 1000.0;
  // Ending by itself also stops the camera, always writes the length and reports no error.
  SimMedia::writeVideoFile(file_, seconds);
  media_.loop_.post([this, alive = alive_, file = file_, g = generation_] {
    if (*alive && g == generation_ && delegate_) delegate_->captureDidFinishRecording(file, std::nullopt);
  });
}

void SimVideoCaptureSession::loseCamera() {
  // Losing the camera is ignored during a recording; otherwise the "gone" failure goes to
  // startFailure_ unless the camera has started again by then.
  if (!running_ || recording_) return;
  running_ = false;
  media_.loop_.post([this, alive = alive_] {
    if (*alive && !running_ && startFailure_) startFailure_(MediaError{"Camera", "Device '" + camera_ + "' is gone"});
  });
}

void SimVideoCaptureSession::showFrame(const VideoFrame& frame) {
  // Frames are dropped unless the camera runs and a preview is set.
  if (running_ && preview_) preview_(frame);
}

}  // namespace platform::sim
