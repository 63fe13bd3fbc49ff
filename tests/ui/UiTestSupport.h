#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QMouseEvent>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/SimRunLoop.h"
#include "ui/Animations.h"
#include "ui/Delays.h"
#include "ui/Window.h"

namespace uitest {

// A fresh phone window per test, animations off, the kit's delays on a
// simulated run loop (time moves only with loop.runFor).
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::setRunLoop(&loop);
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    flush();
  }
  void TearDown() override {
    window.reset();
    flush();
    ui::setRunLoop(nullptr);
  }

  // Runs posted events and deletes what was deleted later.
  static void flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  platform::sim::SimRunLoop loop;
  ui::ScopedAnimationsOff animationsOff;
  std::unique_ptr<ui::Window> window;
};

// Mouse input the way the platform delivers it: through the top-level
// window, so grabs and propagation behave as for a user.
inline void sendMouse(QWidget* target, QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons) {
  QWidget* top = target->window();
  ASSERT_NE(top->windowHandle(), nullptr) << "the window must be shown";
  const QPointF inWindow = QPointF(target->mapTo(top, local));
  const QPointF global = QPointF(top->mapToGlobal(inWindow.toPoint()));
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, inWindow, inWindow, global, button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(top->windowHandle(), &event);
}

inline void press(QWidget* w, const QPoint& p) { sendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton); }
inline void moveTo(QWidget* w, const QPoint& p) { sendMouse(w, QEvent::MouseMove, p, Qt::LeftButton); }
inline void release(QWidget* w, const QPoint& p) { sendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton); }
inline void tap(QWidget* w, const QPoint& p) {
  press(w, p);
  release(w, p);
}
inline void tap(QWidget* w) { tap(w, w->rect().center()); }

// Picture files written into a folder of the test's own.
class PictureFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir folder;
};

}  // namespace uitest
