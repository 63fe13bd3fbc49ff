/*
 * Loads named artwork from the ui resources and wraps a bitmap with its pixel scale and
 * orientation in shared, read-only data. named() caches one loaded bitmap per base name; the
 * stretchable, resizable and orientation variants each copy the shared data with new settings.
 * Sizes are in points (pixels divided by scale, sides swapped for quarter turns), and draw() turns
 * the bitmap upright before painting it, stretching it through its caps when it is resizable.
 */
#include "ui/Image.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

#include "ui/NineSlice.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this function outside it.
static void initUiResourcesOnce() { Q_INIT_RESOURCE(ui); }

namespace ui {

namespace {

// The art is drawn at twice its point size.
constexpr double kArtScale = 2.0;

QString baseName(const QString& name) {
  for (const char* ext : {".png", ".jpg", ".svg"}) {
    // All three extensions are four characters long: "arrow.PNG" becomes "arrow".
    if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) return name.left(name.size() - 4);
  }
  return name;
}

QImage loadArt(const QString& base, double* scale) {
  const QString svgPath = ":/images/" + base + ".svg";
  // An SVG wins over bitmaps of the same name; one that fails to parse gives a null image without
  // trying the PNG or JPEG.
  if (QFile::exists(svgPath)) {
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) return {};
    const QSize points = renderer.defaultSize();
    // The SVG is rendered at twice its default size, and the scale is reported as 2, so its point
    // size equals that default size.
    QImage image(points * kArtScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    *scale = kArtScale;
    return image;
  }
  // The first file found wins: the @2x PNG, then the plain PNG, then the JPEG.
  for (const char* ext : {"@2x.png", ".png", ".jpg"}) {
    QImage image(":/images/" + base + ext);
    if (!image.isNull()) {
      *scale = QByteArray(ext).startsWith("@2x") ? 2.0 : 1.0;
      return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
    }
  }
  return {};
}

bool swapsSides(ImageOrientation o) {
  return o == ImageOrientation::Left || o == ImageOrientation::Right || o == ImageOrientation::LeftMirrored ||
         o == ImageOrientation::RightMirrored;
}

}  // namespace

void initUiResources() {
  // A function-local static is initialised once, even with threads.
  static const bool done = [] {
    initUiResourcesOnce();
    return true;
  }();
  (void)done;
}

Image::Image(QImage bitmap, double scale, ImageOrientation orientation) {
  auto d = std::make_shared<Data>();
  d->bitmap = std::move(bitmap);
  // A scale of zero or below becomes 1.
  d->scale = scale > 0 ? scale : 1.0;
  d->orientation = orientation;
  d_ = std::move(d);
}

Image Image::named(const QString& name) {
  initUiResources();
  static QHash<QString, std::shared_ptr<const Data>> cache;
  const QString base = baseName(name);
  if (base.isEmpty()) return {};
  auto it = cache.find(base);
  if (it != cache.end()) return Image(it.value());
  double scale = 1.0;
  QImage bitmap = loadArt(base, &scale);
  std::shared_ptr<const Data> data;
  if (!bitmap.isNull()) {
    auto d = std::make_shared<Data>();
    d->bitmap = std::move(bitmap);
    d->scale = scale;
    d->name = base;
    data = std::move(d);
  }
  // Misses are cached as null data too, so an absent name is not searched for again.
  cache.insert(base, data);
  return Image(data);
}

bool Image::exists(const QString& name) { return !named(name).isNull(); }

const QImage& Image::bitmap() const {
  static const QImage none;
  // A null image gives a static empty bitmap, so the returned reference always stays valid.
  return d_ ? d_->bitmap : none;
}

QSizeF Image::size() const {
  if (isNull()) return {0, 0};
  // A 40 by 20 pixel bitmap at scale 2 is 20 by 10 points, and 10 by 20 when turned Left or Right.
  QSizeF s(d_->bitmap.width() / d_->scale, d_->bitmap.height() / d_->scale);
  return swapsSides(d_->orientation) ? s.transposed() : s;
}

Image Image::stretchableImage(int leftCapWidth, int topCapHeight) const {
  if (isNull()) return {};
  auto d = std::make_shared<Data>(*d_);
  const QSizeF s = size();
  d->resizable = true;
  d->leftCap = std::max(0, leftCapWidth);
  d->topCap = std::max(0, topCapHeight);
  // The far caps take all but one point of what the near cap leaves: 21 points wide with a left
  // cap of 10 gives a right cap of 10. A near cap of 0 makes the far cap 0 too.
  d->caps = EdgeInsets{
      static_cast<double>(d->topCap), static_cast<double>(d->leftCap),
      d->topCap > 0 ? std::max(0.0, s.height() - d->topCap - 1) : 0.0,
      d->leftCap > 0 ? std::max(0.0, s.width() - d->leftCap - 1) : 0.0};
  return Image(std::shared_ptr<const Data>(std::move(d)));
}

Image Image::resizableImage(const EdgeInsets& caps) const {
  if (isNull()) return {};
  auto d = std::make_shared<Data>(*d_);
  d->resizable = true;
  d->caps = caps;
  // The integer caps are the given insets truncated.
  d->leftCap = static_cast<int>(caps.left);
  d->topCap = static_cast<int>(caps.top);
  return Image(std::shared_ptr<const Data>(std::move(d)));
}

Image Image::withOrientation(ImageOrientation orientation) const {
  if (isNull()) return {};
  auto d = std::make_shared<Data>(*d_);
  d->orientation = orientation;
  return Image(std::shared_ptr<const Data>(std::move(d)));
}

QImage Image::uprightBitmap() const {
  if (isNull()) return {};
  const QImage& b = d_->bitmap;
  switch (d_->orientation) {
    case ImageOrientation::Up:
      return b;
    case ImageOrientation::Down:
      return b.transformed(QTransform().rotate(180));
    case ImageOrientation::Left:
      return b.transformed(QTransform().rotate(-90));
    case ImageOrientation::Right:
      return b.transformed(QTransform().rotate(90));
    case ImageOrientation::UpMirrored:
      return b.mirrored(true, false);
    case ImageOrientation::DownMirrored:
      return b.mirrored(false, true);
    case ImageOrientation::LeftMirrored:
      return b.mirrored(true, false).transformed(QTransform().rotate(-90));
    case ImageOrientation::RightMirrored:
      return b.mirrored(true, false).transformed(QTransform().rotate(90));
  }
  return b;
}

void Image::draw(QPainter& painter, const QRectF& target) const {
  if (isNull() || target.isEmpty()) return;
  const bool upright = d_->orientation == ImageOrientation::Up;
  // A turned copy is made only for orientations other than Up.
  const QImage turned = upright ? QImage() : uprightBitmap();
  const QImage& bitmap = upright ? d_->bitmap : turned;
  // A resizable image is painted through its caps; any other is scaled to fill the whole target.
  if (d_->resizable) {
    drawNineSlice(painter, bitmap, d_->scale, d_->caps, target);
  } else {
    painter.drawImage(target, bitmap);
  }
}

}  // namespace ui
