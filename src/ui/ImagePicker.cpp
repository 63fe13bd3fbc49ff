#include "ui/ImagePicker.h"

#include <QFileDialog>
#include <QStandardPaths>

#include "platform/LocalizedStrings.h"

namespace ui {

namespace {

QString chooseWithDialog(QWidget* parent) {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return QFileDialog::getOpenFileName(parent, QString(), pictures, ImagePicker::pictureFilter());
}

ImagePicker::Chooser& chooser() {
  static ImagePicker::Chooser current = chooseWithDialog;
  return current;
}

}  // namespace

bool ImagePicker::isSourceTypeAvailable(SourceType source) { return source != SourceType::Camera; }

void ImagePicker::pick(QWidget* parent, SourceType source, std::function<void(std::optional<Picked>)> done) {
  std::optional<Picked> picked;
  if (isSourceTypeAvailable(source)) {
    const QString file = chooser()(parent);
    QImage image;
    // A chosen file that is no picture gives empty pictures.
    if (!file.isEmpty()) picked = image.load(file) ? Picked{image, squareCentreCrop(image)} : Picked{};
  }
  if (done) done(std::move(picked));
}

QString ImagePicker::pictureFilter() {
  return QString::fromStdString(platform::localized("Pictures")) +
         QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif *.webp)");
}

QImage ImagePicker::squareCentreCrop(const QImage& image) {
  const int side = std::min(image.width(), image.height());
  return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

void ImagePicker::setChooser(Chooser replacement) { chooser() = replacement ? std::move(replacement) : chooseWithDialog; }

}  // namespace ui
