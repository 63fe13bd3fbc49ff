#pragma once
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace testsupport {

// Runs Qt's event loop (an application object must exist) until `done()`
// holds or the deadline passes; true when it held. The deadline only bounds
// a wait for real I/O, it measures nothing.
inline bool spinEventLoopUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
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
