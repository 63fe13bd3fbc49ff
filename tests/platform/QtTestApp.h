#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace testsupport {

// The one QCoreApplication of the platform test program, made on first use
// by the tests that need Qt's event loop.
inline QCoreApplication& qtTestApp() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Runs Qt's event loop until `done()` holds or the deadline passes; true when
// it held. The deadline only bounds a wait for real I/O, it measures nothing.
inline bool spinUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  qtTestApp();
  if (done()) return true;
  QDeadlineTimer limit(deadline);
  QEventLoop loop;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done() || limit.hasExpired()) loop.quit();
  });
  check.start();
  loop.exec();
  return done();
}

}  // namespace testsupport
