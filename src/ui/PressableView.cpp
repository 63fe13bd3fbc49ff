/*
 * Turns a plain view into a keyboard and accessibility button through a helper child object that
 * filters the view's key presses, sets its Tab focus and accessible role, and runs the press
 * callback. The free functions find the helper by scanning the view's children; makePressable
 * replaces any earlier helper, and the others do nothing when there is none.
 */
#include "ui/PressableView.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "ui/Accessibility.h"

namespace ui {

namespace {

// Held by the view as its child: the press, and the keys that make it.
class Presser : public QObject {
 public:
  Presser(QWidget* view, std::function<void()> press) : QObject(view), view_(view), press_(std::move(press)) {
    view->installEventFilter(this);
  }

  bool on() const { return on_; }
  void setOn(bool on) {
    on_ = on;
    view_->setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    if (!on && view_->hasFocus()) view_->clearFocus();
    setAccessibleRole(view_, on ? QAccessible::Button : QAccessible::NoRole);
  }
  void press() {
    if (on_ && press_) press_();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view_ || event->type() != QEvent::KeyPress || !on_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool pressKey = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad modifier is masked out so that keypad Enter counts, while any other modifier lets
    // the key go on to the view.
    if (!pressKey || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // Auto-repeats are still swallowed, so a held key presses once.
    if (!key->isAutoRepeat()) press();
    return true;
  }

 private:
  QWidget* view_;
  std::function<void()> press_;
  bool on_ = false;
};

Presser* presserOf(const QWidget* view) {
  if (!view) return nullptr;
  for (QObject* child : view->children())
    if (auto* presser = dynamic_cast<Presser*>(child)) return presser;
  return nullptr;
}

}  // namespace

void makePressable(QWidget* view, std::function<void()> press) {
  if (!view) return;
  // Deleting the old helper first keeps one per view, since presserOf returns only the first
  // helper child it finds.
  delete presserOf(view);
  (new Presser(view, std::move(press)))->setOn(true);
}

void setPressable(QWidget* view, bool pressable) {
  if (Presser* presser = presserOf(view)) presser->setOn(pressable);
}

bool isPressable(const QWidget* view) {
  const Presser* presser = presserOf(view);
  return presser && presser->on();
}

bool pressView(QWidget* view) {
  Presser* presser = presserOf(view);
  if (!presser || !presser->on()) return false;
  QPointer<QObject> guard(presser);
  presser->press();
  return true;
}

}  // namespace ui
