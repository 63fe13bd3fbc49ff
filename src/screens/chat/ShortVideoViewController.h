#pragma once
#include <QImage>
#include <cstdint>
#include <string>

#include "data/VideoCaptureManager.h"
#include "ui/GuardedDelegate.h"
#include "ui/Screen.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace screens {

// Told the filmed clip's full path and file name.
class GetVideoPathDelegate {
 public:
  virtual ~GetVideoPathDelegate() = default;
  virtual void getVideoPath(const std::string& /*path*/, const std::string& /*name*/) {}
};

// The camera's pictures filling a view (aspect fill).
class VideoPreviewView : public ui::View {
  Q_OBJECT
 public:
  explicit VideoPreviewView(QWidget* parent = nullptr);
  void showFrame(const platform::VideoFrame& frame);
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// The filming screen: the camera's preview over the whole screen and one
// button. Filming starts into "<UUID>.3gp" of the account's file folder as
// soon as the screen is shown and the camera the desktop lists now is found
// (or it says there is none, or that the camera could not start); the
// button stops it, and once the file is
// complete its path and name go to the delegate and the screen closes.
// A clip about to pass what receivers download (100 MiB) is stopped and
// handed over the same way, with a notice. Leaving the screen any other way
// stops the camera and drops the clip; a clip the camera ends by itself is
// dropped too, and the screen says so.
class ShortVideoViewController : public ui::Screen, private data::VideoRecordingDidFinishedDelegate {
  Q_OBJECT
 public:
  // A clip is stopped once its file holds this many bytes: the receivers'
  // download limit less room for what the muxer writes when it ends.
  static constexpr std::int64_t kClipSizeLimit = 100LL * 1024 * 1024 - 4LL * 1024 * 1024;
  // How often the clip's size is looked at while filming.
  static constexpr double kSizeCheckSeconds = 0.5;

  explicit ShortVideoViewController(data::VideoCaptureManager& capture, QWidget* parent = nullptr);
  ~ShortVideoViewController() override;

  void setDelegate(GetVideoPathDelegate* delegate) { delegate_ = delegate; }
  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The preview fills the screen and the button sits 88 points above its
  // bottom: the screen starts under the navigation bar, so its own size, not
  // the window's, keeps the button in sight.
  void layoutSubviews() override;

  // The button.
  void sendMessageAction();
  // Closes the screen without handing anything over.
  void cancelRecordingAction();

  ui::Button* sendButton() const { return sendButton_; }
  VideoPreviewView* preview() const { return preview_; }
  // Says why nothing is filmed (no camera, a failed clip); hidden otherwise.
  ui::Label* noticeLabel() const { return notice_; }

 private:
  void videoRecordingDidFinished() override;
  void videoRecordingDidFail() override;
  void videoRecordingDidEndUnstopped() override;
  void videoCameraCouldNotStart() override;
  void cameraOpened(bool found);
  void close();
  void showNotice(const char* key);
  // While filming: stops the clip that is about to grow past the limit.
  void checkClipSize();

  data::VideoCaptureManager& capture_;
  // The chat under this screen, which may go first.
  ui::GuardedDelegate<GetVideoPathDelegate> delegate_;
  std::string path_;
  std::string name_;
  VideoPreviewView* preview_ = nullptr;
  ui::Button* sendButton_ = nullptr;
  ui::Label* notice_ = nullptr;
  data::VideoCaptureManager::PreviewToken previewToken_;
  bool closing_ = false;
  quint64 sizeCheck_ = 0;
};

}  // namespace screens
