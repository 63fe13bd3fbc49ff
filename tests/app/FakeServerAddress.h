#pragma once
#include <cstdint>

namespace apptest {

// Where the tests' fake messaging server listens on the simulated network,
// and the hand-off that logs the demo account in there.
inline constexpr const char* kServerHost = "127.0.0.1";
inline constexpr std::uint16_t kServerPort = 6660;
inline constexpr const char* kDemoLoginUrl = "korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6660";

}  // namespace apptest
