/*
 * Turns touchpad zoom gestures and Ctrl+wheel steps into multiplicative scale steps. The first
 * step reports Began and later ones Changed. A timer restarted on every step ends the pinch once
 * the steps stop.
 */
#include "ui/PinchGestureRecognizer.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <cmath>

#include "ui/Delays.h"

namespace ui {

namespace {
constexpr double kIdleEnd = 0.25;
}

void PinchGestureRecognizer::pinchBy(double factor) {
  // Zero or negative factors are ignored, since they would zero or flip the accumulated scale.
  if (factor <= 0) return;
  scale_ *= factor;
  if (endTimer_) cancelDelayed(endTimer_);
  endTimer_ = after(this, kIdleEnd, [this] {
    endTimer_ = 0;
    endPinch();
  });
  if (!active_) {
    active_ = true;
    setState(GestureState::Began);
  } else {
    setState(GestureState::Changed);
  }
}

void PinchGestureRecognizer::endPinch() {
  if (!active_) return;
  active_ = false;
  if (endTimer_) {
    cancelDelayed(endTimer_);
    endTimer_ = 0;
  }
  setState(GestureState::Ended);
}

void PinchGestureRecognizer::reset() {
  active_ = false;
  if (endTimer_) {
    cancelDelayed(endTimer_);
    endTimer_ = 0;
  }
}

bool PinchGestureRecognizer::wheel(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    auto* e = static_cast<QNativeGestureEvent*>(event);
    if (e->gestureType() == Qt::ZoomNativeGesture) {
      // The gesture's value is a change in scale, so a value of 0.1 scales by 1.1.
      pinchBy(1.0 + e->value());
      return true;
    }
    // The end is noted, but the event is left unconsumed.
    if (e->gestureType() == Qt::EndNativeGesture) endPinch();
    return false;
  }
  auto* e = static_cast<QWheelEvent*>(event);
  // Without Ctrl held, the wheel event is left unconsumed.
  if (!(e->modifiers() & Qt::ControlModifier)) return false;
  // One wheel notch of 120 gives a factor of about 1.197, and -120 gives about 0.835.
  pinchBy(std::pow(1.0015, e->angleDelta().y()));
  return true;
}

}  // namespace ui
