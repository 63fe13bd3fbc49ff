#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testsupport {

// Text typed on the keyboard, one key press per UTF-16 unit of `text`, each
// delivered to the widget with the focus in the window (the window itself
// when none has it), as the platform delivers keys.
inline void typeKeys(QWidget* window, const QString& text) {
  for (QChar c : text) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window) target = window->focusWidget();
    if (!target) target = window;
    QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(target, &press);
  }
}

}  // namespace testsupport
