/*
 * Converts a UserConfig to and from a plist of three booleans; a missing value, or one neither
 * bool nor integer, decodes as false.
 */
#include "data/UserConfig.h"

namespace data {

platform::PlistDict UserConfig::encode() const {
  return {{kUserConfigKeyBeep, beepOnNewMsg}, {kUserConfigKeyVibrate, vibrateOnNewMsg}, {kUserConfigKeyEarphone, earphoneMode}};
}

static bool decodeBool(const platform::PlistDict& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end()) return false;
  if (auto b = std::get_if<bool>(&it->second)) return *b;
  // An integer reads as true when non-zero: 0 gives false, 2 gives true.
  if (auto i = std::get_if<std::int64_t>(&it->second)) return *i != 0;
  return false;
}

UserConfig UserConfig::decode(const platform::PlistDict& archive) {
  UserConfig c;
  c.beepOnNewMsg = decodeBool(archive, kUserConfigKeyBeep);
  c.vibrateOnNewMsg = decodeBool(archive, kUserConfigKeyVibrate);
  c.earphoneMode = decodeBool(archive, kUserConfigKeyEarphone);
  c.orgSetting = false;
  return c;
}

}  // namespace data
