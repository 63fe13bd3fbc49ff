/*
 * Owns the capture session that the media backend makes, and remakes it on each camera opening.
 * openCamera waits for the device list through a run-loop timer or the devices-changed handler,
 * whichever fires first. finishOpening then hands the result to the screen once. Preview frames
 * fan out to observers that are keyed by id and removed by their tokens. stopOrNot_ is cleared
 * when recording starts and set by stopVideoRecording. captureDidFinishRecording reads it to
 * decide whether a clip is reported as finished or deleted.
 */
#include "data/VideoCaptureManager.h"

#include "core/SharedInstance.h"
#include "data/ArchiveManager.h"
#include "platform/Dates.h"
#include "platform/Files.h"
#include "platform/Logger.h"

namespace data {

// The token first drops its own observer and then takes over the other's. The other token's owner
// is nulled, so its destructor removes nothing.
VideoCaptureManager::PreviewToken& VideoCaptureManager::PreviewToken::operator=(PreviewToken&& other) noexcept {
  if (this != &other) {
    reset();
    owner_ = other.owner_;
    id_ = other.id_;
    other.owner_ = nullptr;
  }
  return *this;
}

void VideoCaptureManager::PreviewToken::reset() {
  // Because owner_ is nulled after the erase, a second reset does nothing.
  if (owner_) owner_->previewObservers_.erase(id_);
  owner_ = nullptr;
}

VideoCaptureManager& VideoCaptureManager::shareVideoCapureManager() {
  return core::SharedInstance<VideoCaptureManager>::require();
}

// Nothing of the camera is read here: the device list is read when a
// camera screen opens.
VideoCaptureManager::VideoCaptureManager(platform::RunLoop& loop, platform::MediaBackend& media,
                                         ArchiveManager& archive)
    : loop_(loop), media_(media), archive_(archive) {}

VideoCaptureManager::~VideoCaptureManager() {
  // The timer and handlers capture `this`, so they are cancelled or cleared before the manager
  // goes.
  if (openingLimit_) loop_.cancel(openingLimit_);
  media_.setDevicesChangedHandler({});
  if (session_) {
    session_->setPreviewHandler({});
    session_->setStartFailureHandler({});
    session_->stopRunning();
  }
}

platform::VideoCaptureSession& VideoCaptureManager::session() {
  if (!session_) replaceSession();
  return *session_;
}

void VideoCaptureManager::replaceSession() {
  // The old session's handlers are cleared before it stops, so its late frames or failures never
  // reach the manager.
  if (session_) {
    session_->setPreviewHandler({});
    session_->setStartFailureHandler({});
    session_->stopRunning();
  }
  session_ = media_.makeVideoCaptureSession();
  session_->setPreviewHandler([this](const platform::VideoFrame& frame) { deliverFrame(frame); });
  session_->setStartFailureHandler([this](const platform::MediaError& error) {
    LOG_WARN("camera not started: " + error.description);
    // Cleared so that a finish callback for the clip counts as unstopped, and its file is deleted.
    stopOrNot_ = false;
    if (delegate_) delegate_->videoCameraCouldNotStart();
  });
}

void VideoCaptureManager::openCamera(std::function<void(bool found)> opened) {
  // A new opening replaces any earlier one: its timer is cancelled and its callback is never
  // called.
  if (openingLimit_) loop_.cancel(openingLimit_);
  openingLimit_ = 0;
  opened_ = std::move(opened);
  if (media_.devicesListed()) {
    // Answered after this call, as a wait would be.
    loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
      // `alive` expires with the manager, so a task run after destruction does nothing. A later
      // opening that is still waiting for the list, or a stopRunning, also leaves this task with
      // nothing to do.
      if (!alive.expired() && opened_ && !openingLimit_) finishOpening(true);
    });
    return;
  }
  // The first list, or the timeout, reaches finishOpening, and finishOpening cancels whichever of
  // the two is left.
  media_.setDevicesChangedHandler([this] { finishOpening(true); });
  openingLimit_ = loop_.schedule(kFirstListWait, [this] {
    // Zeroed before finishOpening so that the task running now is not cancelled.
    openingLimit_ = 0;
    finishOpening(false);
  });
}

// `listed`: whether the monitor has a list; without one there is no camera.
void VideoCaptureManager::finishOpening(bool listed) {
  if (openingLimit_) loop_.cancel(openingLimit_);
  openingLimit_ = 0;
  media_.setDevicesChangedHandler({});
  // The callback is moved out and cleared before the call, so a second arrival finds nothing to
  // answer.
  auto opened = std::move(opened_);
  opened_ = {};
  if (!opened) return;
  if (session_ && (session_->isRunning() || session_->isRecording())) session_->stopRunning();
  if (listed) {
    replaceSession();
  } else {
    session_.reset();
  }
  // When there is no list, session_ is null and the && stops before it is used, so a timeout
  // answers false.
  opened(listed && session_->hasCamera());
}

VideoCaptureManager::PreviewToken VideoCaptureManager::addPreviewObserver(PreviewObserver observer) {
  // Ids only grow from 1 and are never reused, so an old token cannot remove a newer observer.
  const int id = nextObserverId_++;
  previewObservers_[id] = std::move(observer);
  return PreviewToken(this, id);
}

void VideoCaptureManager::deliverFrame(const platform::VideoFrame& frame) {
  // Copied: an observer may go while the frame is handed round.
  auto observers = previewObservers_;
  for (auto& [id, observer] : observers)
    if (previewObservers_.count(id)) observer(frame);
}

void VideoCaptureManager::startRecordingVideoToPath(const std::filesystem::path& path) {
  // The path is kept for stopRunning's deletion and for changeVideoType.
  movpath_ = path;
  // Each clip is passed on only when it is the one stopped.
  stopOrNot_ = false;
  // The session starts itself for the recording (once: a camera that cannot
  // start is told of once).
  session().startRecording(path, this);
}

void VideoCaptureManager::stopVideoRecording() {
  if (!isRecording()) return;
  session_->stopRecording();
  // This marks the clip as asked to end, for captureDidFinishRecording.
  stopOrNot_ = true;
}

void VideoCaptureManager::stopRunning() {
  // An opening under way is dropped with the screen that asked.
  if (openingLimit_) loop_.cancel(openingLimit_);
  openingLimit_ = 0;
  opened_ = {};
  media_.setDevicesChangedHandler({});
  if (!session_) return;
  // The clip is unfinished when it is still recording, or when it was stopped but its finish has
  // not arrived yet.
  const bool unfinished = session_->isRecording() || (stopOrNot_ && !movpath_.empty());
  session_->stopRunning();
  if (unfinished && !movpath_.empty()) {
    std::error_code ec;
    std::filesystem::remove(movpath_, ec);
  }
  stopOrNot_ = false;
}

void VideoCaptureManager::captureDidFinishRecording(const std::filesystem::path& file,
                                                    const std::optional<platform::MediaError>& error) {
  // The flag is read and cleared, so each clip's flag is used only once.
  const bool stopped = stopOrNot_;
  stopOrNot_ = false;
  // A clip counts as written only with no error and a non-empty file.
  const bool written = !error && platform::fileSize(file) > 0;
  if (!written) {
    LOG_WARN("short video not recorded: " + (error ? error->description : std::string("empty file")));
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (delegate_) delegate_->videoRecordingDidFail();
    return;
  }
  if (!stopped) {
    // Nobody asked for this clip to end: it is not sent, and not left behind.
    LOG_WARN("short video ended without being stopped; dropped");
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (delegate_) delegate_->videoRecordingDidEndUnstopped();
    return;
  }
  if (delegate_) delegate_->videoRecordingDidFinished();
}

std::optional<platform::VideoFrame> VideoCaptureManager::getImage(const std::filesystem::path& path) const {
  return media_.firstFrameOfVideo(path);
}

void VideoCaptureManager::changeVideoType(std::function<void(std::optional<std::filesystem::path>)> done) {
  std::error_code ec;
  // Without a recorded file, `done` is never called.
  if (movpath_.empty() || !std::filesystem::is_regular_file(movpath_, ec)) return;
  // The name is the local time to the second, so two exports within the same second share a
  // target.
  const std::filesystem::path target =
      archive_.absoluteDocumentPath() /
      ("output-" + platform::formatLocal(platform::nowUnix(), "yyyy-MM-dd-HH:mm:ss") + ".mp4");
  media_.exportToMp4(movpath_, target, [target, done = std::move(done)](bool ok) {
    if (done) done(ok ? std::optional<std::filesystem::path>(target) : std::nullopt);
  });
}

}  // namespace data
