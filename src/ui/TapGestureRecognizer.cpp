/*
 * Counts taps from press, move and release reports. A release near its press adds a tap, and
 * reaching the required count asks for recognition. Otherwise a timer fails the gesture unless a
 * further press cancels it within the interval. Moving too far fails the sequence until the next
 * press.
 */
#include "ui/TapGestureRecognizer.h"

#include <QLineF>

#include "ui/Delays.h"

namespace ui {

void TapGestureRecognizer::pressed(const QPointF& p) {
  if (failTimer_) {
    cancelDelayed(failTimer_);
    failTimer_ = 0;
  }
  // A press after the interval, or more than twice the allowable movement (20) from the last
  // press, starts counting again.
  if (taps_ > 0 && (nowSeconds() - lastTapTime_ > kTapInterval ||
                    QLineF(p, pressPosition_).length() > kAllowableMovement * 2)) {
    taps_ = 0;
  }
  pressPosition_ = p;
  failedSequence_ = false;
}

void TapGestureRecognizer::moved(const QPointF& p) {
  if (!failedSequence_ && QLineF(p, pressPosition_).length() > kAllowableMovement) failSequence();
}

void TapGestureRecognizer::released(const QPointF& p) {
  if (failedSequence_) return;
  if (QLineF(p, pressPosition_).length() > kAllowableMovement) {
    failSequence();
    return;
  }
  ++taps_;
  lastTapTime_ = nowSeconds();
  if (taps_ >= tapsRequired_) {
    taps_ = 0;
    recognizeWhenAllowed(GestureState::Ended);
    return;
  }
  // Wait a moment for the next tap; without one the gesture fails.
  failTimer_ = after(this, kTapInterval, [this] {
    failTimer_ = 0;
    if (taps_ > 0) failSequence();
  });
}

void TapGestureRecognizer::failSequence() {
  failedSequence_ = true;
  // With several taps required, failing sets Failed even before any tap was counted.
  const bool wasCounting = taps_ > 0 || tapsRequired_ > 1;
  taps_ = 0;
  if (wasCounting || state() == GestureState::Possible) setState(GestureState::Failed);
}

void TapGestureRecognizer::reset() {
  taps_ = 0;
  if (failTimer_) {
    cancelDelayed(failTimer_);
    failTimer_ = 0;
  }
}

}  // namespace ui
