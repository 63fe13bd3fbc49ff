/*
 * Runs the kit's animations through one global switch. When the switch is off, or there is no time
 * or no owner, animate calls step(1) and done synchronously. Otherwise a QVariantAnimation
 * parented to the owner drives step from 0 to 1 and deletes itself when it stops.
 */
#include "ui/Animations.h"

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace ui {

namespace {
bool gEnabled = true;
}

bool Animations::enabled() { return gEnabled; }
void Animations::setEnabled(bool on) { gEnabled = on; }

void animate(QObject* owner, double seconds, std::function<void(double)> step, std::function<void()> done,
             Easing easing) {
  if (!gEnabled || seconds <= 0 || !owner) {
    if (step) step(1.0);
    if (done) done();
    return;
  }
  auto* animation = new QVariantAnimation(owner);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  // Rounds to whole milliseconds, so 0.3 s gives 300 ms and anything under 0.0005 s gives 0.
  animation->setDuration(static_cast<int>(seconds * 1000.0 + 0.5));
  animation->setEasingCurve(easing == Easing::In      ? QEasingCurve::InQuad
                            : easing == Easing::Out   ? QEasingCurve::OutQuad
                            : easing == Easing::Linear ? QEasingCurve::Linear
                                                       : QEasingCurve::InOutQuad);
  QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                   [step](const QVariant& value) {
                     if (step) step(value.toDouble());
                   });
  // The final step(1.0) lands the end value exactly, whatever the last tick delivered.
  QObject::connect(animation, &QVariantAnimation::finished, animation, [step, done] {
    if (step) step(1.0);
    if (done) done();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void animateFrame(QWidget* widget, const QRect& to, double seconds, std::function<void()> done) {
  const QRect from = widget->geometry();
  // The guard skips steps once the widget is gone. The widget must still be valid on entry,
  // because its geometry is read first.
  QPointer<QWidget> guard(widget);
  animate(
      widget, seconds,
      [guard, from, to](double t) {
        if (!guard) return;
        // Rounds half away from the start value: from 10 to 20 at t 0.25 gives 13, and from 20 to
        // 10 gives 17. At t of 1 the target is set exactly.
        auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + (b >= a ? 0.5 : -0.5)); };
        guard->setGeometry(t >= 1.0 ? to
                                    : QRect(mix(from.x(), to.x()), mix(from.y(), to.y()),
                                            mix(from.width(), to.width()), mix(from.height(), to.height())));
      },
      std::move(done));
}

ScopedAnimationsOff::ScopedAnimationsOff() : previous_(gEnabled) { gEnabled = false; }
// Restoring the previous value lets these objects nest.
ScopedAnimationsOff::~ScopedAnimationsOff() { gEnabled = previous_; }

}  // namespace ui
