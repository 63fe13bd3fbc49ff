/*
 * A press arms a timer that begins the gesture if touching_ is still set. Moving past the allowed
 * distance before then fails it, and releasing before then only resets.
 */
#include "ui/LongPressGestureRecognizer.h"

#include <QLineF>

#include "ui/Delays.h"

namespace ui {

void LongPressGestureRecognizer::pressed(const QPointF& p) {
  reset();
  start_ = p;
  timer_ = after(this, duration_, [this] {
    // Zeroed first, so a later reset does not cancel a timer that has already fired.
    timer_ = 0;
    if (!touching_) return;
    began_ = true;
    setState(GestureState::Began);
  });
}

void LongPressGestureRecognizer::moved(const QPointF& p) {
  if (began_) {
    setState(GestureState::Changed);
  } else if (QLineF(p, start_).length() > allowable_) {
    reset();
    setState(GestureState::Failed);
  }
}

void LongPressGestureRecognizer::released(const QPointF&) {
  if (began_) {
    setState(GestureState::Ended);
  } else {
    reset();
  }
}

void LongPressGestureRecognizer::reset() {
  began_ = false;
  if (timer_) {
    cancelDelayed(timer_);
    timer_ = 0;
  }
}

}  // namespace ui
