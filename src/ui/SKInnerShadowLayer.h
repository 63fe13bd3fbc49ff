#pragma once
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace ui {

// Draws a shadow inside a rounded rectangle (the badge's inner shadow): a
// ring around the shape is filled and only its shadow, falling inward, shows.
class SKInnerShadowLayer {
 public:
  SKInnerShadowLayer() = default;
  SKInnerShadowLayer(const SKInnerShadowLayer&) = default;
  SKInnerShadowLayer& operator=(const SKInnerShadowLayer&) = default;

  // Whether a change of the key needs a redraw.
  static bool needsDisplayForKey(const QString& key);

  QRectF frame() const { return frame_; }
  void setFrame(const QRectF& frame) { frame_ = frame; }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) { borderWidth_ = width; }

  QColor innerShadowColor() const { return color_; }
  void setInnerShadowColor(const QColor& color) { color_ = color; }
  QPointF innerShadowOffset() const { return offset_; }
  void setInnerShadowOffset(const QPointF& offset) { offset_ = offset; }
  double innerShadowRadius() const { return radius_; }
  void setInnerShadowRadius(double radius) { radius_ = radius; }
  double innerShadowOpacity() const { return opacity_; }
  void setInnerShadowOpacity(double opacity) { opacity_ = opacity; }

  // The rounded rectangle the shadow falls into (inside any border) and its
  // corner radius.
  QRectF shadowRect() const;
  double shadowCornerRadius() const;
  // Draws into the layer's frame of the painter's coordinates.
  void drawInContext(QPainter& painter) const;

 private:
  QRectF frame_;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  QColor color_ = Qt::black;
  QPointF offset_{0, 3};
  double radius_ = 5;
  double opacity_ = 1;
};

}  // namespace ui
