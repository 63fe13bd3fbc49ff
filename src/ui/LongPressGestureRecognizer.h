#pragma once
#include "ui/GestureRecognizer.h"

namespace ui {

// Recognises a press held still for a while: Began when the time is up,
// Changed as it moves, Ended when it is let go.
class LongPressGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  explicit LongPressGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}

  double minimumPressDuration() const { return duration_; }
  void setMinimumPressDuration(double seconds) { duration_ = seconds; }
  double allowableMovement() const { return allowable_; }
  void setAllowableMovement(double points) { allowable_ = points; }

 protected:
  void pressed(const QPointF& p) override;
  void moved(const QPointF& p) override;
  void released(const QPointF& p) override;
  void reset() override;
  bool isUndecided() const override { return touching_ && !began_; }

 private:
  double duration_ = 0.5;
  double allowable_ = 10.0;
  QPointF start_;
  bool began_ = false;
  quint64 timer_ = 0;
};

}  // namespace ui
