// Calls with real media: the test process enters a network namespace of its
// own before anything starts a thread, then runs Qt's event loop for the
// signalling and GStreamer for the media.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "TestNetwork.h"

// GLib and GStreamer are built without frame pointers: the fast unwinder cuts
// their allocation stacks short, so the leak suppressions would not match.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
// The one-time allocations GLib, GStreamer and libnice keep for the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib\nleak:libgst\nleak:libgobject\nleak:libnice\nleak:libgio\n";
}

int main(int argc, char** argv) {
  rtcmediatest::enterTestNetwork();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
