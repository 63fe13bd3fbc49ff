/*
 * A screen that shows camera frames and sends one as a picture. Frames reach the preview through
 * an observer registered in viewDidLoad. Each appearance registers the screen as the capture
 * delegate and opens the camera asynchronously; cameraOpened starts the preview and turns the
 * shutter on. Leaving or destroying the screen stops capture. The shutter pops the screen and
 * hands a copy of the shown frame to the callback.
 */
#include "screens/chat/CameraPictureViewController.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ShortVideoViewController.h"
#include "screens/chat/CameraNotice.h"
#include "screens/looks/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace screens {

namespace {
constexpr int kShutterWidth = 120;
constexpr int kShutterHeight = 44;
}  // namespace

CameraPictureViewController::CameraPictureViewController(data::VideoCaptureManager& capture, PictureTaken taken,
                                                         QWidget* parent)
    : ui::Screen(parent), capture_(capture), taken_(std::move(taken)) {
  setObjectName("CameraPictureViewController");
  setTitle(localizedText(core::texts::kBoardCamera));
}

CameraPictureViewController::~CameraPictureViewController() {
  // Cleared only if this screen is still the delegate, so a delegate another screen set since is
  // kept.
  if (capture_.delegate() == this) capture_.setDelegate(nullptr);
  capture_.stopRunning();
}

void CameraPictureViewController::viewDidLoad() {
  setBackgroundColor(Qt::black);
  preview_ = new VideoPreviewView(this);
  // The token is kept for the screen's life; each frame goes straight to the preview.
  previewToken_ = capture_.addPreviewObserver([this](const platform::VideoFrame& frame) { preview_->showFrame(frame); });
  shutter_ = ui::Button::buttonWithType(ui::ButtonType::Custom, this);
  shutter_->setBackgroundColor(QColor(0x45, 0x9D, 0xE5));
  shutter_->setCornerRadius(5);
  shutter_->setClipsToBounds(true);
  const QString title = localizedText(core::texts::kTakePhoto);
  shutter_->setTitle(title);
  shutter_->setTitleColor(Qt::white);
  shutter_->titleLabel()->setFont(ui::boldSystemFont(15));
  shutter_->setAccessibleName(title);
  shutter_->addTarget(ui::TouchUpInside, [this](ui::Control*) { takePicture(); });
  notice_ = makeCameraNotice(this);
  // The first layout happens at load, so the views have frames before the first resize.
  layoutSubviews();
}

void CameraPictureViewController::layoutSubviews() {
  // Layout can run before viewDidLoad has made the subviews.
  if (!preview_) return;
  preview_->setFrame(rect());
  // The notice sits 20 from each side, 40 high, starting 60 above the middle: at height 600 it
  // spans 240 to 280.
  notice_->setFrame(QRect(20, height() / 2 - 60, width() - 40, 40));
  // Centred near the bottom: a width of 800 and height of 600 give x 340, y 512.
  shutter_->setFrame(QRect((width() - kShutterWidth) / 2, height() - 88, kShutterWidth, kShutterHeight));
}

void CameraPictureViewController::viewDidAppear(bool) {
  // Reset on each appearance so a screen shown again can shoot again; the shutter stays off until
  // the camera is open.
  taking_ = false;
  notice_->hide();
  shutter_->setEnabled(false);
  capture_.setDelegate(this);
  // Leaving the screen drops the opening with the camera (viewWillDisappear).
  capture_.openCamera([this](bool found) { cameraOpened(found); });
}

void CameraPictureViewController::cameraOpened(bool found) {
  if (!found) {
    showNotice(core::texts::kNoCamera);
    return;
  }
  capture_.startPreview();
  // startPreview may fail to get the camera running, so the shutter follows isRunning and not the
  // open result.
  shutter_->setEnabled(capture_.isRunning());
}

// The capture manager's delegate call when the camera cannot start or stops.
void CameraPictureViewController::videoCameraCouldNotStart() {
  shutter_->setEnabled(false);
  showNotice(core::texts::kCameraNotStarted);
}

void CameraPictureViewController::showNotice(const char* key) {
  showCameraNotice(notice_, key);
}

void CameraPictureViewController::viewWillDisappear(bool) {
  if (capture_.delegate() == this) capture_.setDelegate(nullptr);
  capture_.stopRunning();
}

void CameraPictureViewController::takePicture() {
  // The frame a lost camera left on the preview is no picture to send.
  if (taking_ || preview_->picture().isNull() || !capture_.isRunning()) return;
  // Blocks a second tap before the pop finishes.
  taking_ = true;
  // A copy of its own: the frame's pixels go back to the camera.
  const QImage picture = preview_->picture().copy();
  // The callback and picture are copied to locals before the pop, so the call after it reads no
  // member of the screen.
  PictureTaken taken = taken_;
  if (auto* navigation = navigationController()) navigation->popViewController(true);
  if (taken) taken(picture);
}

}  // namespace screens
