/*
 * Runs ImagePicker::pick on the desktop. A file dialog, or a chooser set through setChooser,
 * supplies a path. decodePicked then plans and runs the decode through receivedpictures away from
 * the main thread, and it hands `done` the original picture with a square edited copy. A set
 * chooser answers at once and the dialog is never shown.
 */
#include "ui/ImagePicker.h"

#include <QPointer>
#include <memory>

#include "platform/LocalizedStrings.h"
#include "ui/PictureDialog.h"
#include "ui/PictureFiles.h"
#include "ui/ReceivedPictures.h"

namespace ui {

namespace {

// A function-local static, empty until setChooser fills it. While it is empty, pick shows the
// dialog.
ImagePicker::Chooser& replacement() {
  static ImagePicker::Chooser current;
  return current;
}

// What the picked file holds, decoded off the main thread for `asker`;
// nothing when none was picked.
void decodePicked(QObject* asker, const QString& file, std::function<void(std::optional<ImagePicker::Picked>)> done) {
  if (file.isEmpty()) {
    if (done) done(std::nullopt);
    return;
  }
  // Set on the decoding side before the decode's end comes back.
  auto tooLarge = std::make_shared<bool>(false);
  receivedpictures::decodeInBackground(
      asker, platform::LargeDecodeQueue::Asker::Person,
      [file, tooLarge] {
        receivedpictures::PlannedDecode planned = receivedpictures::planPicked(file, ImagePicker::kEditedSide);
        *tooLarge = planned.tooLarge();
        return planned;
      },
      [done = std::move(done), tooLarge](QImage image) {
        if (!done) return;
        // A null decode means no picture came out: both images are null, and tooLarge tells
        // whether the plan refused the file for its size.
        if (image.isNull()) return done(ImagePicker::Picked{{}, {}, *tooLarge});
        QImage edited = ImagePicker::squareCentreCrop(image);
        // The centred square is shrunk to kEditedSide only when it is wider. A 1280 × 960 decode
        // crops to 960 × 960 and then scales to 640 × 640, while a 500-pixel square stays as it
        // is.
        if (edited.width() > ImagePicker::kEditedSide)
          edited = edited.scaled(ImagePicker::kEditedSide, ImagePicker::kEditedSide, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        done(ImagePicker::Picked{std::move(image), std::move(edited), false});
      });
}

}  // namespace

// Only the camera is refused, so PhotoLibrary and SavedPhotosAlbum both open the file dialog.
bool ImagePicker::isSourceTypeAvailable(SourceType source) { return source != SourceType::Camera; }

void ImagePicker::pick(QWidget* asker, SourceType source, std::function<void(std::optional<Picked>)> done) {
  if (!isSourceTypeAvailable(source) || !asker) {
    if (done) done(std::nullopt);
    return;
  }
  // The chooser's answer goes straight to decoding, and an empty path counts as a cancel.
  if (replacement()) return decodePicked(asker, replacement()(asker), std::move(done));
  // QPointer clears itself when the asker is deleted, so the callback can test it instead of
  // touching a destroyed widget.
  QPointer<QWidget> guard(asker);
  PictureDialog::ask(*asker, pictureDialogFolder(), [guard, done = std::move(done)](const QString& file) mutable {
    // The dialog answers only while its asker lives.
    if (guard) decodePicked(guard, file, std::move(done));
  });
}

QString ImagePicker::pictureFilter() {
  return QString::fromStdString(platform::localized("Pictures")) +
         QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif *.webp)");
}

QImage ImagePicker::squareCentreCrop(const QImage& image) {
  const int side = std::min(image.width(), image.height());
  // Integer halving puts an odd leftover pixel on the right or bottom: a 5 × 3 image gives a 3 × 3
  // square from x 1.
  return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

void ImagePicker::setChooser(Chooser chooser) { replacement() = std::move(chooser); }

}  // namespace ui
