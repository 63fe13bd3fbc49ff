#pragma once
#include <optional>
#include <string>

namespace screens {

// The call server address a call uses: the one the login reply gave
// ("ws://host:port"), else, where one is allowed, the fallback host of this
// build on port 8089 ("ws://host:8089"; an empty fallback, the default, gives
// none). None means the call cannot be made.
std::optional<std::string> callServerAddress(const std::optional<std::string>& configured, bool allowFallback,
                                             const std::string& fallbackHost);

// The fallback host this build was configured with (KVX_CALL_FALLBACK_HOST).
const std::string& builtInFallbackHost();

}  // namespace screens
