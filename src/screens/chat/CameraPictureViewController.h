#pragma once
#include <QImage>
#include <functional>

#include "data/VideoCaptureManager.h"
#include "ui/Screen.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace screens {

class VideoPreviewView;

// The camera's picture taker, the desktop's stand-in for the phone's camera
// picker: the camera's preview over the screen and a shutter button. The
// shutter takes the picture the preview shows, closes the screen and hands
// the picture on; leaving by Back takes none. The camera runs only while
// the screen shows; it is the one the desktop lists when the screen opens,
// and the screen says so when there is none or it could not start, or was
// lost while it showed (the shutter then goes off).
class CameraPictureViewController : public ui::Screen, private data::VideoRecordingDidFinishedDelegate {
  Q_OBJECT
 public:
  using PictureTaken = std::function<void(const QImage& picture)>;

  CameraPictureViewController(data::VideoCaptureManager& capture, PictureTaken taken, QWidget* parent = nullptr);
  ~CameraPictureViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void layoutSubviews() override;

  // The shutter: nothing before the camera has shown a picture, nor once it stopped.
  void takePicture();
  ui::Button* shutterButton() const { return shutter_; }
  VideoPreviewView* preview() const { return preview_; }
  // Says why there is no picture (no camera, a camera that did not start); hidden otherwise.
  ui::Label* noticeLabel() const { return notice_; }

 private:
  void videoCameraCouldNotStart() override;
  void cameraOpened(bool found);
  void showNotice(const char* key);

  data::VideoCaptureManager& capture_;
  PictureTaken taken_;
  VideoPreviewView* preview_ = nullptr;
  ui::Button* shutter_ = nullptr;
  ui::Label* notice_ = nullptr;
  data::VideoCaptureManager::PreviewToken previewToken_;
  bool taking_ = false;
};

}  // namespace screens
