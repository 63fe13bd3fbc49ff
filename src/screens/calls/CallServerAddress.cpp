/*
 * Chooses the address a call connects to, preferring the configured one over a build-time
 * fallback.
 */
#include "screens/calls/CallServerAddress.h"

#ifndef KVX_CALL_FALLBACK_HOST
// When the build defines no host, callServerAddress finds the fallback empty and returns none.
#define KVX_CALL_FALLBACK_HOST ""
#endif

namespace screens {

std::optional<std::string> callServerAddress(const std::optional<std::string>& configured, bool allowFallback,
                                             const std::string& fallbackHost) {
  if (configured && !configured->empty()) return configured;
  if (!allowFallback || fallbackHost.empty()) return std::nullopt;
  return "ws://" + fallbackHost + ":8089";
}

const std::string& builtInFallbackHost() {
  static const std::string host = KVX_CALL_FALLBACK_HOST;
  return host;
}

}  // namespace screens
