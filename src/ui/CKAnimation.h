#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace ui {

// Two ways of running a 0.7-second transition on a view: the changes made by
// the callback appear through the transition. With animations off the
// changes land at once and `finished` runs before the call returns.
class CKAnimation {
 public:
  static constexpr double kDuration = 0.7;

  // The platform's view transitions: 0 none, 1 flip from the left, 2 flip
  // from the right, 3 curl up, 4 curl down (drawn here as a cross-fade).
  static void startAnimationWithTransition(QWidget* view, int transition, std::function<void()> finished,
                                           std::function<void()> startBlock);
  // A layer transition of a type ("fade", "push", "moveIn", "reveal") and an
  // optional subtype ("fromLeft", "fromRight", "fromTop", "fromBottom").
  static void startAnimationWithAnimationType(QWidget* view, const QString& type, const QString& subtype,
                                              std::function<void()> finished, std::function<void()> animatingBlock);
};

}  // namespace ui
