#pragma once
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/DoubleClicks.h"

namespace ui {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// The platform's gesture recogniser: watches the presses (mouse, standing in
// for the finger) that reach its view and runs its actions when it
// recognises its gesture. It watches without taking the presses, so the
// view's own handling and recognisers of its ancestors see them too. A
// double click's second press is a press again only when the first changed
// nothing shown (see PressMark): a double tap still counts two. It is
// owned by its view. Timing (double taps, long presses) runs on the kit's
// clock (see Delays), so tests drive it with the simulated run loop.
class GestureRecognizer : public QObject {
  Q_OBJECT
 public:
  using Action = std::function<void(GestureRecognizer*)>;

  explicit GestureRecognizer(Action action = {});
  ~GestureRecognizer() override;

  void addTarget(Action action) { actions_.push_back(std::move(action)); }
  QWidget* view() const { return view_; }
  // The platform's addGestureRecognizer: the view owns the recogniser.
  void attachTo(QWidget* view);
  void detach();

  GestureState state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  QPointF locationInView(const QWidget* view) const;

  // This recogniser waits until `other` has failed before it recognises.
  void requireGestureRecognizerToFail(GestureRecognizer* other);
  // The delegate's "should receive touch": given the widget pressed.
  void setShouldReceiveTouch(std::function<bool(GestureRecognizer*, QWidget*)> filter) {
    shouldReceive_ = std::move(filter);
  }

 signals:
  void stateChanged(ui::GestureState state);

 protected:
  // Positions in the recogniser's view.
  virtual void pressed(const QPointF&) {}
  virtual void moved(const QPointF&) {}
  virtual void released(const QPointF&) {}
  // True when the recogniser used the wheel or gesture event itself.
  virtual bool wheel(QEvent*) { return false; }
  virtual void reset() {}
  // Whether the recogniser still waits for more input before it can decide.
  virtual bool isUndecided() const { return false; }

  // Moves to a state; runs the actions for Began, Changed, Ended and
  // Cancelled. After Ended, Cancelled and Failed the recogniser is reset and
  // back to Possible.
  void setState(GestureState state);
  // Recognises now, or waits for the recognisers it depends on to fail.
  void recognizeWhenAllowed(GestureState state);
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPointF lastPosition_;
  bool touching_ = false;

 private:
  void dependencyFailed();
  bool waitingForDependencies() const;

  QPointer<QWidget> view_;
  std::vector<Action> actions_;
  GestureState state_ = GestureState::Possible;
  bool enabled_ = true;
  std::vector<QPointer<GestureRecognizer>> mustFail_;
  std::function<bool(GestureRecognizer*, QWidget*)> shouldReceive_;
  PressMark pressMark_;
  bool pendingRecognition_ = false;
  // A recogniser this one waits for won: ignore the rest of that touch.
  bool blockedUntilPress_ = false;
  GestureState pendingState_ = GestureState::Ended;
};

// Adds a recogniser to a view (the view owns it).
void addGestureRecognizer(QWidget* view, GestureRecognizer* recognizer);

}  // namespace ui
