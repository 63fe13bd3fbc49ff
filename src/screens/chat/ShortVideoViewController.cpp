/*
 * Runs the short-video screen. A preview view paints the camera's frames, and the controller opens
 * the camera when the screen appears, records into a fresh file in the archive folder, checks the
 * file's size on a timer, and hands the finished clip to its delegate before popping itself. The
 * capture manager is not owned, so the controller holds its delegate slot only while shown and
 * gives it up, stopping the camera, on leaving and on destruction. closing_ keeps close from
 * popping twice and ends the size checks; sizeCheck_ holds the one pending check.
 */
#include "screens/chat/ShortVideoViewController.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/Files.h"
#include "screens/chat/CameraNotice.h"
#include "screens/looks/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Delays.h"
#include "ui/ProgressNotice.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace screens {

namespace texts = core::texts;

VideoPreviewView::VideoPreviewView(QWidget* parent) : ui::View(parent) { setBackgroundColor(Qt::black); }

void VideoPreviewView::showFrame(const platform::VideoFrame& frame) {
  // A null frame leaves the last picture showing.
  if (frame.isNull()) return;
  // Shares the frame's pixels while the picture lives.
  auto pixels = frame.pixels;
  // QImage does not own the buffer; a heap copy of the shared pointer keeps the pixels alive, and
  // the cleanup function deletes it once the image lets go of them.
  auto* holder = new std::shared_ptr<const std::vector<std::uint8_t>>(pixels);
  picture_ = QImage(
      pixels->data(), frame.width, frame.height, frame.stride, QImage::Format_RGBA8888,
      [](void* data) { delete static_cast<std::shared_ptr<const std::vector<std::uint8_t>>*>(data); }, holder);
  update();
}

void VideoPreviewView::paintEvent(QPaintEvent* event) {
  ui::View::paintEvent(event);
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Aspect fill: the picture covers the view, its overflow cut off.
  const QSizeF size = QSizeF(picture_.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
  const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
  // Keeps the overflowing picture inside the view.
  painter.setClipRect(rect());
  painter.drawImage(target, picture_);
}

ShortVideoViewController::ShortVideoViewController(data::VideoCaptureManager& capture, QWidget* parent)
    : ui::Screen(parent), capture_(capture) {
  setObjectName("ShortVideoViewController");
  setTitle(localizedText(texts::kBoardShortVideo));
}

ShortVideoViewController::~ShortVideoViewController() {
  // The slot is cleared only while it still points here, so a delegate set by another screen
  // stays.
  if (capture_.delegate() == this) capture_.setDelegate(nullptr);
  capture_.stopRunning();
}

void ShortVideoViewController::viewDidLoad() {
  setBackgroundColor(Qt::white);
  preview_ = new VideoPreviewView(this);
  previewToken_ = capture_.addPreviewObserver([this](const platform::VideoFrame& frame) { preview_->showFrame(frame); });

  notice_ = makeCameraNotice(this);

  sendButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom, this);
  sendButton_->setBackgroundColor(QColor(0x45, 0x9D, 0xE5));
  sendButton_->setCornerRadius(5);
  sendButton_->setClipsToBounds(true);
  const QString title = localizedText(texts::kSaveAndSend);
  sendButton_->setTitle(title);
  sendButton_->setAccessibleName(title);
  sendButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { sendMessageAction(); });
  layoutSubviews();
}

void ShortVideoViewController::layoutSubviews() {
  if (!preview_) return;
  preview_->setFrame(rect());
  // A 40-point strip with 20-point side margins, its top 60 points above the middle.
  notice_->setFrame(QRect(20, height() / 2 - 60, width() - 40, 40));
  // 100 points wide, or wider when its title needs it ("Save and Send").
  const int title = static_cast<int>(std::ceil(
      QFontMetricsF(sendButton_->titleLabel()->font()).horizontalAdvance(sendButton_->titleLabel()->text())));
  // Example: a title 80 wide gives 88, within 100, so the button is 100; a title 95 wide gives
  // 103, so the button is 95 + 16 = 111.
  sendButton_->setFrame(QRect(30, height() - 88, title + 8 <= 100 ? 100 : title + 16, 44));
}

void ShortVideoViewController::viewDidAppear(bool) {
  // A screen shown again may close again, and the button waits until recording starts.
  closing_ = false;
  notice_->hide();
  sendButton_->setEnabled(false);
  capture_.setDelegate(this);
  // Leaving the screen drops the opening with the camera (viewWillDisappear).
  capture_.openCamera([this](bool found) { cameraOpened(found); });
}

void ShortVideoViewController::cameraOpened(bool found) {
  if (!found) {
    showNotice(texts::kNoCamera);
    return;
  }
  auto folder = data::ArchiveManager::sharedManager().absoluteFilePath();
  // No folder, or one that cannot be created, means nothing is recorded.
  if (!folder || !data::ArchiveManager::makeSurePathExists(*folder)) {
    showNotice(texts::kVideoNotRecorded);
    return;
  }
  // A fresh name at every opening; path_ and name_ replace any earlier clip's.
  name_ = core::uuidString() + ".3gp";
  path_ = (*folder / name_).string();
  capture_.startRecordingVideoToPath(path_);
  if (!capture_.isRecording()) return;  // the camera did not start; the notice follows
  sendButton_->setEnabled(true);
  // Only one chain of size checks runs at a time.
  if (sizeCheck_) ui::cancelDelayed(sizeCheck_);
  sizeCheck_ = ui::after(this, kSizeCheckSeconds, [this] { checkClipSize(); });
}

void ShortVideoViewController::checkClipSize() {
  // The check has fired, so there is nothing left to cancel.
  sizeCheck_ = 0;
  // The chain ends once the screen closes, recording stops, or another owner has taken the capture
  // delegate.
  if (closing_ || !capture_.isRecording() || capture_.delegate() != this) return;
  // Below 96 MiB (100,663,296 bytes) the check is armed again; at or above it, recording stops,
  // and the clip is handed over when the manager reports it finished.
  if (platform::fileSize(path_) < kClipSizeLimit) {
    sizeCheck_ = ui::after(this, kSizeCheckSeconds, [this] { checkClipSize(); });
    return;
  }
  // Over the window, not this screen: it stays while the screen closes.
  ui::ProgressNotice::showSuccess(localizedText(texts::kVideoSizeLimitReached), 2.5);
  // Keeps the button from stopping a clip that is already stopping.
  sendButton_->setEnabled(false);
  capture_.stopVideoRecording();
}

void ShortVideoViewController::viewWillDisappear(bool) {
  // No size check may fire after the screen has gone.
  if (sizeCheck_) ui::cancelDelayed(sizeCheck_);
  sizeCheck_ = 0;
  // Leaving by any way stops the camera; a clip not handed over is dropped.
  if (capture_.delegate() == this) capture_.setDelegate(nullptr);
  capture_.stopRunning();
}

// Only stops; the clip goes to the delegate when the manager reports the finished file.
void ShortVideoViewController::sendMessageAction() { capture_.stopVideoRecording(); }

void ShortVideoViewController::cancelRecordingAction() { close(); }

void ShortVideoViewController::videoRecordingDidFinished() {
  // When the chat has gone, nothing is handed over, but the screen still closes.
  if (delegate_) delegate_->getVideoPath(path_, name_);
  close();
}

void ShortVideoViewController::videoRecordingDidFail() {
  sendButton_->setEnabled(false);
  showNotice(texts::kVideoNotRecorded);
}

void ShortVideoViewController::videoRecordingDidEndUnstopped() {
  sendButton_->setEnabled(false);
  showNotice(texts::kVideoEndedUnstopped);
}

void ShortVideoViewController::videoCameraCouldNotStart() {
  sendButton_->setEnabled(false);
  showNotice(texts::kCameraNotStarted);
}

void ShortVideoViewController::showNotice(const char* key) {
  showCameraNotice(notice_, key);
}

void ShortVideoViewController::close() {
  // Finishing and cancelling both lead here; the screen is popped once only.
  if (closing_) return;
  closing_ = true;
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

}  // namespace screens
