#pragma once
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace testsupport {

// Runs Qt's event loop (an application object must exist) until `done()`
// holds or the deadline passes; true when it held. The deadline only bounds
// a wait for real I/O, it measures nothing: a wait still unmet after it has
// hung (the loopback I/O and the program work these waits are for take a
// second at most on a loaded machine under the sanitizers).
inline bool spinEventLoopUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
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
