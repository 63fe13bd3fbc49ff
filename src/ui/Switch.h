#pragma once
#include "ui/Control.h"

namespace ui {

// The platform's on/off switch (51 x 31 points); a tap flips it and sends
// ValueChanged.
class Switch : public Control {
  Q_OBJECT
 public:
  explicit Switch(QWidget* parent = nullptr);

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  QColor onTintColor() const { return onTint_; }
  void setOnTintColor(const QColor& color);
  // Flips the switch as a tap does.
  void activate() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool on_ = false;
  QColor onTint_{76, 217, 100};
};

// The platform's spinning activity indicator (20 x 20 points).
class ActivityIndicator : public View {
  Q_OBJECT
 public:
  explicit ActivityIndicator(QWidget* parent = nullptr);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  void setHidesWhenStopped(bool hides) { hidesWhenStopped_ = hides; }
  void setColor(const QColor& color) { color_ = color; update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
  int timer_ = 0;
  int step_ = 0;
  QColor color_{120, 120, 120};
};

}  // namespace ui
