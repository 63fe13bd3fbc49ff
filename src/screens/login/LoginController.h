#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/ConnectionDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "screens/login/LoginView.h"

namespace core {
class AppDelegate;
class ConnectionManager;
}  // namespace core
namespace data {
class AppPrefsManager;
class MyUserManager;
class RememberedPassword;
}  // namespace data

namespace screens {

// The login screen's logic without its looks: restores the remembered
// account, password and server, logs in at once when automatic login is on
// or another program handed a login over, hands account, password and server
// to the application delegate and the preferences, asks the connection
// manager to sign in, and turns the outcome into notices; after a success it
// remembers the credentials and switches to the main screen. The screen's
// field checks and switches stay with the screen. Main thread only.
class LoginController : public core::ConnectionDelegate {
 public:
  struct Services {
    core::AppDelegate& appDelegate;
    core::ConnectionManager& connection;
    platform::NotificationCenter& notifications;
    platform::Preferences& preferences;
    data::AppPrefsManager& prefs;
    data::MyUserManager& myUser;
    data::RememberedPassword& rememberedPassword;
  };

  static constexpr const char* kDefaultPort = "6660";
  static constexpr platform::Duration kSuccessTime = platform::Duration(1500);
  static constexpr platform::Duration kErrorTime = platform::Duration(1600);
  static constexpr platform::Duration kServerStopTime = platform::Duration(1500);

  // `isLogout`: the screen shown after a logout, which logs in by itself
  // neither automatically nor by hand-off.
  LoginController(LoginView& view, Services services, bool isLogout);
  ~LoginController() override;
  LoginController(const LoginController&) = delete;
  LoginController& operator=(const LoginController&) = delete;

  void viewDidLoad();
  void viewWillAppear();
  void viewDidAppear();
  void viewWillDisappear();

  // The login button, once the screen's checks have passed.
  void login(const std::string& account, const std::string& password, const std::string& serverIP,
             const std::string& serverPort);

  bool isLogout() const { return isLogout_; }
  const LoginFields& fields() const { return fields_; }

  // ConnectionDelegate
  void connectionManagerDidSignIn(core::ConnectionManager& manager) override;
  void connectionManagerFailedWithError(core::ConnectionManager& manager, std::int32_t code) override;
  void connectionManagerTimeroutWithCommand(core::ConnectionManager& manager, std::int32_t command) override;

 private:
  void automaticLogin();
  void loginActionFromOtherApp();
  void handOver(bool withFileAndDocServers);
  void goLogin();

  LoginView& view_;
  Services s_;
  bool isLogout_;
  LoginFields fields_;
  std::vector<platform::ObserverToken> observers_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace screens
