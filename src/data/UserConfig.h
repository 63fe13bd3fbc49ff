#pragma once
#include <optional>

#include "platform/PropertyList.h"

namespace data {

// The per-account settings, archived as "UserConfig.plist" in the account folder.
struct UserConfig {
  bool beepOnNewMsg = true;      // "beepim"
  bool vibrateOnNewMsg = true;   // "vibrateim"
  bool earphoneMode = false;     // "earphoneim"
  bool orgSetting = false;       // not archived: the preference "orgSetting" holds it

  // The archive's three booleans.
  platform::PlistDict encode() const;
  // A record from an archive: a missing key reads as false (the defaults do
  // not apply on this path); `orgSetting` is false.
  static UserConfig decode(const platform::PlistDict& archive);

  bool operator==(const UserConfig&) const = default;
};

inline constexpr const char* kUserConfigKeyBeep = "beepim";
inline constexpr const char* kUserConfigKeyVibrate = "vibrateim";
inline constexpr const char* kUserConfigKeyEarphone = "earphoneim";

}  // namespace data
