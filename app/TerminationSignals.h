#pragma once
#include <thread>

class QSocketNotifier;

namespace app {

// SIGTERM, SIGINT and SIGHUP (the terminal closed) end the program the
// orderly way: while its event loop runs, the first one quits the loop, so
// the program leaves through its exit (background work stopped, the store's
// writes done and the store closed, every thread ended).
//
// A signal during the exit (from `exitBegins` on) cuts the rest of it short:
// the process ends, with the status 128 + the signal's number, as soon as no
// write of the store is queued or running. Once the store is gone (the
// object's end, as the program's objects go before it), a signal ends the
// process at once. A signal of any of the three within a moment of the
// first is that request delivered again (to the program and to its process
// group, or by the terminal and then by the script that started it), not a
// second one (TerminationSignalsWindow). A signal the program was started
// with ignored stays ignored.
//
// One object at a time, made after the QApplication and before the objects
// the exit ends (so it ends after them).
class TerminationSignals {
 public:
  TerminationSignals();
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // The event loop has ended: from now on a signal cuts the exit short.
  void exitBegins();

  // Waits until a signal has cut the exit short, however long that takes
  // (for the exit's hidden check, whose script sends that signal).
  static void waitUntilCutShort();

 private:
  void watch();
  QSocketNotifier* notifier_ = nullptr;
  int stopPipe_[2] = {-1, -1};
  std::thread watcher_;
};

}  // namespace app
