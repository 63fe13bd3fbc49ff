#pragma once
#include <atomic>
#include <cstdint>
#include <limits>

namespace app {

// Which termination signals are one request to quit. The first one is the
// request; a termination signal of any kind within kWindowNs of it is that
// request delivered again, not a second one: a terminal sends SIGINT (Ctrl+C)
// or SIGHUP (closed) to its whole foreground group, so the program gets it
// beside the script that started it, whose trap then sends its own SIGTERM;
// `timeout` signals the program and then its group. The window is about 20
// times the slowest such follow-up seen on a loaded machine (./run's SIGTERM
// 107 ms after the terminal's signal at a load of 54 on 8 cores). A signal
// after the window is a second request.
//
// Lock-free, for a signal handler on any thread; the caller gives the time
// (monotonic nanoseconds), so a test runs it on a clock of its own.
class TerminationSignalsWindow {
 public:
  static constexpr std::int64_t kWindowNs = 2'000'000'000;

  // True when a signal at `now` repeats the first request; the first call
  // notes `now` as that request's time. A signal racing with the first on
  // another thread may read its clock a moment before the first noted its
  // time: it is a repeat too.
  bool isRepeatOfFirst(std::int64_t now) noexcept {
    std::int64_t first = kNone;
    if (firstAt_.compare_exchange_strong(first, now)) return false;
    return now - first < kWindowNs;
  }

 private:
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
  std::atomic<std::int64_t> firstAt_{kNone};
  static_assert(std::atomic<std::int64_t>::is_always_lock_free);
};

}  // namespace app
