// Calls with real media: the test process enters a network namespace of its
// own before anything starts a thread, then runs Qt's event loop for the
// signalling and the program's widgets, and GStreamer for the media.
#include <gtest/gtest.h>

#include <QApplication>

#include "TestNetwork.h"
#include "platform/Logger.h"
#include <cstdlib>

// GLib and GStreamer are built without frame pointers: the fast unwinder cuts
// their allocation stacks short, so the leak suppressions would not match.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
// The one-time allocations GLib, GStreamer and libnice keep for the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib\nleak:libgst\nleak:libgobject\nleak:libnice\nleak:libgio\n";
}

int main(int argc, char** argv) {
  rtcmediatest::enterTestNetwork();
  // KVX_TEST_LOG=1 shows the program's log lines, to follow a failing call.
  if (std::getenv("KVX_TEST_LOG")) platform::Logger::shared().installStderr(platform::LogLevel::Info);
  // Widgets: the program's own call screens are drawn offscreen.
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
