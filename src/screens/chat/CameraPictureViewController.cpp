#include "screens/chat/CameraPictureViewController.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ShortVideoViewController.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace screens {

namespace {
QString text(const char* key) { return QString::fromStdString(platform::localized(key)); }
constexpr int kShutterWidth = 120;
constexpr int kShutterHeight = 44;
}  // namespace

CameraPictureViewController::CameraPictureViewController(data::VideoCaptureManager& capture, PictureTaken taken,
                                                         QWidget* parent)
    : ui::Screen(parent), capture_(capture), taken_(std::move(taken)) {
  setObjectName("CameraPictureViewController");
  setTitle(text(core::texts::kBoardCamera));
}

CameraPictureViewController::~CameraPictureViewController() { capture_.stopRunning(); }

void CameraPictureViewController::viewDidLoad() {
  setBackgroundColor(Qt::black);
  preview_ = new VideoPreviewView(this);
  previewToken_ = capture_.addPreviewObserver([this](const platform::VideoFrame& frame) { preview_->showFrame(frame); });
  shutter_ = ui::Button::buttonWithType(ui::ButtonType::Custom, this);
  shutter_->setBackgroundColor(QColor(0x45, 0x9D, 0xE5));
  shutter_->setCornerRadius(5);
  shutter_->setClipsToBounds(true);
  const QString title = text(core::texts::kTakePhoto);
  shutter_->setTitle(title);
  shutter_->setTitleColor(Qt::white);
  shutter_->titleLabel()->setFont(ui::boldSystemFont(15));
  shutter_->setAccessibleName(title);
  shutter_->addTarget(ui::TouchUpInside, [this](ui::Control*) { takePicture(); });
  layoutSubviews();
}

void CameraPictureViewController::layoutSubviews() {
  if (!preview_) return;
  preview_->setFrame(rect());
  shutter_->setFrame(QRect((width() - kShutterWidth) / 2, height() - 88, kShutterWidth, kShutterHeight));
}

void CameraPictureViewController::viewDidAppear(bool) {
  taking_ = false;
  capture_.startPreview();
}

void CameraPictureViewController::viewWillDisappear(bool) { capture_.stopRunning(); }

void CameraPictureViewController::takePicture() {
  if (taking_ || preview_->picture().isNull()) return;
  taking_ = true;
  // A copy of its own: the frame's pixels go back to the camera.
  const QImage picture = preview_->picture().copy();
  PictureTaken taken = taken_;
  if (auto* navigation = navigationController()) navigation->popViewController(true);
  if (taken) taken(picture);
}

}  // namespace screens
