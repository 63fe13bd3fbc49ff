#pragma once
#include <QObject>
#include <QRect>
#include <functional>

class QWidget;

namespace ui {

// Every animation of the kit goes through here, so tests can switch them off:
// then each change lands at once and its completion runs before the call
// returns.
namespace Animations {
bool enabled();
void setEnabled(bool on);
}  // namespace Animations

// The platform's animation curves.
enum class Easing { InOut, In, Out, Linear };

// Steps `step` with the progress from 0 to 1 over `seconds` (eased in and
// out unless told otherwise), then runs `done`. Disabled, or with no time:
// step(1) and done() now. The animation stops (without `done`) when `owner`
// is destroyed.
void animate(QObject* owner, double seconds, std::function<void(double progress)> step,
             std::function<void()> done = {}, Easing easing = Easing::InOut);

// Moves a widget to a frame.
void animateFrame(QWidget* widget, const QRect& to, double seconds, std::function<void()> done = {});

// Switches animations off for the life of the object (tests).
class ScopedAnimationsOff {
 public:
  ScopedAnimationsOff();
  ~ScopedAnimationsOff();
  ScopedAnimationsOff(const ScopedAnimationsOff&) = delete;
  ScopedAnimationsOff& operator=(const ScopedAnimationsOff&) = delete;

 private:
  bool previous_;
};

}  // namespace ui
