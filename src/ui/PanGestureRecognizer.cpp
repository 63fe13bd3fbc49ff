/*
 * Tracks one press. It starts a drag once the point is kStartDistance from the press, then reports
 * each move, and takes the velocity from the last two moves.
 */
#include "ui/PanGestureRecognizer.h"

#include <QLineF>

#include "ui/Delays.h"

namespace ui {

void PanGestureRecognizer::pressed(const QPointF& p) {
  began_ = false;
  origin_ = p;
  previous_ = p;
  previousTime_ = nowSeconds();
  velocity_ = QPointF();
}

void PanGestureRecognizer::moved(const QPointF& p) {
  const double now = nowSeconds();
  const double dt = now - previousTime_;
  // Skipped when no time has passed, which keeps the previous velocity instead of dividing by
  // zero.
  if (dt > 0) velocity_ = (p - previous_) / dt;
  previous_ = p;
  previousTime_ = now;
  if (!began_) {
    // A move of (6, 8) from the press is 10 away and begins the drag; that move reports Began, not
    // Changed.
    if (QLineF(p, origin_).length() < kStartDistance) return;
    began_ = true;
    setState(GestureState::Began);
    return;
  }
  setState(GestureState::Changed);
}

void PanGestureRecognizer::released(const QPointF&) {
  if (began_) setState(GestureState::Ended);
  began_ = false;
}

}  // namespace ui
