#include "core/ReconnectBackoff.h"

#include <algorithm>
#include <memory>
#include <random>

namespace core {

// The default engine sits behind a shared pointer, so every copy of the function draws from one
// sequence.
ReconnectBackoff::ReconnectBackoff(std::function<double()> random01) : random01_(std::move(random01)) {
  if (!random01_) {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    random01_ = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
  }
}

platform::Duration ReconnectBackoff::nextDelay() {
  // The count goes up before the wait is worked out, so the first call after `reset` gives exactly
  // 3 s.
  int attempt = attempts_++;
  if (attempt == 0) return kFirstDelay;
  long long nominal = kFirstDelay.count();
  // Doubling stops once the cap is reached, so a large attempt count cannot overflow. Attempt 5
  // gives 96000, which is cut to 60000.
  for (int i = 0; i < attempt && nominal < kMaxDelay.count(); ++i) nominal *= 2;
  nominal = std::min<long long>(nominal, kMaxDelay.count());
  // The draw is clamped so that a supplied generator outside [0, 1] cannot push the factor beyond
  // 0.8-1.2. Attempt 2 gives 12000, spread to 9600-14400.
  double factor = 1.0 - kJitter + 2.0 * kJitter * std::clamp(random01_(), 0.0, 1.0);
  auto jittered = static_cast<long long>(static_cast<double>(nominal) * factor);
  return platform::Duration(std::clamp<long long>(jittered, kFirstDelay.count(), kMaxDelay.count()));
}

}  // namespace core
