// Which termination signals are one request to quit: every signal within the
// window of the first repeats it, whatever its kind; one after the window is
// a second request. Times are given by the test (nanoseconds), as the signal
// handler gives its clock's.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "app/TerminationSignalsWindow.h"

namespace {

using app::TerminationSignalsWindow;
constexpr std::int64_t kWindow = TerminationSignalsWindow::kWindowNs;
constexpr std::int64_t kMs = 1'000'000;
// A monotonic clock's reading some days after boot.
constexpr std::int64_t kStart = std::int64_t{400'000} * 1'000'000'000;

struct Signal {
  std::int64_t at;  // after the first, in ns
  bool repeat;
};

struct SignalPair {
  const char* name;
  std::vector<Signal> later;
};

const SignalPair kCases[] = {
    // ./run's SIGTERM after the terminal's SIGINT or SIGHUP: 7 ms on an idle
    // machine, 107 ms the slowest seen on a loaded one.
    {"run_sends_its_sigterm_after_the_terminals_signal", {{7 * kMs, true}}},
    {"run_sends_its_sigterm_late_on_a_loaded_machine", {{107 * kMs, true}}},
    {"the_same_signal_again_at_once", {{0, true}, {1, true}}},
    {"the_last_moment_of_the_window", {{kWindow - 1, true}}},
    {"the_window_ended", {{kWindow, false}}},
    {"a_second_request_long_after", {{60'000 * kMs, false}}},
    // Counted from the first: a repeat does not move the window.
    {"repeats_do_not_extend_the_window", {{kWindow / 2, true}, {kWindow - 1, true}, {kWindow + kWindow / 2, false}}},
    // Every request after the window is one more (each cuts the exit short).
    {"each_signal_after_the_window_is_a_request", {{kWindow, false}, {kWindow + 1, false}}},
    // A signal on another thread read its clock just before the first noted its time.
    {"a_signal_racing_with_the_first", {{-3, true}}},
};

class TerminationSignalsWindowCases : public testing::TestWithParam<SignalPair> {};

TEST_P(TerminationSignalsWindowCases, TellsRepeatsFromRequests) {
  TerminationSignalsWindow window;
  EXPECT_FALSE(window.isRepeatOfFirst(kStart)) << "the first signal is the request";
  for (const Signal& signal : GetParam().later) {
    EXPECT_EQ(window.isRepeatOfFirst(kStart + signal.at), signal.repeat) << "a signal " << signal.at << " ns on";
  }
}

INSTANTIATE_TEST_SUITE_P(TerminationSignalsWindow, TerminationSignalsWindowCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SignalPair>& info) { return std::string(info.param.name); });

// A clock that starts at zero: its first reading is a time like any other.
TEST(TerminationSignalsWindow, AFirstSignalAtTimeZeroStartsTheWindow) {
  TerminationSignalsWindow window;
  EXPECT_FALSE(window.isRepeatOfFirst(0));
  EXPECT_TRUE(window.isRepeatOfFirst(kWindow - 1));
  EXPECT_FALSE(window.isRepeatOfFirst(kWindow));
}

// Signals handled on several threads at once are one request: exactly one of
// them is the first.
TEST(TerminationSignalsWindow, OneOfSignalsOnManyThreadsAtOnceIsTheRequest) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 50; ++round) {
    TerminationSignalsWindow window;
    std::atomic<bool> go{false};
    std::atomic<int> requests{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        while (!go.load()) std::this_thread::yield();
        if (!window.isRepeatOfFirst(kStart + i * kMs)) requests.fetch_add(1);
      });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(requests.load(), 1) << "round " << round;
  }
}

}  // namespace
