#pragma once
#include "ui/GestureRecognizer.h"

namespace ui {

// Recognises one or more taps in a row (presses released near where they
// began, each within a short interval of the last).
class TapGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  // The most a press may move and the longest pause between taps.
  static constexpr double kAllowableMovement = 10.0;
  static constexpr double kTapInterval = 0.35;

  explicit TapGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = std::max(1, taps); }

 protected:
  void pressed(const QPointF& p) override;
  void moved(const QPointF& p) override;
  void released(const QPointF& p) override;
  void reset() override;
  bool isUndecided() const override { return taps_ > 0 || (touching_ && !failedSequence_); }

 private:
  void failSequence();

  int tapsRequired_ = 1;
  int taps_ = 0;
  double lastTapTime_ = 0;
  QPointF pressPosition_;
  bool failedSequence_ = false;
  quint64 failTimer_ = 0;
};

}  // namespace ui
