/*
 * Draws an inner shadow into a rounded rectangle, shrunk by any border width. A black ring around
 * that shape, shifted by the offset, is drawn into a scratch image at twice the scale. Its alpha
 * is box-blurred and recoloured with the shadow colour at its opacity. It is then drawn back
 * clipped to the shape, so only the blur falling inward shows.
 */
#include "ui/SKInnerShadowLayer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace ui {

namespace {

// A box blur run three times over the alpha of a premultiplied image (close
// to a Gaussian of the radius).
void blurAlpha(QImage& image, int radius) {
  if (radius <= 0) return;
  const int w = image.width(), h = image.height();
  std::vector<int> alpha(w * h), tmp(w * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) alpha[y * w + x] = qAlpha(line[x]);
  }
  // Each pass averages a window of 2r + 1 pixels, where r is half the radius and at least 1:
  // radius 10 gives r = 5, an 11-pixel window.
  const int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      int sum = 0, count = 0;
      // A running sum over the window: the pixel entering at x + r is added and the one leaving at
      // x - r - 1 removed; near the edges fewer pixels count, so the average divides by count
      // rather than 2r + 1.
      for (int x = -r; x < w + r; ++x) {
        if (x + r < w) {
          sum += alpha[y * w + x + r];
          ++count;
        }
        if (x - r - 1 >= 0) {
          sum -= alpha[y * w + x - r - 1];
          --count;
        }
        if (x >= 0 && x < w) tmp[y * w + x] = count ? sum / count : 0;
      }
    }
    for (int x = 0; x < w; ++x) {
      int sum = 0, count = 0;
      for (int y = -r; y < h + r; ++y) {
        if (y + r < h) {
          sum += tmp[(y + r) * w + x];
          ++count;
        }
        if (y - r - 1 >= 0) {
          sum -= tmp[(y - r - 1) * w + x];
          --count;
        }
        if (y >= 0 && y < h) alpha[y * w + x] = count ? sum / count : 0;
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Only alpha is kept: the colour comes later from the SourceIn fill, so writing black is
    // enough.
    for (int x = 0; x < w; ++x) line[x] = qRgba(0, 0, 0, alpha[y * w + x]);
  }
}

}  // namespace

bool SKInnerShadowLayer::needsDisplayForKey(const QString& key) {
  return key == "innerShadowColor" || key == "innerShadowRadius" || key == "innerShadowOpacity" ||
         key == "innerShadowOffset";
}

QRectF SKInnerShadowLayer::shadowRect() const {
  const QRectF bounds(0, 0, frame_.width(), frame_.height());
  if (borderWidth_ == 0) return bounds;
  return bounds.adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
}

double SKInnerShadowLayer::shadowCornerRadius() const {
  if (borderWidth_ == 0) return cornerRadius_;
  return std::max(cornerRadius_ - borderWidth_, 0.0);
}

void SKInnerShadowLayer::drawInContext(QPainter& painter) const {
  const QRectF r = shadowRect();
  if (r.isEmpty()) return;
  const double c = shadowCornerRadius();
  QColor color = color_;
  color.setAlphaF(std::clamp(color_.alphaF() * opacity_, 0.0, 1.0));
  // The shadow of the ring, drawn into a scratch image and blurred, then
  // laid in inside the rounded rectangle.
  const int margin = static_cast<int>(std::ceil(radius_ * 2 + std::abs(offset_.x()) + std::abs(offset_.y()))) + 2;
  const double scale = 2.0;
  QImage scratch(QSize(static_cast<int>((r.width() + 2 * margin) * scale), static_cast<int>((r.height() + 2 * margin) * scale)),
                 QImage::Format_ARGB32_Premultiplied);
  scratch.fill(Qt::transparent);
  {
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.translate(margin + offset_.x(), margin + offset_.y());
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    // An outer rectangle three times the shape's size, with the rounded rectangle cut out of it by
    // the odd-even rule, leaves a ring around the shape.
    ring.addRect(QRectF(0, 0, r.width(), r.height()).adjusted(-r.width(), -r.height(), r.width(), r.height()));
    ring.addRoundedRect(QRectF(0, 0, r.width(), r.height()), c, c);
    p.fillPath(ring, Qt::black);
  }
  // The blur radius is in scratch pixels, so it is doubled with the scale.
  blurAlpha(scratch, static_cast<int>(radius_ * scale));
  {
    QPainter p(&scratch);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(scratch.rect(), color);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(frame_.topLeft());
  QPainterPath clip;
  clip.addRoundedRect(r, c, c);
  painter.setClipPath(clip, Qt::IntersectClip);
  painter.drawImage(QRectF(r.x() - margin, r.y() - margin, r.width() + 2 * margin, r.height() + 2 * margin), scratch);
  painter.restore();
}

}  // namespace ui
