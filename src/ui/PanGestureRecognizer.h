#pragma once
#include "ui/GestureRecognizer.h"

namespace ui {

// Recognises a drag: Began once the press has moved a little, Changed as it
// goes on, Ended when it is let go.
class PanGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  static constexpr double kStartDistance = 10.0;

  explicit PanGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}

  // How far the drag has gone since it began (or since setTranslation).
  QPointF translationInView() const { return lastPosition_ - origin_; }
  void setTranslation(const QPointF& translation) { origin_ = lastPosition_ - translation; }
  // Points per second.
  QPointF velocityInView() const { return velocity_; }

 protected:
  void pressed(const QPointF& p) override;
  void moved(const QPointF& p) override;
  void released(const QPointF& p) override;
  void reset() override { began_ = false; }
  bool isUndecided() const override { return touching_ && !began_; }

 private:
  QPointF origin_;
  QPointF previous_;
  double previousTime_ = 0;
  QPointF velocity_;
  bool began_ = false;
};

}  // namespace ui
