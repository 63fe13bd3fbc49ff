/*
 * Draws a run of pictures in one view and tells which picture a point falls on. Both lookups
 * binary-search pictures_, so they need the frames sorted down the view without any vertical
 * overlap. A tap runs `tapped` only when it lands on a picture. A paint visits only the pictures
 * that meet the exposed rectangle and clips each one to a rounded rectangle.
 */
#include "screens/messages/rows/MixPicturesView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/TapGestureRecognizer.h"

namespace screens {

MixPicturesView::MixPicturesView(std::vector<Picture> pictures, QWidget* parent)
    : ui::View(parent), pictures_(std::move(pictures)) {
  setUserInteractionEnabled(true);
  setAccessibleName(QString::fromStdString(platform::localized(core::texts::kPictureMessage)));
  ui::addGestureRecognizer(this, new ui::TapGestureRecognizer([this](ui::GestureRecognizer* tap) {
                             // A tap on a gap between pictures, or one made while `tapped` is
                             // empty, does nothing.
                             if (tapped && pictureAt(tap->locationInView(this))) tapped();
                           }));
}

std::optional<std::size_t> MixPicturesView::pictureAt(const QPointF& point) const {
  // The frames go down the view in order.
  auto it = std::upper_bound(pictures_.begin(), pictures_.end(), point.y(),
                             [](double y, const Picture& p) { return y < p.frame.top(); });
  if (it == pictures_.begin()) return std::nullopt;
  --it;
  // The frame check still has to cover x and the gap under the picture's bottom.
  if (!it->frame.contains(point)) return std::nullopt;
  return static_cast<std::size_t>(it - pictures_.begin());
}

void MixPicturesView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF exposed = event->rect();
  // The search starts at the first picture whose bottom lies below the exposed top, which needs
  // the bottoms to be in order as well.
  auto it = std::upper_bound(pictures_.begin(), pictures_.end(), exposed.top(),
                             [](double y, const Picture& pic) { return y < pic.frame.bottom(); });
  for (; it != pictures_.end() && it->frame.top() < exposed.bottom(); ++it) {
    // The frames meet in y once the loop is here, but they can still miss the exposed rectangle in
    // x.
    if (it->image.isNull() || !it->frame.intersects(exposed)) continue;
    QPainterPath corners;
    corners.addRoundedRect(it->frame, kCornerRadius, kCornerRadius);
    // save and restore keep one picture's clip from narrowing the next one's.
    p.save();
    p.setClipPath(corners);
    it->image.draw(p, it->frame);
    p.restore();
  }
}

}  // namespace screens
