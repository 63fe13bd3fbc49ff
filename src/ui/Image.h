#pragma once
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

#include "ui/EdgeInsets.h"

class QPainter;

namespace ui {

// The platform's image orientations: how the bitmap must be turned to stand
// upright.
enum class ImageOrientation {
  Up = 0,
  Down = 1,
  Left = 2,
  Right = 3,
  UpMirrored = 4,
  DownMirrored = 5,
  LeftMirrored = 6,
  RightMirrored = 7,
};

// An immutable picture: a bitmap, its scale (pixels per point), its
// orientation and, for a stretchable image, the cap insets that are drawn
// unscaled while the middle stretches. Copies share the picture; two images
// are equal when they are the same picture (as the platform compares them).
class Image {
 public:
  Image() = default;
  explicit Image(QImage bitmap, double scale = 1.0, ImageOrientation orientation = ImageOrientation::Up);

  // The application's image of that name ("btn_bg_red.png" and "btn_bg_red"
  // name the same image); a null image when there is none. The same name
  // gives the same image on every call.
  static Image named(const QString& name);
  static bool exists(const QString& name);

  bool isNull() const { return !d_ || d_->bitmap.isNull(); }
  explicit operator bool() const { return !isNull(); }
  // Size in points, turned by the orientation.
  QSizeF size() const;
  double width() const { return size().width(); }
  double height() const { return size().height(); }
  double scale() const { return d_ ? d_->scale : 1.0; }
  ImageOrientation orientation() const { return d_ ? d_->orientation : ImageOrientation::Up; }
  // The bitmap as stored, not turned.
  const QImage& bitmap() const;
  // The resource name it was loaded by (empty for made images).
  QString name() const { return d_ ? d_->name : QString(); }

  bool isResizable() const { return d_ && d_->resizable; }
  EdgeInsets capInsets() const { return d_ ? d_->caps : EdgeInsets{}; }
  int leftCapWidth() const { return d_ ? d_->leftCap : 0; }
  int topCapHeight() const { return d_ ? d_->topCap : 0; }

  // The platform's two ways of making a stretchable copy. A left cap of 0
  // stretches the whole width (likewise the height); otherwise the one point
  // after the cap is what stretches.
  Image stretchableImage(int leftCapWidth, int topCapHeight) const;
  Image resizableImage(const EdgeInsets& caps) const;
  Image withOrientation(ImageOrientation orientation) const;

  // The bitmap turned upright (orientation applied), at the bitmap's pixels.
  QImage uprightBitmap() const;

  // Draws into `target` (points): nine-sliced when resizable, else scaled.
  void draw(QPainter& painter, const QRectF& target) const;

  qint64 cacheKey() const { return reinterpret_cast<qint64>(d_.get()); }
  bool operator==(const Image& other) const { return d_ == other.d_; }
  bool operator!=(const Image& other) const { return d_ != other.d_; }

 private:
  struct Data {
    QImage bitmap;
    double scale = 1.0;
    ImageOrientation orientation = ImageOrientation::Up;
    bool resizable = false;
    EdgeInsets caps;
    int leftCap = 0;
    int topCap = 0;
    QString name;
  };
  explicit Image(std::shared_ptr<const Data> d) : d_(std::move(d)) {}

  std::shared_ptr<const Data> d_;
};

// Makes the kit's compiled-in images available (called by Image::named).
void initUiResources();

}  // namespace ui
