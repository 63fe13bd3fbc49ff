#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/SharedInstance.h"

namespace core {

// The client status. Only `UserStatusOnline` lets queued commands leave.
enum UserStatus : std::uint64_t {
  UserStatusOffline = 0,
  UserStatusOnline = 1,
  UserStatusSigningIn = 2,
  UserStatusReconnecting = 3,
  UserStatusOfflineLogin = 4,  // main screen shown from stored data before the server answered
};

// The top-level screen.
enum CurrentView : std::uint64_t {
  CurrentViewLogin = 0,
  CurrentViewMain = 1,
};

// The application delegate's state that the whole client reads: the client
// status, the top-level screen and the credentials typed at login. Main
// thread only; nobody is told when a value changes, readers ask when they
// need it. Reached through `AppDelegate::shared()` while the composition root
// holds one.
class AppDelegate {
 public:
  static AppDelegate* shared() { return SharedInstance<AppDelegate>::get(); }

  std::uint64_t userStatus() const { return userStatus_; }
  // Written by the connection manager alone.
  void setUserStatus(std::uint64_t status) { userStatus_ = status; }
  bool isOnline() const { return userStatus_ == UserStatusOnline; }

  std::uint64_t applicationCurrentView() const { return applicationCurrentView_; }
  void setApplicationCurrentView(std::uint64_t view) { applicationCurrentView_ = view; }

  // Absent until a login sets them. The password stays in memory only.
  const std::optional<std::string>& userAccount() const { return userAccount_; }
  void setUserAccount(std::optional<std::string> account) { userAccount_ = std::move(account); }
  const std::optional<std::string>& userPassword() const { return userPassword_; }
  void setUserPassword(std::optional<std::string> password) { userPassword_ = std::move(password); }

  bool loginFromOtherApp() const { return loginFromOtherApp_; }
  void setLoginFromOtherApp(bool value) { loginFromOtherApp_ = value; }

 private:
  std::uint64_t userStatus_ = UserStatusOffline;
  std::uint64_t applicationCurrentView_ = CurrentViewLogin;
  std::optional<std::string> userAccount_;
  std::optional<std::string> userPassword_;
  bool loginFromOtherApp_ = false;
};

}  // namespace core
