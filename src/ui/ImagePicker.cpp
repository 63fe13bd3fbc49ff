#include "ui/ImagePicker.h"

#include "platform/LocalizedStrings.h"
#include "ui/PictureDialog.h"
#include "ui/PictureFiles.h"

namespace ui {

namespace {

ImagePicker::Chooser& replacement() {
  static ImagePicker::Chooser current;
  return current;
}

// What the picked file holds; nothing when none was picked.
std::optional<ImagePicker::Picked> pickedFrom(const QString& file) {
  if (file.isEmpty()) return std::nullopt;
  QImage image;
  // A chosen file that is no picture gives empty pictures.
  return image.load(file) ? ImagePicker::Picked{image, ImagePicker::squareCentreCrop(image)} : ImagePicker::Picked{};
}

}  // namespace

bool ImagePicker::isSourceTypeAvailable(SourceType source) { return source != SourceType::Camera; }

void ImagePicker::pick(QWidget* asker, SourceType source, std::function<void(std::optional<Picked>)> done) {
  if (!isSourceTypeAvailable(source) || !asker) {
    if (done) done(std::nullopt);
    return;
  }
  if (replacement()) {
    if (done) done(pickedFrom(replacement()(asker)));
    return;
  }
  PictureDialog::ask(*asker, pictureDialogFolder(), [done = std::move(done)](const QString& file) {
    if (done) done(pickedFrom(file));
  });
}

QString ImagePicker::pictureFilter() {
  return QString::fromStdString(platform::localized("Pictures")) +
         QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif *.webp)");
}

QImage ImagePicker::squareCentreCrop(const QImage& image) {
  const int side = std::min(image.width(), image.height());
  return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

void ImagePicker::setChooser(Chooser chooser) { replacement() = std::move(chooser); }

}  // namespace ui
