#pragma once
#include <QPixmap>

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

// The platform's content modes: how a view's picture sits in its bounds.
enum class ContentMode {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

// Where a picture of `imageSize` goes in `bounds` under a content mode.
QRectF contentRect(ContentMode mode, const QSizeF& imageSize, const QRectF& bounds);

// Shows an image (its highlighted image while highlighted) by its content
// mode; a stretchable image fills the view by its caps. With a corner radius
// and clipsToBounds the picture is clipped to the rounded rectangle. Takes no
// touches by default, as on the platform. The drawing is kept for the next
// paint while the view is no larger than the screen; a larger view (the
// bubble of a long text) draws only the part being painted, each time, with
// the very pixels the whole drawing would have there.
class ImageView : public View {
  Q_OBJECT
 public:

  explicit ImageView(QWidget* parent = nullptr);
  // Sized to the image, at the origin.
  explicit ImageView(const Image& image, QWidget* parent = nullptr);
  ImageView(const QRect& frame, QWidget* parent);

  Image image() const { return image_; }
  void setImage(const Image& image);
  Image highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(const Image& image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  // Darkens the picture (buttons pressed without an image of their own).
  void setDimmed(bool dimmed);

  // The image being shown now.
  Image displayedImage() const;
  QSize sizeThatFits(const QSize& size) const override;
  // What the kept drawing takes (0 when none is kept).
  qint64 keptDrawingBytes() const { return qint64(cache_.width()) * cache_.height() * cache_.depth() / 8; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void invalidate();
  // Draws the shown image into a painter whose coordinates are the view's.
  void drawShown(QPainter& painter, const Image& shown, double radius) const;

  Image image_;
  Image highlightedImage_;
  bool highlighted_ = false;
  bool dimmed_ = false;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  // The last drawing, reused while nothing it depends on changes.
  QPixmap cache_;
  qint64 cacheKey_ = 0;
  QSize cacheSize_;
  double cacheRadius_ = -1;
};

}  // namespace ui
