#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>

// Qt's own entry for mouse input as a window system hands it in (QtTest
// drives windows through it): Qt works out the double clicks itself, from
// the events' times and places, as it does for X11.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace testsupport {

// The window system's clock for the clicks below: each click comes well
// after the last one (no double click with it), the two of a double click
// 60 ms apart.
inline int nextClickTime() {
  static int clock = 1'000'000;
  clock += 10'000;
  return clock;
}

// One press or release of the left button at a point of `target`, handed to
// Qt as the window system does.
inline void windowSystemMouse(QWidget* target, const QPoint& at, QEvent::Type type, int time) {
  QWidget* top = target->window();
  ASSERT_NE(top->windowHandle(), nullptr) << "the window must be shown";
  const QPointF inWindow(target->mapTo(top, at));
  const QPointF global(top->mapToGlobal(inWindow.toPoint()));
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  qt_handleMouseEvent(top->windowHandle(), inWindow, global, held, Qt::LeftButton, type, Qt::NoModifier, time);
}

// A click as the window system delivers it: a press and a release.
inline void windowSystemClick(QWidget* target, const QPoint& at) {
  const int time = nextClickTime();
  windowSystemMouse(target, at, QEvent::MouseButtonPress, time);
  windowSystemMouse(target, at, QEvent::MouseButtonRelease, time + 1);
}

// A double click as the window system delivers it: a press and a release,
// then, after `between` (the program's turn between the two clicks: its
// loop runs, an animation moves), a second press, which Qt hands on as a
// double-click event, and a release. Both clicks land at the same place of
// the window, whatever the first one put there; `target` only names it.
inline void windowSystemDoubleClick(QWidget* target, const QPoint& at, const std::function<void()>& between = {}) {
  QPointer<QWidget> top = target->window();
  const QPoint inWindow = target->mapTo(top, at);
  const int time = nextClickTime();
  windowSystemMouse(top, inWindow, QEvent::MouseButtonPress, time);
  windowSystemMouse(top, inWindow, QEvent::MouseButtonRelease, time + 1);
  if (between) between();
  QCoreApplication::processEvents();
  ASSERT_TRUE(top) << "the window went with the first click";
  windowSystemMouse(top, inWindow, QEvent::MouseButtonPress, time + 60);
  windowSystemMouse(top, inWindow, QEvent::MouseButtonRelease, time + 61);
}

}  // namespace testsupport
