/*
 * Watches the attached view's mouse, wheel and native-gesture events and hands presses, moves and
 * releases to the recognizer's press, move and release handlers. Those handlers move the gesture
 * through its states with setState or recognizeWhenAllowed. setState emits stateChanged, runs the
 * actions for Began, Changed, Ended and Cancelled, and returns to Possible after any final state.
 * Through requireGestureRecognizerToFail, a recognition waits until every other recognizer it
 * depends on has failed. If one of them begins or ends first, this recognizer ignores the rest of
 * that touch.
 */
#include "ui/GestureRecognizer.h"

#include <QMouseEvent>

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) {
  // A null action is not stored, so a recognizer made without one runs no action.
  if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() { detach(); }

void addGestureRecognizer(QWidget* view, GestureRecognizer* recognizer) { recognizer->attachTo(view); }

void GestureRecognizer::attachTo(QWidget* view) {
  // Detaching first keeps the recognizer filtering at most one view at a time.
  detach();
  view_ = view;
  if (!view) return;
  // Parenting to the view means the view deletes the recognizer along with itself.
  setParent(view);
  view->installEventFilter(this);
}

void GestureRecognizer::detach() {
  if (view_) view_->removeEventFilter(this);
  view_ = nullptr;
}

void GestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  // A gesture already under way reports Cancelled, which resets it through setState; one still
  // undecided is reset silently.
  if (!enabled && touching_) {
    touching_ = false;
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    reset();
    state_ = GestureState::Possible;
  }
}

QPointF GestureRecognizer::locationInView(const QWidget* view) const {
  // With no view or the same view, the point stays in the attached view's coordinates.
  if (!view_ || !view || view == view_) return lastPosition_;
  // The point is mapped through window coordinates after rounding to whole pixels.
  return QPointF(view->mapFrom(view_->window(), view_->mapTo(view_->window(), lastPosition_.toPoint())));
}

void GestureRecognizer::requireGestureRecognizerToFail(GestureRecognizer* other) {
  if (!other || other == this) return;
  mustFail_.emplace_back(other);
  // The connection uses this recognizer as its context, so it is dropped when this recognizer is
  // destroyed.
  connect(other, &GestureRecognizer::stateChanged, this, [this](GestureState s) {
    if (s == GestureState::Failed) dependencyFailed();
    if (s == GestureState::Ended || s == GestureState::Began) {
      // The other one won: this gesture fails, and the touch under way is
      // not this one's either.
      blockedUntilPress_ = true;
      reset();
      if (pendingRecognition_) {
        pendingRecognition_ = false;
        setState(GestureState::Failed);
      }
    }
  });
}

bool GestureRecognizer::waitingForDependencies() const {
  for (const auto& other : mustFail_) {
    // A dependency that was deleted, is disabled or has already decided does not hold this one
    // back.
    if (other && other->isEnabled() && other->isUndecided()) return true;
  }
  return false;
}

void GestureRecognizer::recognizeWhenAllowed(GestureState state) {
  if (waitingForDependencies()) {
    pendingRecognition_ = true;
    pendingState_ = state;
    return;
  }
  setState(state);
}

void GestureRecognizer::dependencyFailed() {
  if (!pendingRecognition_ || waitingForDependencies()) return;
  pendingRecognition_ = false;
  setState(pendingState_);
}

void GestureRecognizer::setState(GestureState state) {
  state_ = state;
  // Slots and actions may delete the recognizer, so each step after them checks the guard first.
  QPointer<GestureRecognizer> self(this);
  emit stateChanged(state);
  if (!self) return;
  if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended ||
      state == GestureState::Cancelled) {
    // Iterating over a copy lets an action change the action list without breaking the loop.
    const auto actions = actions_;
    for (const auto& action : actions) {
      if (!self) return;
      if (action) action(this);
    }
  }
  if (self && (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed)) {
    reset();
    state_ = GestureState::Possible;
  }
}

bool GestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
  // The filter returns false in every branch except the wheel one, so the view always gets its
  // mouse events.
  if (watched != view_ || !enabled_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      if (event->type() == QEvent::MouseButtonPress) {
        // A plain press sets the mark; a double-click event counts as a press only if the mark
        // says it acts.
        pressMark_.pressed(view_, *e);
      } else if (!pressMark_.secondPressActs(view_, *e)) {
        // Not this gesture's press: its release is nobody's either.
        touching_ = false;
        return false;
      }
      QWidget* touched = view_->childAt(e->position().toPoint());
      // The filter passes the child widget under the pointer to shouldReceive_, or the view itself
      // when there is none.
      if (shouldReceive_ && !shouldReceive_(this, touched ? touched : view_.data())) return false;
      blockedUntilPress_ = false;
      touching_ = true;
      lastPosition_ = e->position();
      pressed(e->position());
      return false;
    }
    case QEvent::MouseMove: {
      // blockedUntilPress_ hides the rest of a touch that another recognizer won.
      if (!touching_ || blockedUntilPress_) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      lastPosition_ = e->position();
      moved(e->position());
      return false;
    }
    case QEvent::MouseButtonRelease: {
      if (!touching_) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      // touching_ is cleared even for a blocked touch, so the moves after it are ignored.
      touching_ = false;
      if (blockedUntilPress_) return false;
      lastPosition_ = e->position();
      released(e->position());
      return false;
    }
    case QEvent::Wheel:
    case QEvent::NativeGesture:
      return wheel(event);
    default:
      return false;
  }
}

}  // namespace ui
