#pragma once
#include <QCoreApplication>
#include <chrono>
#include <functional>

#include "support/qt/SpinUntil.h"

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

// Runs Qt's event loop until `done()` holds or the deadline (a hang bound,
// see spinEventLoopUntil) passes.
inline bool spinUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  qtTestApp();
  return spinEventLoopUntil(done, deadline);
}

}  // namespace testsupport
