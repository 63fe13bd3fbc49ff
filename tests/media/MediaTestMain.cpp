// The media tests run GStreamer pipelines whose bus messages arrive on Qt's
// event loop, and draw the media screens: one application object for the run.
#include <gtest/gtest.h>

#include <QApplication>

// GLib and GStreamer are built without frame pointers: the fast unwinder cuts
// their allocation stacks short, so the leak suppressions for their one-time
// allocations would not match.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

int main(int argc, char** argv) {
  // The overlay and the filming screen are drawn offscreen.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
