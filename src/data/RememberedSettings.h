#pragma once
#include <optional>
#include <string>

#include "platform/Preferences.h"

namespace data {

struct UserConfig;

// The login values and switches remembered in the phone's preferences, by
// their system keys. The password is not among them: it belongs in the
// SecretStore and this class has no way to write it.
class RememberedSettings {
 public:
  explicit RememberedSettings(platform::Preferences& preferences) : prefs_(preferences) {}

  std::optional<std::string> account() const;
  void setAccount(const std::string& account);
  std::optional<std::string> serverIP() const;
  void setServerIP(const std::string& address);
  std::optional<std::string> serverPort() const;  // kept as text
  void setServerPort(const std::string& port);
  std::optional<std::string> userIP() const;      // the last address typed on the server screen
  void setUserIP(const std::string& address);
  std::optional<std::string> deviceToken() const;
  void setDeviceToken(const std::string& token);

  // The switches, kept as "1" / "0"; a missing key reads as `fallback`.
  bool isRememberPassword(bool fallback = true) const;
  void setIsRememberPassword(bool on);
  bool isAutomaticLogin(bool fallback = false) const;
  void setIsAutomaticLogin(bool on);

  // "orgSetting": any non-zero integer value means units before people.
  bool orgSetting() const;
  void setOrgSetting(bool on);
  // Copies "orgSetting" into the configuration before it is used.
  void loadOrgSetting(UserConfig& config) const;

 private:
  bool switchValue(const char* key, bool fallback) const;
  platform::Preferences& prefs_;
};

}  // namespace data
