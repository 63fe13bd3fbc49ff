#pragma once
#include "ui/GestureRecognizer.h"

namespace ui {

// Recognises a pinch. On the desktop a pinch is the touchpad's zoom gesture
// or the wheel with Ctrl held: Began, Changed while it goes on, Ended a
// moment after the last step.
class PinchGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  explicit PinchGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}

  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }

  // One step of a pinch by `factor` (what the events feed in).
  void pinchBy(double factor);
  // Ends the pinch under way.
  void endPinch();

 protected:
  bool wheel(QEvent* event) override;
  void reset() override;

 private:
  double scale_ = 1.0;
  bool active_ = false;
  quint64 endTimer_ = 0;
};

}  // namespace ui
