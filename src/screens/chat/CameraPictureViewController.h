#pragma once
#include <QImage>
#include <functional>

#include "data/VideoCaptureManager.h"
#include "ui/Screen.h"

namespace ui {
class Button;
}

namespace screens {

class VideoPreviewView;

// The camera's picture taker, the desktop's stand-in for the phone's camera
// picker: the camera's preview over the screen and a shutter button. The
// shutter takes the picture the preview shows, closes the screen and hands
// the picture on; leaving by Back takes none. The camera runs only while
// the screen shows.
class CameraPictureViewController : public ui::Screen {
  Q_OBJECT
 public:
  using PictureTaken = std::function<void(const QImage& picture)>;

  CameraPictureViewController(data::VideoCaptureManager& capture, PictureTaken taken, QWidget* parent = nullptr);
  ~CameraPictureViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void layoutSubviews() override;

  // The shutter: nothing before the camera has shown a picture.
  void takePicture();
  ui::Button* shutterButton() const { return shutter_; }
  VideoPreviewView* preview() const { return preview_; }

 private:
  data::VideoCaptureManager& capture_;
  PictureTaken taken_;
  VideoPreviewView* preview_ = nullptr;
  ui::Button* shutter_ = nullptr;
  data::VideoCaptureManager::PreviewToken previewToken_;
  bool taking_ = false;
};

}  // namespace screens
