/*
 * Connects the UI kit's image scaling and a QPainter redraw to the data layer's picture tools.
 * Each image call accepts only a QtImage, converts it to a kit image with its scale and
 * orientation, works on that, and wraps the result in a new QtImage. Size-only compression maps a
 * pixel size through the kit without touching any pixels.
 */
#include "app/QtPictureTools.h"

#include <QPainter>
#include <QTransform>

#include "app/QtImageDecoder.h"
#include "ui/Device.h"
#include "ui/ImageExtensions.h"

namespace app {

namespace {

ui::Image kitImage(const QtImage& picture) {
  // The orientation int is cast straight to the kit's enum, so the two numberings are taken to
  // match.
  return ui::Image(picture.image(), picture.scale(), static_cast<ui::ImageOrientation>(picture.orientation()));
}

}  // namespace

data::ImageRef QtPictureTools::compressImageWithPointSize(const data::ImageRef& image, double width,
                                                          double height) const {
  const auto* picture = dynamic_cast<const QtImage*>(image.get());
  if (!picture || picture->image().isNull()) return nullptr;
  const ui::Image source = kitImage(*picture);
  const ui::Image result = ui::compressImageWithPointSize(source, QSizeF(width, height));
  // When the kit gives back the source unchanged, the caller's own reference is returned instead
  // of a new wrapper.
  if (result == source) return image;
  if (result.isNull()) return nullptr;
  return std::make_shared<QtImage>(result.bitmap(), result.scale(), static_cast<int>(result.orientation()));
}

data::PictureSize QtPictureTools::compressedSizeWithPointSize(const data::PictureSize& picture, double width,
                                                              double height) const {
  const QSize pixels =
      ui::compressedPixelSizeForPoints(QSize(picture.pixelWidth, picture.pixelHeight), QSizeF(width, height));
  // Orientation is carried over as given, and only the pixel sides change.
  return {pixels.width(), pixels.height(), picture.orientation};
}

data::ImageRef QtPictureTools::redraw(const data::ImageRef& image, const data::AffineTransform& t, int canvasWidth,
                                      int canvasHeight) const {
  const auto* picture = dynamic_cast<const QtImage*>(image.get());
  // A non-positive canvas side gives nullptr before anything is allocated.
  if (!picture || picture->image().isNull() || canvasWidth <= 0 || canvasHeight <= 0) return nullptr;
  QImage canvas(canvasWidth, canvasHeight, QImage::Format_ARGB32_Premultiplied);
  // Filled transparent so any canvas area the transformed picture does not cover stays clear.
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  // Quarter turns and mirrors only: every pixel lands on a pixel.
  painter.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty));
  painter.drawImage(QPointF(0, 0), picture->image());
  painter.end();
  // Scale 1 and orientation 0, because the transform has already applied the turn.
  return std::make_shared<QtImage>(std::move(canvas), 1.0, 0);
}

double QtPictureTools::mainScreenScale() const { return ui::Device::mainScreenScale(); }

}  // namespace app
