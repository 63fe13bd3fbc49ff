#pragma once
#include <string>

namespace rtcsdk {

// The quality preset names a call may ask for.
inline constexpr const char* kQualityLow = "low";
inline constexpr const char* kQualityBase = "base";  // the inviting side
inline constexpr const char* kQualityNormal = "normal";
inline constexpr const char* kQualityHigh = "high";  // the invited side
inline constexpr const char* kQualitySuper = "super";
inline constexpr const char* kQualityUltra = "ultra";

// What the app wants of one call.
struct RtcParameter {
  bool audioOnly = false;
  int frameRate = 15;  // above 0: the camera is limited to this many frames per second
  std::string quality = kQualityBase;
};

// The same settings as handed to the media session.
struct SessionParameter {
  bool audioOnly = false;
  int frameRate = 15;
  std::string quality = kQualityBase;
};

}  // namespace rtcsdk
