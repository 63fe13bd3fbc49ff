/*
 * Shows an Image by placing it with contentRect and drawing it with Image::draw into an offscreen
 * pixmap. That pixmap is reused across paints until the shown image, dimming, content mode, size
 * or corner radius changes. Setters update state and call invalidate, which clears the cache key
 * and schedules a repaint. A view larger than the screen keeps no pixmap and renders only the
 * exposed region on each paint.
 */
#include "ui/ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/Device.h"

namespace ui {

QRectF contentRect(ContentMode mode, const QSizeF& s, const QRectF& b) {
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      if (s.isEmpty()) return b;
      // Fit takes the smaller ratio, so the whole picture shows with margins; Fill takes the
      // larger, so it covers the bounds and overflows. Both are centred. For a 200 × 100 picture
      // in 100 × 100 bounds, Fit gives 100 × 50 at y 25 and Fill gives 200 × 100 at x −50.
      const double fx = b.width() / s.width(), fy = b.height() / s.height();
      const double f = mode == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
      const QSizeF d(s.width() * f, s.height() * f);
      return QRectF(b.x() + (b.width() - d.width()) / 2, b.y() + (b.height() - d.height()) / 2, d.width(),
                    d.height());
    }
    default:
      break;
  }
  // The remaining modes keep the picture's own size and only place it. A picture larger than the
  // bounds starts outside them for the centred, right and bottom placements.
  const double left = b.x(), right = b.right() - s.width(), hcenter = b.x() + (b.width() - s.width()) / 2;
  const double top = b.y(), bottom = b.bottom() - s.height(), vcenter = b.y() + (b.height() - s.height()) / 2;
  switch (mode) {
    case ContentMode::Center:
      return {QPointF(hcenter, vcenter), s};
    case ContentMode::Top:
      return {QPointF(hcenter, top), s};
    case ContentMode::Bottom:
      return {QPointF(hcenter, bottom), s};
    case ContentMode::Left:
      return {QPointF(left, vcenter), s};
    case ContentMode::Right:
      return {QPointF(right, vcenter), s};
    case ContentMode::TopLeft:
      return {QPointF(left, top), s};
    case ContentMode::TopRight:
      return {QPointF(right, top), s};
    case ContentMode::BottomLeft:
      return {QPointF(left, bottom), s};
    case ContentMode::BottomRight:
      return {QPointF(right, bottom), s};
    // Values outside the declared enum fill the bounds.
    default:
      return b;
  }
}

ImageView::ImageView(QWidget* parent) : View(parent) { setUserInteractionEnabled(false); }

ImageView::ImageView(const Image& image, QWidget* parent) : ImageView(parent) {
  image_ = image;
  const QSizeF s = image.size();
  setFrame(makeRect(0, 0, s.width(), s.height()));
}

ImageView::ImageView(const QRect& frame, QWidget* parent) : ImageView(parent) { setFrame(frame); }

void ImageView::setImage(const Image& image) {
  // Equality is by shared picture, so setting a copy of the current image does nothing.
  if (image_ == image) return;
  image_ = image;
  invalidate();
}

void ImageView::setHighlightedImage(const Image& image) {
  highlightedImage_ = image;
  invalidate();
}

void ImageView::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  invalidate();
}

void ImageView::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  invalidate();
}

void ImageView::setDimmed(bool dimmed) {
  if (dimmed_ == dimmed) return;
  dimmed_ = dimmed;
  invalidate();
}

Image ImageView::displayedImage() const {
  // While highlighted with no highlighted image, the normal image shows.
  return highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
}

QSize ImageView::sizeThatFits(const QSize&) const {
  const QSizeF s = displayedImage().size();
  // The offered size is ignored, and the shown image's point size is rounded up: 10.2 × 4 points
  // gives 11 × 4.
  return QSize(static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height())));
}

void ImageView::invalidate() {
  // Zeroing the key makes the next paintEvent rebuild the kept pixmap even if the newly computed
  // key would match.
  cacheKey_ = 0;
  update();
}

void ImageView::drawShown(QPainter& p, const Image& shown, double radius) const {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF bounds(0, 0, width(), height());
  // A positive radius clips to the rounded rectangle; otherwise clipsToBounds clips to the plain
  // bounds.
  if (radius > 0) {
    QPainterPath clip;
    clip.addRoundedRect(bounds, radius, radius);
    p.setClipPath(clip);
  } else if (clipsToBounds()) {
    p.setClipRect(bounds);
  }
  // A resizable image fills the bounds whatever the content mode, so its caps decide the
  // stretching.
  const QRectF target = shown.isResizable() ? bounds : contentRect(contentMode_, shown.size(), bounds);
  shown.draw(p, target);
  if (dimmed_) {
    // SourceAtop lays the translucent black only where the picture has already painted, leaving
    // transparent areas clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(bounds, QColor(0, 0, 0, 90));
  }
}

void ImageView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  paintBackground(painter);
  const Image shown = displayedImage();
  if (shown.isNull() || width() <= 0 || height() <= 0) {
    // With nothing to show or no area, the kept pixmap is dropped so it stops holding memory.
    cache_ = QPixmap();
    return;
  }
  // Corners are rounded only while clipsToBounds is on.
  const double radius = clipsToBounds() ? cornerRadius() : 0;
  // The device pixel ratio is at least 1 and at least the screen scale, so the drawing is never
  // coarser than the main screen.
  const double dpr = std::max(1.0, std::max(Device::mainScreenScale(), devicePixelRatioF()));
  const QSize pixels = size() * dpr;
  painter.setOpacity(alpha());
  if (qint64(width()) * height() > qint64(Device::kScreenWidth) * Device::kScreenHeight) {
    // Too large to keep: the painted part alone, in whole pixels, drawn as
    // the whole drawing would draw it (moved by whole pixels, the same
    // pixels come out).
    cache_ = QPixmap();
    cacheKey_ = 0;
    const QRectF exposed = QRectF(event->rect()) & QRectF(rect());
    // Flooring and ceiling widen the exposed area to whole device pixels. At dpr 2, exposed x 10.3
    // to 20.6 covers pixels 20 through 41.
    QRect part(QPoint(static_cast<int>(std::floor(exposed.left() * dpr)), static_cast<int>(std::floor(exposed.top() * dpr))),
               QPoint(static_cast<int>(std::ceil(exposed.right() * dpr)) - 1,
                      static_cast<int>(std::ceil(exposed.bottom() * dpr)) - 1));
    part &= QRect(QPoint(0, 0), pixels);
    if (part.isEmpty()) return;
    QPixmap pixmap(part.size());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    // at is the part's origin in points. Translating by −at paints view coordinates into the small
    // pixmap, which is then drawn back at that same point.
    const QPointF at(part.x() / dpr, part.y() / dpr);
    QPainter p(&pixmap);
    p.translate(-at);
    drawShown(p, shown, radius);
    p.end();
    painter.drawPixmap(at, pixmap);
    return;
  }
  // The key mixes the picture's identity with dimming in bit 0 and the content mode from bit 1;
  // size and radius are compared separately.
  const qint64 key = shown.cacheKey() ^ (dimmed_ ? 1 : 0) ^ (static_cast<qint64>(contentMode_) << 1);
  // cache_.isNull() catches the first paint and a pixmap dropped by the empty or large paths.
  if (cacheKey_ != key || cacheSize_ != size() || cacheRadius_ != radius || cache_.isNull()) {
    QPixmap pixmap(pixels);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    drawShown(p, shown, radius);
    p.end();
    cache_ = pixmap;
    cacheKey_ = key;
    cacheSize_ = size();
    cacheRadius_ = radius;
  }
  painter.drawPixmap(0, 0, cache_);
}

}  // namespace ui
