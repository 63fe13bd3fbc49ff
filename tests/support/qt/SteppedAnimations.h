#pragma once
#include <QAnimationDriver>

namespace testsupport {

// Qt's animations on a clock the test turns: each step moves them by its
// time, as the screen's refresh does in the program.
class SteppedAnimations : public QAnimationDriver {
 public:
  SteppedAnimations() { install(); }
  ~SteppedAnimations() override { uninstall(); }
  qint64 elapsed() const override { return now_; }
  void step(int ms) {
    now_ += ms;
    advance();
  }

 private:
  qint64 now_ = 0;
};

}  // namespace testsupport
