#include "ui/Control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "ui/Delays.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {
constexpr int kDragThreshold = 10;

ScrollView* enclosingScrollView(QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
    if (auto* sv = qobject_cast<ScrollView*>(p)) return sv;
  }
  return nullptr;
}

// The screen holding `w` is going (sliding or fading out): what its controls
// did is done, and a press of one now would act a second time on a screen
// the person has left (a Confirm that handed its choice over and closed).
bool onLeavingScreen(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* screen = qobject_cast<const Screen*>(p)) return screen->appearance() == Screen::Appearance::Disappearing;
  return false;
}
}  // namespace

Control::Control(QWidget* parent) : View(parent) { updateFocusPolicy(); }

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) highlighted_ = false;
  updateFocusPolicy();
  stateChanged();
}

void Control::updateFocusPolicy() {
  const bool reachable = enabled_ && isUserInteractionEnabled() && takesTabFocus();
  setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
  // A control held by Space keeps the focus until the key comes up.
  if (!reachable && hasFocus() && !keyHeld_) clearFocus();
}

void Control::activate() {
  if (!enabled_ || !isUserInteractionEnabled() || onLeavingScreen(this)) return;
  QPointer<Control> self(this);
  setHighlighted(true);
  sendActionsForControlEvents(TouchDown);
  if (!self) return;
  setHighlighted(false);
  sendActionsForControlEvents(TouchUpInside);
}

void Control::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (heldByKeyboard_ && key == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    if (releaseWaits()) {
      const bool repeated = event->timestamp() == releaseTime_;
      stopReleaseWait();
      // The key's repeat: the release before it was no release, the hold goes on.
      if (repeated) return;
      // Let go and pressed again: the first hold ends here, and the press may start another.
      QPointer<Control> self(this);
      endKeyHold(TouchUpInside);
      if (!self) return;
    }
    if (event->isAutoRepeat() || keyHeld_ || !enabled_ || !isUserInteractionEnabled()) return;
    // The press of a repeat whose release ended the hold (the loop was busy
    // past the wait): the key was never let go, so no second hold begins.
    if (event->timestamp() != 0 && event->timestamp() == releaseTime_) return;
    keyHeld_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(TouchDown);
    return;
  }
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat() &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    activate();
    return;
  }
  View::keyPressEvent(event);
}

void Control::keyReleaseEvent(QKeyEvent* event) {
  if (heldByKeyboard_ && !keyHeld_ && event->key() == Qt::Key_Space) {
    // A release after the hold ended: the repeats of a key still down go on
    // in pairs of one event time, and their presses start no hold.
    releaseTime_ = event->timestamp();
  } else if (keyHeld_ && event->key() == Qt::Key_Space) {
    event->accept();
    if (event->isAutoRepeat() || releaseWaits()) return;
    // Maybe half of the key's repeat, whose press has not come yet.
    releaseTime_ = event->timestamp();
    releaseWait_ = ui::after(this, kRepeatPressWait, [this] {
      releaseWait_ = 0;
      endKeyHold(TouchUpInside);
    });
    return;
  }
  View::keyReleaseEvent(event);
}

void Control::focusOutEvent(QFocusEvent* event) {
  // Let go before the focus left, the hold ends as a release; still held,
  // the key's release will not come here: the hold ends without acting.
  if (keyHeld_) endKeyHold(releaseWaits() ? TouchUpInside : TouchCancel);
  View::focusOutEvent(event);
}

void Control::stopReleaseWait() {
  ui::cancelDelayed(releaseWait_);
  releaseWait_ = 0;
}

void Control::endKeyHold(unsigned events) {
  QPointer<Control> self(this);
  stopReleaseWait();
  keyHeld_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(events);
  if (self) updateFocusPolicy();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateChanged();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateChanged();
}

unsigned Control::state() const {
  unsigned s = ControlStateNormal;
  if (highlighted_) s |= ControlStateHighlighted;
  if (!enabled_) s |= ControlStateDisabled;
  if (selected_) s |= ControlStateSelected;
  return s;
}

int Control::addTarget(unsigned events, Action action) {
  const int id = nextTargetId_++;
  targets_.push_back({id, events, std::move(action)});
  return id;
}

void Control::removeAction(int id) {
  std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

void Control::removeAllActions() { targets_.clear(); }

bool Control::hasActionsFor(unsigned events) const {
  return std::any_of(targets_.begin(), targets_.end(), [events](const Target& t) { return t.events & events; });
}

void Control::sendActionsForControlEvents(unsigned events) {
  QPointer<Control> self(this);
  // A copy: an action may add or remove actions, or delete the control.
  const std::vector<Target> targets = targets_;
  for (unsigned bit = 1; bit != 0; bit <<= 1) {
    if (!(events & bit)) continue;
    if (self) emit controlEvent(bit);
    for (const Target& t : targets) {
      if (!self) return;
      if ((t.events & bit) && t.action) t.action(this);
    }
  }
}

void Control::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !enabled_) {
    event->ignore();
    return;
  }
  pressMark_.pressed(this, *event);
  if (onLeavingScreen(this)) {
    tracking_ = false;
    return;
  }
  tracking_ = true;
  inside_ = true;
  handedTo_ = nullptr;
  pressGlobal_ = event->globalPosition().toPoint();
  setHighlighted(true);
  sendActionsForControlEvents(TouchDown);
}

void Control::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !enabled_) {
    event->ignore();
    return;
  }
  // The second press of a double click acts only when the first changed
  // nothing shown (see PressMark); else it is taken and spent.
  if (!pressMark_.secondPressActs(this, *event)) {
    tracking_ = false;
    event->accept();
    return;
  }
  mousePressEvent(event);
  if (tracking_) sendActionsForControlEvents(TouchDownRepeat);
}

void Control::mouseMoveEvent(QMouseEvent* event) {
  if (!tracking_) return;
  const QPoint global = event->globalPosition().toPoint();
  if (handedTo_) {
    handedTo_->continueHandedDrag(global);
    return;
  }
  if ((global - pressGlobal_).manhattanLength() > kDragThreshold) {
    if (ScrollView* sv = enclosingScrollView(this); sv && sv->canTakeDrag(global - pressGlobal_)) {
      handedTo_ = sv;
      setHighlighted(false);
      sendActionsForControlEvents(TouchCancel);
      sv->beginHandedDrag(pressGlobal_, global);
      return;
    }
  }
  const bool inside = rect().contains(event->position().toPoint());
  if (inside != inside_) {
    inside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? TouchDragEnter : TouchDragExit);
  }
  sendActionsForControlEvents(inside ? TouchDragInside : TouchDragOutside);
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_ || event->button() != Qt::LeftButton) return;
  tracking_ = false;
  if (handedTo_) {
    ScrollView* sv = handedTo_;
    handedTo_ = nullptr;
    sv->endHandedDrag(event->globalPosition().toPoint());
    return;
  }
  const bool inside = rect().contains(event->position().toPoint());
  QPointer<Control> self(this);
  setHighlighted(false);
  sendActionsForControlEvents(inside ? TouchUpInside : TouchUpOutside);
  (void)self;
}

}  // namespace ui
