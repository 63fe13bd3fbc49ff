#pragma once
#include <chrono>

namespace platform {

// Milliseconds are fine-grained enough for every timer of the client and keep
// virtual time exact (0.1 s steps add up without drift).
using Duration = std::chrono::milliseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

inline constexpr Duration seconds(double s) { return Duration(static_cast<long long>(s * 1000.0 + 0.5)); }

}  // namespace platform
