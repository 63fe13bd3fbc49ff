/*
 * Builds and splits typed IDs and applies the presence rule; the three functions share no state.
 */
#include "data/DirectoryCodes.h"

namespace data {

std::string typedId(std::string_view serverId, std::string_view itemType) {
  std::string out(serverId);
  out += '_';
  out += itemType;
  return out;
}

// Example: "7_2" gives "7"; with no "_", find returns npos and substr keeps all.
std::string serverIdPart(std::string_view id) { return std::string(id.substr(0, id.find('_'))); }

bool isOnlinePresence(std::uint64_t code) { return code != 0 && code != 1 && code != 4; }

}  // namespace data
