/*
 * Draws an on/off switch and a spinning activity indicator with QPainter. The switch flips on a
 * release inside it while highlighted, or through activate, and sends control events. The
 * indicator advances its highlighted spoke on an 80 ms timer.
 */
#include "ui/Switch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>
#include <cmath>

#include "ui/Animations.h"

namespace ui {

Switch::Switch(QWidget* parent) : Control(parent) {
  setUserInteractionEnabled(true);
  setFrame(QRect(0, 0, 51, 31));
}

void Switch::setOn(bool on, bool) {
  on_ = on;
  update();
}

void Switch::setOnTintColor(const QColor& color) {
  onTint_ = color;
  update();
}

// Flips only for a release inside the bounds while enabled and highlighted. An action that deletes
// the switch ends the handling there, skipping the base class.
void Switch::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  if (inside && isEnabled() && isHighlighted()) {
    QPointer<Switch> self(this);
    setOn(!on_);
    sendActionsForControlEvents(ValueChanged);
    if (!self) return;
  }
  Control::mouseReleaseEvent(event);
}

// Sends TouchDown, ValueChanged and TouchUpInside in that order, as a tap would, and stops if any
// action deletes the switch.
void Switch::activate() {
  if (!isEnabled() || !isUserInteractionEnabled()) return;
  QPointer<Switch> self(this);
  sendActionsForControlEvents(TouchDown);
  if (!self) return;
  setOn(!on_);
  sendActionsForControlEvents(ValueChanged);
  if (!self) return;
  sendActionsForControlEvents(TouchUpInside);
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(0.5);
  const QRectF r = QRectF(0, 0, 51, 31).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(on_ ? Qt::NoPen : QPen(QColor(229, 229, 229), 1.5));
  p.setBrush(on_ ? onTint_ : QColor(Qt::white));
  p.drawRoundedRect(r, 15.5, 15.5);
  // The 28-point knob sits at x 21.5 when on and 1.5 when off.
  const double x = on_ ? 51 - 29.5 : 1.5;
  p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, 1.5, 28, 28));
}

ActivityIndicator::ActivityIndicator(QWidget* parent) : View(parent) {
  setFrame(QRect(0, 0, 20, 20));
  hide();
}

void ActivityIndicator::startAnimating() {
  animating_ = true;
  show();
  // With animations off no timer starts and the indicator shows one still frame.
  if (!timer_ && Animations::enabled()) timer_ = startTimer(80);
  update();
}

void ActivityIndicator::stopAnimating() {
  animating_ = false;
  if (timer_) killTimer(timer_);
  timer_ = 0;
  if (hidesWhenStopped_) hide();
}

void ActivityIndicator::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) return;
  // The step cycles 0..11, one per spoke.
  step_ = (step_ + 1) % 12;
  update();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = QRectF(rect()).center();
  const double r = std::min(width(), height()) / 2.0;
  for (int i = 0; i < 12; ++i) {
    // Spokes are 30 degrees apart, the first pointing straight up, going clockwise.
    const double angle = i * M_PI / 6.0;
    QColor spoke = color_;
    // The current spoke is opaque and each one behind it loses 18 alpha. At step 3, spoke 0 is 3
    // behind (201) and spoke 4 is 11 behind (57).
    spoke.setAlpha(255 - ((step_ - i + 12) % 12) * 18);
    p.setPen(QPen(spoke, std::max(1.5, r / 5), Qt::SolidLine, Qt::RoundCap));
    const QPointF dir(std::sin(angle), -std::cos(angle));
    p.drawLine(c + dir * r * 0.45, c + dir * r * 0.9);
  }
}

}  // namespace ui
