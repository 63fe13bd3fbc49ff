#pragma once

namespace core {

// Keys of the phone's preferences (platform::Preferences), spelled as the
// system spells them. "isRememberPassword", "isAutomaticLogin" and
// "orgSetting" hold the texts "1" or "0".
namespace prefkeys {
inline constexpr const char* kAccount = "korvexIMAccount";
inline constexpr const char* kServerIP = "korvexIMIP";
inline constexpr const char* kServerPort = "korvexIMPort";
inline constexpr const char* kIsRememberPassword = "isRememberPassword";
inline constexpr const char* kIsAutomaticLogin = "isAutomaticLogin";
inline constexpr const char* kDeviceToken = "deviceToken";
inline constexpr const char* kOrgSetting = "orgSetting";
inline constexpr const char* kUserIP = "userIP";
inline constexpr const char* kAppleLanguages = "AppleLanguages";
// The remembered password's name. It is a SecretStore key only: the password
// is never written to the preferences file.
inline constexpr const char* kPasswordSecret = "korvexIMPassword";
}  // namespace prefkeys

}  // namespace core
