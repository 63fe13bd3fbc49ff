/*
 * Free functions that make new images from old ones. Each paints or scales into a fresh bitmap and
 * wraps it in a new Image, and none keeps state between calls. Most of them read uprightBitmap(),
 * so the orientation is applied before drawing and the result is marked Up.
 * compressImageWithPixelSize and croppedImage instead scale or cut the stored bitmap and carry its
 * orientation over. The painting helpers render at drawScale, so the result keeps the source's
 * point size at no fewer pixels than the screen needs.
 */
#include "ui/ImageExtensions.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/Logger.h"
#include "ui/Device.h"

namespace ui {

namespace {

// expandedTo(1, 1) raises a zero or negative side to 1, so the QImage is never null. The
// transparent fill matters because later painters cover only part of it, such as a rounded clip or
// a centred crop that leaves margins.
QImage blank(const QSize& pixels) {
  QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The four quarter-turn orientations, whose upright picture has width and height exchanged
// relative to the stored bitmap.
bool swaps(ImageOrientation o) {
  return o == ImageOrientation::Left || o == ImageOrientation::Right || o == ImageOrientation::LeftMirrored ||
         o == ImageOrientation::RightMirrored;
}

// Only the eight declared orientations pass; a value cast into the enum from an out-of-range int
// fails.
bool validOrientation(ImageOrientation o) {
  const int v = static_cast<int>(o);
  return v >= 0 && v <= 7;
}

// Never below the screen's scale: an image at scale 1 tinted on a 2x screen comes back at scale 2,
// with twice the pixels per side.
double drawScale(const Image& image) { return std::max(Device::mainScreenScale(), image.scale()); }

}  // namespace

Image imageFromColor(const QColor& color) {
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return Image(image, 1.0);
}

Image imageWithColor(const QColor& color) { return imageFromColor(color); }

Image tintedImageWithColor(const Image& image, const QColor& color) {
  if (image.isNull()) return {};
  const double scale = drawScale(image);
  const QSizeF s = image.size();
  // Pixels are the point size times the scale, rounded up. A 10.5 × 20 point image at scale 2
  // gives a 21 × 40 bitmap.
  QImage out = blank(QSize(static_cast<int>(std::ceil(s.width() * scale)), static_cast<int>(std::ceil(s.height() * scale))));
  QPainter p(&out);
  p.scale(scale, scale);
  p.fillRect(QRectF(QPointF(0, 0), s), color);
  // DestinationIn keeps the colour already filled only where the picture has alpha. The result
  // takes the picture's shape in the colour's hue.
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(QPointF(0, 0), s), image.uprightBitmap());
  p.end();
  return Image(out, scale);
}

Image imageForName(const QString& name, const QColor& color) {
  const Image image = Image::named(name);
  if (image.isNull()) return {};
  return tintedImageWithColor(image, color);
}

Image scaleToSizeUseUIGraphics(const Image& image, const QSizeF& size) {
  if (image.isNull() || size.isEmpty()) return {};
  // The size is used as pixels at scale 1 and truncated. For 10.7 × 5.2 the bitmap is 10 × 5 while
  // the picture is drawn across 10.7 × 5.2, so its right and bottom edges fall just outside.
  QImage out = blank(QSize(static_cast<int>(size.width()), static_cast<int>(size.height())));
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(QPointF(0, 0), size), image.uprightBitmap());
  p.end();
  return Image(out, 1.0);
}

Image scaleToSize(const Image& image, const QSizeF& size) {
  if (image.isNull() || size.isEmpty() || !validOrientation(image.orientation())) return {};
  const QSize pixels(static_cast<int>(size.width()), static_cast<int>(size.height()));
  // A QSizeF such as 0.5 × 3 is not empty but truncates to 0 pixels wide, so it is checked again
  // after the cast.
  if (pixels.isEmpty()) return {};
  const QImage scaled = image.bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The stored bitmap is scaled to w × h first, then wrapped with the old orientation and turned
  // upright. A Left-oriented picture asked for 100 × 50 comes out 50 × 100.
  return Image(Image(scaled, 1.0, image.orientation()).uprightBitmap(), 1.0);
}

QSize compressedPixelSize(const QSize& bitmap, const QSizeF& size) {
  if (bitmap.isEmpty() || size.isEmpty()) return bitmap;
  const double bw = bitmap.width(), bh = bitmap.height();
  const double W = size.width(), H = size.height();
  // A bitmap strictly smaller than the box in both directions comes back unchanged. Otherwise it
  // is fitted inside the box by its aspect ratio, and since one side already reaches the box it is
  // never enlarged.
  if (bh < H && bw < W) return bitmap;
  const double r = bw / bh;
  // Example: 4000 × 3000 into 1000 × 1000 gives r 1.33 > 1, so 1000 × 750. 500 × 2000 into the
  // same box gives r 0.25, so 250 × 1000. Each side is truncated and kept at least 1.
  QSizeF target = r > W / H ? QSizeF(W, W / r) : QSizeF(H * r, H);
  return QSize(std::max(1, static_cast<int>(target.width())), std::max(1, static_cast<int>(target.height())));
}

QSize compressedPixelSizeForPoints(const QSize& bitmap, const QSizeF& size) {
  const double scale = Device::mainScreenScale();
  // A point box becomes pixels by the screen scale: 100 × 100 points on a 3x screen fits the
  // bitmap into 300 × 300 pixels.
  return compressedPixelSize(bitmap, QSizeF(size.width() * scale, size.height() * scale));
}

Image compressImageWithPixelSize(const Image& image, const QSizeF& size) {
  if (image.isNull() || size.isEmpty()) return image;
  const double bw = image.bitmap().width(), bh = image.bitmap().height();
  // This repeats the smaller-in-both test so that the very same Image comes back, equal to the
  // input under ==.
  if (bh < size.height() && bw < size.width()) return image;
  const QSize pixels = compressedPixelSize(image.bitmap().size(), size);
  QImage out = image.bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The stored bitmap is scaled as it is; its orientation goes with it.
  return Image(out, 1.0, image.orientation());
}

Image compressImageWithPointSize(const Image& image, const QSizeF& size) {
  const double scale = Device::mainScreenScale();
  return compressImageWithPixelSize(image, QSizeF(size.width() * scale, size.height() * scale));
}

Image generatePhotoThumbnailWithSize(const Image& image, const QSizeF& size) {
  if (image.isNull() || size.isEmpty()) return {};
  const double t = size.width() / size.height();
  const double w = image.width(), h = image.height();
  // t is the target's aspect ratio. A 400 × 300 point picture for a 100 × 100 thumbnail has w/h
  // 1.33 > 1, so it keeps a 300 × 300 square starting 50 points in.
  QRectF crop = w / h > t ? QRectF((w - t * h) / 2, 0, t * h, h) : QRectF(0, (h - w / t) / 2, w, w / t);
  // The crop is in points of the upright picture; the bitmap is cut in pixels.
  const double s = image.scale();
  // toAlignedRect widens the scaled crop outward to whole pixels before the cut.
  const QRect pixels = QRectF(crop.x() * s, crop.y() * s, crop.width() * s, crop.height() * s).toAlignedRect();
  const QImage cut = image.uprightBitmap().copy(pixels);
  const double scale = drawScale(image);
  QImage out = blank(QSize(static_cast<int>(std::ceil(size.width() * scale)), static_cast<int>(std::ceil(size.height() * scale))));
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.scale(scale, scale);
  p.drawImage(QRectF(QPointF(0, 0), size), cut);
  p.end();
  return Image(out, scale);
}

Image imageByScalingAndCroppingForSize(const Image& image, const QSizeF& size) {
  const QSize pixels(static_cast<int>(size.width()), static_cast<int>(size.height()));
  if (image.isNull() || pixels.isEmpty()) {
    LOG_ERROR("could not scale image");
    return {};
  }
  const double W = size.width(), H = size.height();
  const double w = image.width(), h = image.height();
  QRectF drawn(0, 0, W, H);
  if (QSizeF(w, h) != size) {
    const double fw = W / w, fh = H / h;
    // The larger ratio makes the picture cover the whole size, and the overflowing axis is
    // centred. Example: 200 × 100 into 100 × 100 gives fw 0.5 and fh 1, so f is 1 and the picture
    // is drawn 200 × 100 at x −50. When fw equals fh it fits exactly at the origin.
    const double f = std::max(fw, fh);
    const QSizeF d(w * f, h * f);
    if (fw > fh) {
      drawn = QRectF(QPointF(0, (H - d.height()) / 2), d);
    } else if (fw < fh) {
      drawn = QRectF(QPointF((W - d.width()) / 2, 0), d);
    } else {
      drawn = QRectF(QPointF(0, 0), d);
    }
  }
  QImage out = blank(pixels);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(drawn, image.uprightBitmap());
  p.end();
  if (out.isNull()) {
    LOG_ERROR("could not scale image");
    return {};
  }
  return Image(out, 1.0);
}

Image croppedImage(const Image& image, const QRectF& pixels) {
  if (image.isNull()) return {};
  // The rectangle is in stored-bitmap pixels, not upright points. It is widened to whole pixels
  // and clipped to the bitmap, and no overlap gives a null image. The cut resets the scale to 1.
  const QRect r = pixels.toAlignedRect().intersected(image.bitmap().rect());
  if (r.isEmpty()) return {};
  return Image(image.bitmap().copy(r), 1.0, image.orientation());
}

Image fixRotation(const Image& image) {
  if (image.isNull()) return {};
  if (!validOrientation(image.orientation())) {
    // Not a picture the platform can make; the client never hands one in.
    LOG_ERROR("Invalid image orientation");
    // The receiver comes back unchanged.
    return image;
  }
  // m is the longer upright point side, truncated. For 3000 × 2000 pixels at scale 2 it is 1500,
  // so the bounds are 1500 × 1000. Quarter-turn orientations then swap the bounds to match the
  // upright bitmap.
  const double m = std::trunc(std::max(image.width(), image.height()));
  const double bw = image.bitmap().width(), bh = image.bitmap().height();
  QSizeF bounds(bw, bh);
  if (bw > m || bh > m) {
    const double r = bw / bh;
    bounds = r > 1 ? QSizeF(m, m / r) : QSizeF(m * r, m);
  }
  if (swaps(image.orientation())) bounds.transpose();
  const QSize pixels(std::max(1, static_cast<int>(bounds.width())), std::max(1, static_cast<int>(bounds.height())));
  QImage out = image.uprightBitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return Image(out, 1.0);
}

Image fixOrientation(const Image& image) {
  if (image.isNull() || image.orientation() == ImageOrientation::Up) return image;
  // The upright picture is scaled to its truncated point size at scale 1, so a scale-2 image 100.5
  // points wide comes out 100 pixels wide.
  const QSize pixels(std::max(1, static_cast<int>(image.width())), std::max(1, static_cast<int>(image.height())));
  QImage out = image.uprightBitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return Image(out, 1.0);
}

Image makeImageRounded(const Image& image) {
  if (image.isNull()) return {};
  const double scale = drawScale(image);
  const QSizeF s = image.size();
  QImage out = blank(QSize(static_cast<int>(std::ceil(s.width() * scale)), static_cast<int>(std::ceil(s.height() * scale))));
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.scale(scale, scale);
  QPainterPath clip;
  // Both radii are half the width, so a square becomes a circle and a taller picture gets
  // semicircular top and bottom ends. Antialiasing softens the clip edge.
  clip.addRoundedRect(QRectF(QPointF(0, 0), s), s.width() / 2, s.width() / 2);
  p.setClipPath(clip);
  p.drawImage(QRectF(QPointF(0, 0), s), image.uprightBitmap());
  p.end();
  return Image(out, scale);
}

}  // namespace ui
