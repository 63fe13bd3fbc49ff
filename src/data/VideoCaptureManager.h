#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/MediaBackend.h"
#include "platform/RunLoop.h"

namespace data {

class ArchiveManager;

// What the capture manager tells of a short video it was asked to stop.
// Both optional; main thread.
class VideoRecordingDidFinishedDelegate {
 public:
  virtual ~VideoRecordingDidFinishedDelegate() = default;
  // The stopped clip's file is complete and not empty.
  virtual void videoRecordingDidFinished() {}
  // The clip could not be written; its file is gone.
  virtual void videoRecordingDidFail() {}
  // The clip ended by itself, not by a stop (the camera went away): it is
  // nobody's to send, and its file is gone.
  virtual void videoRecordingDidEndUnstopped() {}
  // The camera could not be started (busy, gone): nothing runs, and a clip
  // asked for is not filmed.
  virtual void videoCameraCouldNotStart() {}
};

// The owner of the camera: the capture session of the camera the desktop's
// device monitor lists when a camera screen opens, its preview frames for
// the screens, recording to a file, a still of a recorded file and its
// export to MPEG-4. Main thread only.
class VideoCaptureManager : private platform::VideoRecordingDelegate {
 public:
  using PreviewObserver = std::function<void(const platform::VideoFrame&)>;
  // Removes its preview observer when destroyed.
  class PreviewToken {
   public:
    PreviewToken() = default;
    PreviewToken(VideoCaptureManager* owner, int id) : owner_(owner), id_(id) {}
    PreviewToken(PreviewToken&& other) noexcept { *this = std::move(other); }
    PreviewToken& operator=(PreviewToken&& other) noexcept;
    ~PreviewToken() { reset(); }
    void reset();

   private:
    VideoCaptureManager* owner_ = nullptr;
    int id_ = 0;
  };

  // How long a camera screen waits for the device monitor's first list.
  static constexpr platform::Duration kFirstListWait{2000};

  VideoCaptureManager(platform::RunLoop& loop, platform::MediaBackend& media, ArchiveManager& archive);
  // The one the composition root made.
  static VideoCaptureManager& shareVideoCapureManager();
  ~VideoCaptureManager() override;
  VideoCaptureManager(const VideoCaptureManager&) = delete;
  VideoCaptureManager& operator=(const VideoCaptureManager&) = delete;

  // For a camera screen that opens: takes the first camera of the device
  // monitor's list as it is now, waiting up to kFirstListWait for the
  // monitor's first list, and tells `opened` (main thread, never within
  // this call) whether there is one. The camera starts with the preview or
  // a recording. stopRunning() drops an opening under way.
  void openCamera(std::function<void(bool found)> opened);
  // Whether the camera last opened is there.
  bool isCameraAvailable() const { return session_ && session_->hasCamera(); }
  // Each filming screen shows the session's frames through its own observer.
  [[nodiscard]] PreviewToken addPreviewObserver(PreviewObserver observer);

  void setDelegate(VideoRecordingDidFinishedDelegate* delegate) { delegate_ = delegate; }
  VideoRecordingDidFinishedDelegate* delegate() const { return delegate_; }

  // Films into the file: the session runs from here on.
  void startRecordingVideoToPath(const std::filesystem::path& path);
  // Runs the camera for its preview alone (a picture is taken from it).
  void startPreview() { session().startRunning(); }
  // Ends the recording; the delegate hears when the file is complete.
  // Nothing when nothing is recorded.
  void stopVideoRecording();
  // Stops the camera; a recording under way is dropped and its file deleted.
  void stopRunning();
  bool isRecording() const { return session_ && session_->isRecording(); }
  bool isRunning() const { return session_ && session_->isRunning(); }
  bool stopOrNot() const { return stopOrNot_; }
  const std::filesystem::path& movpath() const { return movpath_; }

  // The first picture of the video at `path`, turned as its track says.
  std::optional<platform::VideoFrame> getImage(const std::filesystem::path& path) const;
  // Writes the last recorded file as "output-<yyyy-MM-dd-HH:mm:ss>.mp4" in
  // the documents folder, in the background; `done` hears the file on
  // success (nothing is done without a recorded file).
  void changeVideoType(std::function<void(std::optional<std::filesystem::path>)> done = {});

 private:
  void captureDidFinishRecording(const std::filesystem::path& file,
                                 const std::optional<platform::MediaError>& error) override;
  void deliverFrame(const platform::VideoFrame& frame);
  // The session of the camera last opened; one of the list as it is now
  // when none was opened yet.
  platform::VideoCaptureSession& session();
  void replaceSession();
  void finishOpening(bool found);

  platform::RunLoop& loop_;
  platform::MediaBackend& media_;
  ArchiveManager& archive_;
  std::unique_ptr<platform::VideoCaptureSession> session_;
  VideoRecordingDidFinishedDelegate* delegate_ = nullptr;
  bool stopOrNot_ = false;
  std::filesystem::path movpath_;
  std::map<int, PreviewObserver> previewObservers_;
  int nextObserverId_ = 1;
  std::function<void(bool)> opened_;
  platform::RunLoop::TaskId openingLimit_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace data
