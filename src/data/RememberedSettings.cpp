/*
 * Thin accessors over the preferences. Texts are read and written under fixed keys. Switches are
 * stored as "1" or "0" and read back through `AppPrefsManager::flagValue`, with a missing key
 * giving the caller's fallback.
 */
#include "data/RememberedSettings.h"

#include "core/PreferenceKeys.h"
#include "data/AppPrefsManager.h"
#include "data/UserConfig.h"

namespace data {

namespace keys = core::prefkeys;

std::optional<std::string> RememberedSettings::account() const { return prefs_.string(keys::kAccount); }
void RememberedSettings::setAccount(const std::string& v) { prefs_.setString(keys::kAccount, v); }
std::optional<std::string> RememberedSettings::serverIP() const { return prefs_.string(keys::kServerIP); }
void RememberedSettings::setServerIP(const std::string& v) { prefs_.setString(keys::kServerIP, v); }
std::optional<std::string> RememberedSettings::serverPort() const { return prefs_.string(keys::kServerPort); }
void RememberedSettings::setServerPort(const std::string& v) { prefs_.setString(keys::kServerPort, v); }
std::optional<std::string> RememberedSettings::userIP() const { return prefs_.string(keys::kUserIP); }
void RememberedSettings::setUserIP(const std::string& v) { prefs_.setString(keys::kUserIP, v); }
std::optional<std::string> RememberedSettings::deviceToken() const { return prefs_.string(keys::kDeviceToken); }
void RememberedSettings::setDeviceToken(const std::string& v) { prefs_.setString(keys::kDeviceToken, v); }

// The fallback applies only to a missing key. A value that is present is decided by `flagValue`
// alone, even when the fallback is true.
bool RememberedSettings::switchValue(const char* key, bool fallback) const {
  auto text = prefs_.string(key);
  if (!text) return fallback;
  return AppPrefsManager::flagValue(text) != 0;
}

bool RememberedSettings::isRememberPassword(bool fallback) const { return switchValue(keys::kIsRememberPassword, fallback); }
void RememberedSettings::setIsRememberPassword(bool on) { prefs_.setString(keys::kIsRememberPassword, on ? "1" : "0"); }
bool RememberedSettings::isAutomaticLogin(bool fallback) const { return switchValue(keys::kIsAutomaticLogin, fallback); }
void RememberedSettings::setIsAutomaticLogin(bool on) { prefs_.setString(keys::kIsAutomaticLogin, on ? "1" : "0"); }

// A missing key reads as off.
bool RememberedSettings::orgSetting() const { return switchValue(keys::kOrgSetting, false); }
void RememberedSettings::setOrgSetting(bool on) { prefs_.setString(keys::kOrgSetting, on ? "1" : "0"); }
// Copies the value at the time of the call; after `setOrgSetting`, the configuration follows only
// if this is called again.
void RememberedSettings::loadOrgSetting(UserConfig& config) const { config.orgSetting = orgSetting(); }

}  // namespace data
