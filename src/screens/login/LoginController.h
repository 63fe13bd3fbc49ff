#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ConnectionDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"
#include "screens/login/LoginView.h"

namespace core {
class AppDelegate;
class ConnectionManager;
struct LoginHandOff;
}  // namespace core
namespace data {
class AppPrefsManager;
class MyUserManager;
class RememberedPassword;
}  // namespace data

namespace screens {

// The login screen's logic without its looks: restores the remembered
// account, password and server, checks what was typed, keeps the two
// switches and their keys, logs in at once when automatic login is on or
// another program handed a login over, hands account, password and server
// to the application delegate and the preferences, asks the connection
// manager to sign in, and turns the outcome into notices; after a success it
// remembers the credentials (the password only with "Remember Password" on)
// and switches to the main screen. Main thread only.
//
// A login handed over by another program serves that login only: the screen
// shows its values while it runs and remembers them only when it succeeds;
// when it fails or is refused the screen shows again what it showed before,
// so what the person types next goes where it went before. A hand-off naming
// another server (by host) than the remembered one is asked about first;
// refused, nothing changes and nothing connects.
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
    platform::RunLoop& loop;
  };

  static constexpr const char* kDefaultPort = "6660";
  static constexpr platform::Duration kSuccessTime = platform::Duration(1500);
  static constexpr platform::Duration kErrorTime = platform::Duration(1600);
  static constexpr platform::Duration kServerStopTime = platform::Duration(1500);
  // A refusal with code 929 asks for another try: a full sign-in once its
  // notice has gone, at most twice per screen.
  static constexpr platform::Duration kRetryDelay = platform::Duration(2000);
  static constexpr int kMaxRetries = 2;

  // `isLogout`: the screen shown after a logout, which logs in by itself
  // neither automatically nor by hand-off at appearance.
  LoginController(LoginView& view, Services services, bool isLogout);
  ~LoginController() override;
  LoginController(const LoginController&) = delete;
  LoginController& operator=(const LoginController&) = delete;

  void viewDidLoad();
  void viewWillAppear();
  void viewDidAppear();
  void viewWillDisappear();

  // The login button (and the password's return key) with the fields' texts:
  // the checks, then the sign-in; a failed check shows its alert and
  // changes nothing.
  void actionLogin(const std::string& account, const std::string& password);
  // The two switch buttons. Automatic login on turns remember password on;
  // remember password off turns automatic login off and forgets the
  // remembered password.
  void rememberPasswordTapped();
  void automaticLoginTapped();
  // The server settings screen's result. Another server than the one shown
  // drops a keyring answer still to come and clears a password field that
  // still holds characters the keyring filled.
  void serverSettingFinished(const std::string& serverIP, const std::string& serverPort);
  // The person edited the account or the password field (`length` UTF-16
  // units from `location` replaced by `inserted` units): a keyring answer
  // still to come is dropped and logs in by itself no more; an edit of the
  // account clears a password field that still holds characters the keyring
  // filled.
  void fieldEdited(bool password, int location = 0, int length = 0, int inserted = 0);

  bool isLogout() const { return isLogout_; }
  platform::Preferences& preferences() { return s_.preferences; }
  const LoginFields& fields() const { return fields_; }
  int retryCount() const { return count_; }

  // ConnectionDelegate
  void connectionManagerDidSignIn(core::ConnectionManager& manager) override;
  void connectionManagerFailedWithError(core::ConnectionManager& manager, std::int32_t code) override;
  void connectionManagerTimeroutWithCommand(core::ConnectionManager& manager, std::int32_t command) override;

 private:
  void automaticLogin();
  void loginActionFromOtherApp();
  void logInWithHandOff(const core::LoginHandOff& handOff);
  // A hand-off login ended without success: the screen as it was before it.
  void restoreBeforeHandOff();
  void handOver();
  void goLogin();
  void writeSwitch(const char* key, bool on);
  // Clears the password field while it holds characters the keyring filled.
  void forgetKeyringPassword();

  LoginView& view_;
  Services s_;
  bool isLogout_;
  LoginFields fields_;
  bool accountEdited_ = false;
  bool passwordEdited_ = false;
  // One entry per UTF-16 unit of the password field: whether the keyring
  // filled it. The field is the keyring's while any of them is left.
  std::vector<bool> keyringUnits_;
  bool loginPressed_ = false;
  // What the screen showed before a hand-off login under way.
  struct BeforeHandOff {
    LoginFields fields;
    std::vector<bool> keyringUnits;
    bool accountEdited = false;
    bool passwordEdited = false;
  };
  std::optional<BeforeHandOff> beforeHandOff_;
  int count_ = 0;  // refusals with code 929 retried by this screen
  platform::DelayedCalls retry_;
  std::vector<platform::ObserverToken> observers_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace screens
