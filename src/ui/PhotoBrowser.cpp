/*
 * Shows one photo at a time from the data source, clamping the index against a fresh count on
 * every move. Clicks and arrow keys are routed into the next and previous steps. The views are
 * made in viewDidLoad; before that, showCurrent and layoutSubviews do nothing.
 */
#include "ui/PhotoBrowser.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PictureFiles.h"

namespace ui {

namespace {
constexpr int kCaptionHeight = 24;
}

PhotoBrowser::PhotoBrowser(PhotoBrowserDataSource* dataSource, QWidget* parent)
    : Screen(parent), dataSource_(dataSource) {
  setFocusPolicy(Qt::StrongFocus);
}

int PhotoBrowser::numberOfPhotos() const {
  // A negative count from the data source is read as 0; the const_cast is needed because the data
  // source takes a non-const browser.
  return dataSource_ ? std::max(0, dataSource_->numberOfPhotosInPhotoBrowser(const_cast<PhotoBrowser&>(*this))) : 0;
}

void PhotoBrowser::setCurrentPhotoIndex(int index) {
  // There is no wrap-around: with 5 photos, 7 becomes 4 and -1 becomes 0, and with no photos the
  // index is 0.
  currentIndex_ = std::clamp(index, 0, std::max(0, numberOfPhotos() - 1));
  showCurrent();
}

Image PhotoBrowser::currentPhoto() const {
  // Keeps the data source from being asked for an index past the count, as happens when there are
  // no photos.
  if (!dataSource_ || currentIndex_ >= numberOfPhotos()) return Image();
  return dataSource_->photoBrowserPhotoAtIndex(const_cast<PhotoBrowser&>(*this), currentIndex_);
}

// Re-clamping the same index against the new count and redrawing is all a reload needs.
void PhotoBrowser::reloadData() { setCurrentPhotoIndex(currentIndex_); }

std::optional<QString> PhotoBrowser::savePhotoToAlbum() {
  // The name has a resolution of one second; two saves in the same second get the -2 suffix from
  // writePictureToFolder rather than replacing a file.
  const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
  lastSaveError_ = writePictureToFolder(currentPhoto(), picturesFolder(), name);
  return lastSaveError_;
}

void PhotoBrowser::viewDidLoad() {
  setBackgroundColor(Qt::black);
  photoView_ = new ImageView(this);
  photoView_->setContentMode(ContentMode::ScaleAspectFit);
  captionLabel_ = new Label(this);
  captionLabel_->setTextColor(QColor(220, 220, 220));
  captionLabel_->setTextAlignment(Qt::AlignCenter);
  // The views are laid out before the first reload, so the photo is shown at its frame.
  layoutSubviews();
  reloadData();
}

void PhotoBrowser::layoutSubviews() {
  if (!photoView_) return;
  photoView_->setFrame(QRect(0, 0, width(), std::max(0, height() - kCaptionHeight)));
  // The caption takes the bottom 24 points; the photo's height never goes below 0.
  captionLabel_->setFrame(QRect(0, height() - kCaptionHeight, width(), kCaptionHeight));
}

void PhotoBrowser::showCurrent() {
  if (!photoView_) return;
  photoView_->setImage(currentPhoto());
  const int count = numberOfPhotos();
  captionLabel_->setText(count > 0 ? QStringLiteral("%1 of %2").arg(currentIndex_ + 1).arg(count) : QString());
}

void PhotoBrowser::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return Screen::mouseReleaseEvent(event);
  // A click exactly at the middle counts as the right half.
  if (event->position().x() >= width() / 2.0) showNextPhoto();
  else showPreviousPhoto();
}

void PhotoBrowser::keyPressEvent(QKeyEvent* event) {
  // Any modifier other than the keypad's turns the key into 0, so Ctrl+Right and the like go to
  // Screen.
  const int key = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier ? event->key() : 0;
  if (key == Qt::Key_Right || key == Qt::Key_PageDown) showNextPhoto();
  else if (key == Qt::Key_Left || key == Qt::Key_PageUp) showPreviousPhoto();
  else Screen::keyPressEvent(event);
}

}  // namespace ui
