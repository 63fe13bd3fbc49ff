#pragma once
#include <functional>

#include "platform/Clock.h"

namespace core {

// The waits between server-reconnect attempts: the first after 3 s, then
// doubling up to 60 s, each after the first spread by up to a fifth either
// way (never above 60 s), so clients dropped together do not come back
// together.
class ReconnectBackoff {
 public:
  static constexpr platform::Duration kFirstDelay = platform::Duration(3000);
  static constexpr platform::Duration kMaxDelay = platform::Duration(60000);
  static constexpr double kJitter = 0.2;
  // Waits after which every wait is the longest.
  static constexpr int kAttemptsToTheLongestWait = 5;

  // `random01` gives numbers in [0, 1); by default a seeded generator.
  explicit ReconnectBackoff(std::function<double()> random01 = {});

  void reset() { attempts_ = 0; }
  // The wait before the next attempt.
  platform::Duration nextDelay();
  int attempts() const { return attempts_; }

 private:
  std::function<double()> random01_;
  int attempts_ = 0;
};

}  // namespace core
