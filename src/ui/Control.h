#pragma once
#include <functional>
#include <vector>

#include "ui/DoubleClicks.h"
#include "ui/View.h"

namespace ui {

// The platform's control states (flags).
enum ControlState : unsigned {
  ControlStateNormal = 0,
  ControlStateHighlighted = 1 << 0,
  ControlStateDisabled = 1 << 1,
  ControlStateSelected = 1 << 2,
};

// The platform's control events (flags).
enum ControlEvent : unsigned {
  TouchDown = 1 << 0,
  TouchDownRepeat = 1 << 1,
  TouchDragInside = 1 << 2,
  TouchDragOutside = 1 << 3,
  TouchDragEnter = 1 << 4,
  TouchDragExit = 1 << 5,
  TouchUpInside = 1 << 6,
  TouchUpOutside = 1 << 7,
  TouchCancel = 1 << 8,
  ValueChanged = 1 << 12,
  EditingDidBegin = 1 << 16,
  EditingChanged = 1 << 17,
  EditingDidEnd = 1 << 18,
  EditingDidEndOnExit = 1 << 19,
  AllTouchEvents = 0x00000FFF,
  AllEvents = 0xFFFFFFFF,
};

class ScrollView;

// A view that tracks a touch (a mouse press, here) and sends actions for the
// platform's control events. A press that turns into a drag inside a scroll
// view is handed to the scroll view, as the platform does. A double click's
// second press is a press again only when the first changed nothing shown
// (see PressMark). A control on a screen that is going (a pop or a dismissal
// under way) takes no press and no key: a Confirm that hands its choice over
// and closes its screen acts once per showing of the screen.
class Control : public View {
  Q_OBJECT
 public:
  using Action = std::function<void(Control*)>;

  explicit Control(QWidget* parent = nullptr);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  unsigned state() const;

  // Adds an action for every event in `events`; returns an id for removeAction.
  int addTarget(unsigned events, Action action);
  void removeAction(int id);
  void removeAllActions();
  // Runs the actions of these events in the order they were added.
  void sendActionsForControlEvents(unsigned events);
  bool hasActionsFor(unsigned events) const;

  // A press from the keyboard (Space or Return while it has the focus) or
  // from assistive technology: the events of a tap, when the control is
  // enabled and takes touches.
  virtual void activate();
  // A control that acts while it is held ("Hold to Talk"): Space held on it
  // is a touch held down, TouchDown when pressed and TouchUpInside when
  // released, the control keeping the focus meanwhile even when it turns
  // itself off; the focus leaving it first is TouchCancel.
  void setHeldByKeyboard(bool held) { heldByKeyboard_ = held; }
  // X repeats a held key as a release and a press with one event time, and
  // on a busy machine the press may come turns of the loop after its
  // release: a release ends the hold only when no press of Space with its
  // event time follows within this many seconds. A press later than that
  // ends nothing and starts no hold: a press whose event time is the last
  // release's is the key still down, never a new hold.
  static constexpr double kRepeatPressWait = 0.2;

 signals:
  void controlEvent(unsigned event);

 protected:
  virtual void stateChanged() { update(); }
  void interactionChanged() override { updateFocusPolicy(); }
  // Whether Tab reaches the control while it is enabled and takes touches.
  virtual bool takesTabFocus() const { return true; }
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Enabled controls that take touches are reached with Tab.
  void updateFocusPolicy();
  // Ends a hold by Space with these events.
  void endKeyHold(unsigned events);
  // A release of Space during a hold that no repeat's press has followed yet.
  bool releaseWaits() const { return releaseWait_ != 0; }
  void stopReleaseWait();

  struct Target {
    int id;
    unsigned events;
    Action action;
  };
  std::vector<Target> targets_;
  int nextTargetId_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool heldByKeyboard_ = false;
  bool keyHeld_ = false;
  // The delayed end of a hold after a release, and the last release's event
  // time (0: none known; events made by the program carry none).
  quint64 releaseWait_ = 0;
  quint64 releaseTime_ = 0;
  bool tracking_ = false;
  bool inside_ = false;
  PressMark pressMark_;
  QPoint pressGlobal_;
  ScrollView* handedTo_ = nullptr;
};

}  // namespace ui
