/*
 * Tracks whether an enabled, editable text widget holds the application's focus. The constructor
 * seeds the state from the current focus, then each focus change goes through isTextEntry, and
 * only a change in that answer emits willShow or willHide.
 */
#include "ui/Keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

Keyboard::Keyboard(QObject* parent) : QObject(parent) {
  shown_ = isTextEntry(QApplication::focusWidget());
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

Keyboard* Keyboard::shared() {
  // Owned by the application, so it goes with it.
  static QPointer<Keyboard> keyboard;
  if (!keyboard) keyboard = new Keyboard(qApp);
  return keyboard;
}

bool Keyboard::isTextEntry(const QWidget* widget) {
  if (!widget || !widget->isEnabled()) return false;
  if (auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
  return false;
}

void Keyboard::focusChanged(QWidget* now) {
  const bool entry = isTextEntry(now);
  // Focus moving between two text entries, or between two other widgets, emits nothing.
  if (entry == shown_) return;
  shown_ = entry;
  if (entry)
    emit willShow();
  else
    emit willHide();
}

}  // namespace ui
