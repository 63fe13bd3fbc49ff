/*
 * Draws a transparent, non-interactive ring: a faint full circle, with a white arc over it for
 * counter over total. setProgress stores both values and asks for a repaint, and fraction() gives
 * the share the arc covers.
 */
#include "screens/files/RadialProgressView.h"

#include <QPainter>
#include <algorithm>

namespace screens {

RadialProgressView::RadialProgressView(const QRect& frame, QWidget* parent) : ui::View(frame, parent) {
  setBackgroundColor(Qt::transparent);
  setUserInteractionEnabled(false);
}

void RadialProgressView::setProgress(std::uint64_t counter, std::uint64_t total) {
  counter_ = counter;
  total_ = total;
  update();
}

double RadialProgressView::fraction() const {
  // A zero total shows an empty ring instead of dividing by zero. A counter above its total clamps
  // to a full ring; 50 of 200 gives 0.25.
  if (total_ == 0) return 0;
  return std::clamp(static_cast<double>(counter_) / static_cast<double>(total_), 0.0, 1.0);
}

void RadialProgressView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The 3-pixel inset keeps the 4-pixel pen inside the view's edges.
  const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
  painter.setPen(QPen(QColor(255, 255, 255, 90), 4));
  painter.drawEllipse(ring);
  // A negative span from 90*16 (the top) runs clockwise; 0.25 gives -1440, a quarter turn to three
  // o'clock.
  painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::FlatCap));
  // Qt counts in 1/16 degrees, anticlockwise from three o'clock.
  painter.drawArc(ring, 90 * 16, -static_cast<int>(fraction() * 360 * 16));
}

}  // namespace screens
