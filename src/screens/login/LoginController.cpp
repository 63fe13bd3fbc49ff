#include "screens/login/LoginController.h"

#include "core/AppDelegate.h"
#include "core/ConnectionManager.h"
#include "core/KvxBaseFun.h"
#include "core/LoginErrorCodes.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "data/LoginReply.h"
#include "data/MyUserManager.h"
#include "data/RememberedPassword.h"
#include "data/RememberedSettings.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "core/TextExtensions.h"

namespace screens {

namespace n = core::notifications;
namespace texts = core::texts;

LoginController::LoginController(LoginView& view, Services services, bool isLogout)
    : view_(view), s_(services), isLogout_(isLogout) {}

LoginController::~LoginController() {
  if (s_.connection.loginViewDelegate() == this) s_.connection.setLoginViewDelegate(nullptr);
}

void LoginController::viewDidLoad() {
  s_.connection.setLoginViewDelegate(this);
  data::RememberedSettings remembered(s_.preferences);
  // A missing switch reads as off, whatever the in-memory default.
  fields_.isRememberPassword = s_.prefs.isRememberPassword = remembered.isRememberPassword(false);
  fields_.isAutomaticLogin = s_.prefs.isAutomaticLogin = remembered.isAutomaticLogin(false);
  fields_.serverIP = remembered.serverIP().value_or(data::AppPrefsManager::kDefaultServerAddress);
  fields_.serverPort = remembered.serverPort().value_or(kDefaultPort);
  std::string account = core::blanksFromEscapes(remembered.account().value_or(""));
  bool automatic = !isLogout_ && fields_.isAutomaticLogin && fields_.isRememberPassword;
  if (account.empty()) {
    view_.showFields(fields_);
    return;
  }
  fields_.account = account.substr(0, account.find('@'));
  fields_.password.clear();
  if (!fields_.isRememberPassword) {
    view_.showFields(fields_);
    return;
  }
  // The keyring answers later; the password is given back only for the
  // server it was remembered for.
  std::weak_ptr<int> alive = alive_;
  s_.rememberedPassword.recall(fields_.serverIP, fields_.serverPort,
                               [this, alive, automatic](std::optional<std::string> password) {
                                 if (alive.expired()) return;
                                 if (password) fields_.password = *password;
                                 view_.showFields(fields_);
                                 // Without a password for this server there is nothing to log in with.
                                 if (automatic && password) automaticLogin();
                               });
}

void LoginController::viewWillAppear() {
  s_.connection.setLoginViewDelegate(this);
  observers_.clear();
  observers_.push_back(
      s_.notifications.observe(n::kServerStopLoginingConnecteNotification, [this](const platform::Notification&) {
        view_.showError(platform::localized(texts::kFailedToConnectToServer), kServerStopTime);
      }));
  observers_.push_back(s_.notifications.observe(
      n::kLoginFromOtherApp, [this](const platform::Notification&) { loginActionFromOtherApp(); }));
}

void LoginController::viewDidAppear() {
  if (s_.appDelegate.loginFromOtherApp() && !isLogout_) loginActionFromOtherApp();
}

void LoginController::viewWillDisappear() {
  view_.dismissProgress();
  observers_.clear();
  if (s_.connection.loginViewDelegate() == this) s_.connection.setLoginViewDelegate(nullptr);
}

void LoginController::login(const std::string& account, const std::string& password, const std::string& serverIP,
                            const std::string& serverPort) {
  fields_.account = account;
  fields_.password = password;
  fields_.serverIP = serverIP;
  fields_.serverPort = serverPort;
  handOver(true);
  goLogin();
}

void LoginController::automaticLogin() {
  handOver(false);
  goLogin();
}

void LoginController::loginActionFromOtherApp() {
  auto handOff = s_.appDelegate.takeHandOff();
  s_.appDelegate.setLoginFromOtherApp(false);
  if (!handOff) return;
  // Used as handed over: the connection manager cuts the account before "@".
  fields_.serverIP = handOff->serverIP;
  fields_.serverPort = handOff->serverPort;
  fields_.account = handOff->account;
  fields_.password = handOff->password;
  view_.showFields(fields_);
  handOver(false);
  goLogin();
}

void LoginController::handOver(bool withFileAndDocServers) {
  s_.appDelegate.setUserAccount(fields_.account);
  s_.appDelegate.setUserPassword(fields_.password);
  s_.prefs.loginServerIP = fields_.serverIP;
  s_.prefs.imServerPort = core::KvxBaseFun::integerValue(fields_.serverPort);
  if (withFileAndDocServers) {
    s_.prefs.fileServerIP = fields_.serverIP;
    s_.prefs.docServerIP = fields_.serverIP;
  }
}

void LoginController::goLogin() {
  view_.showProgress(platform::localized(texts::kLogining));
  s_.connection.setLoginViewDelegate(this);
  s_.connection.signIn();
}

void LoginController::connectionManagerDidSignIn(core::ConnectionManager&) {
  view_.showSuccess(platform::localized(texts::kLoginSuccessfully), kSuccessTime);
  auto& me = *s_.myUser.myUserInfo();
  me.password = s_.appDelegate.userPassword();
  data::RememberedSettings remembered(s_.preferences);
  remembered.setAccount(me.userAccount.value_or(""));
  // Remembered on every successful login, whatever the switches say; they
  // only decide whether the screen shows it and logs in by itself.
  s_.rememberedPassword.remember(me.password.value_or(""), fields_.serverIP, fields_.serverPort, [](bool stored) {
    if (!stored) LOG_WARN("login: no keyring took the password; it is not remembered");
  });
  remembered.setServerIP(fields_.serverIP);
  remembered.setServerPort(fields_.serverPort);
  // The screen goes with this switch: nothing of it is used afterwards.
  LoginView& view = view_;
  s_.appDelegate.switchToMainController();
  view.dismissScreen();
}

void LoginController::connectionManagerFailedWithError(core::ConnectionManager&, std::int32_t code) {
  // Code 0: the notice stays until the time-out tells more.
  if (code == core::LoginErrorCodeConnectFailed) return;
  view_.showError(platform::localized(core::loginErrorTextKey(code)), kErrorTime);
}

void LoginController::connectionManagerTimeroutWithCommand(core::ConnectionManager&, std::int32_t) {
  view_.showError(platform::localized(texts::kLoginTimeout), kErrorTime);
}

}  // namespace screens
