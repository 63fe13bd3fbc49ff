#include "screens/login/LoginController.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/ConnectionManager.h"
#include "core/KvxBaseFun.h"
#include "core/LoginErrorCodes.h"
#include "core/NotificationNames.h"
#include "core/PreferenceKeys.h"
#include "core/ServerAddress.h"
#include "core/TextExtensions.h"
#include "core/Utf16.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "data/MyUserManager.h"
#include "data/RememberedPassword.h"
#include "data/RememberedSettings.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "screens/login/LoginChecks.h"

namespace screens {

namespace n = core::notifications;
namespace texts = core::texts;

LoginController::LoginController(LoginView& view, Services services, bool isLogout)
    : view_(view), s_(services), isLogout_(isLogout), retry_(services.loop) {}

LoginController::~LoginController() {
  if (s_.connection.loginViewDelegate() == this) s_.connection.setLoginViewDelegate(nullptr);
}

void LoginController::viewDidLoad() {
  count_ = 0;
  s_.connection.setLoginViewDelegate(this);
  data::RememberedSettings remembered(s_.preferences);
  // A missing switch reads as off, whatever the in-memory default.
  fields_.isRememberPassword = s_.prefs.isRememberPassword = remembered.isRememberPassword(false);
  fields_.isAutomaticLogin = s_.prefs.isAutomaticLogin = remembered.isAutomaticLogin(false);
  fields_.serverIP = remembered.serverIP().value_or(data::AppPrefsManager::kDefaultServerAddress);
  fields_.serverPort = remembered.serverPort().value_or(kDefaultPort);
  std::string account = core::blanksFromEscapes(remembered.account().value_or(""));
  // Shown because another device took the account: logging in by itself
  // would take it back, and the two would take it from each other for
  // ever. The person logs in with the button.
  bool automatic =
      !isLogout_ && !s_.prefs.isBeingMultiLogin && fields_.isAutomaticLogin && fields_.isRememberPassword;
  if (account.empty()) {
    view_.showFields(fields_);
    return;
  }
  fields_.account = account.substr(0, account.find('@'));
  fields_.password.clear();
  view_.showFields(fields_);
  if (!fields_.isRememberPassword) return;
  // The keyring answers later (up to an unlock prompt's time); the password
  // is given back only for the server and the account it was remembered
  // for, and used only while the screen still shows that server and that
  // account. What the person typed meanwhile stays, and once they typed or
  // pressed Login nothing logs in by itself.
  const std::string askedServerIP = fields_.serverIP, askedServerPort = fields_.serverPort;
  std::weak_ptr<int> alive = alive_;
  s_.rememberedPassword.recall(askedServerIP, askedServerPort, fields_.account,
                               [this, alive, automatic, askedServerIP,
                                askedServerPort](std::optional<std::string> password) {
                                 if (alive.expired() || !password) return;
                                 if (accountEdited_ || passwordEdited_ || fields_.serverIP != askedServerIP ||
                                     fields_.serverPort != askedServerPort)
                                   return;
                                 fields_.password = *password;
                                 keyringUnits_.assign(core::utf8ToUtf16(*password).size(), true);
                                 view_.showPassword(*password);
                                 if (automatic && !loginPressed_) automaticLogin();
                               });
}

void LoginController::forgetKeyringPassword() {
  // The remembered password belongs to the account and server it was
  // remembered with: another one must not log in with it, nor with it and
  // a few characters typed after it.
  const bool fromKeyring = std::find(keyringUnits_.begin(), keyringUnits_.end(), true) != keyringUnits_.end();
  keyringUnits_.clear();
  if (!fromKeyring) return;
  fields_.password.clear();
  view_.showPassword("");
}

void LoginController::viewWillAppear() {
  s_.connection.setLoginViewDelegate(this);
  observers_.clear();
  observers_.push_back(
      s_.notifications.observe(n::kServerStopLoginingConnecteNotification, [this](const platform::Notification&) {
        view_.showError(platform::localized(texts::kFailedToConnectToServer), kServerStopTime);
      }));
  observers_.push_back(s_.notifications.observe(n::kLoginFromOtherApp,
                                                [this](const platform::Notification&) { loginActionFromOtherApp(); }));
}

void LoginController::viewDidAppear() {
  if (s_.appDelegate.loginFromOtherApp() && !isLogout_) loginActionFromOtherApp();
}

void LoginController::viewWillDisappear() {
  retry_.cancelAll();
  view_.dismissProgress();
  observers_.clear();
  if (s_.connection.loginViewDelegate() == this) s_.connection.setLoginViewDelegate(nullptr);
}

// --- what the person does ---

void LoginController::actionLogin(const std::string& account, const std::string& password) {
  loginPressed_ = true;
  // The fields typed over or kept are the person's own from here on.
  beforeHandOff_.reset();
  if (auto alert = loginchecks::checkLogin(account, fields_.serverIP, fields_.serverPort,
                                           s_.appDelegate.checkIfNetworkReachable())) {
    view_.showAlert(alert->title, alert->message);
    return;
  }
  fields_.account = account;
  fields_.password = password;
  handOver();
  goLogin();
}

void LoginController::rememberPasswordTapped() {
  if (fields_.isRememberPassword) {
    fields_.isRememberPassword = fields_.isAutomaticLogin = false;
    writeSwitch(core::prefkeys::kIsAutomaticLogin, false);
    // Nothing may log in by itself with a password that is no longer kept.
    s_.rememberedPassword.forget();
  } else {
    fields_.isRememberPassword = true;
  }
  writeSwitch(core::prefkeys::kIsRememberPassword, fields_.isRememberPassword);
  view_.showSwitches(fields_.isRememberPassword, fields_.isAutomaticLogin);
}

void LoginController::automaticLoginTapped() {
  if (fields_.isAutomaticLogin) {
    fields_.isAutomaticLogin = false;
  } else {
    fields_.isAutomaticLogin = fields_.isRememberPassword = true;
    writeSwitch(core::prefkeys::kIsRememberPassword, true);
  }
  writeSwitch(core::prefkeys::kIsAutomaticLogin, fields_.isAutomaticLogin);
  view_.showSwitches(fields_.isRememberPassword, fields_.isAutomaticLogin);
}

void LoginController::writeSwitch(const char* key, bool on) {
  s_.prefs.isRememberPassword = fields_.isRememberPassword;
  s_.prefs.isAutomaticLogin = fields_.isAutomaticLogin;
  s_.preferences.setString(key, on ? "1" : "0");
  s_.preferences.synchronize();
}

void LoginController::fieldEdited(bool password, int location, int length, int inserted) {
  if (password) {
    // What the person types is theirs; what is left of the keyring's is not.
    passwordEdited_ = true;
    const auto size = static_cast<int>(keyringUnits_.size());
    const int from = std::clamp(location, 0, size);
    const int to = std::clamp(location + std::max(length, 0), from, size);
    keyringUnits_.erase(keyringUnits_.begin() + from, keyringUnits_.begin() + to);
    keyringUnits_.insert(keyringUnits_.begin() + from, static_cast<std::size_t>(std::max(inserted, 0)), false);
    return;
  }
  accountEdited_ = true;
  forgetKeyringPassword();
}

void LoginController::serverSettingFinished(const std::string& serverIP, const std::string& serverPort) {
  // Used at the next login; remembered only after a successful one.
  if (serverIP != fields_.serverIP || serverPort != fields_.serverPort) forgetKeyringPassword();
  fields_.serverIP = serverIP;
  fields_.serverPort = serverPort;
}

// --- logging in ---

void LoginController::automaticLogin() {
  handOver();
  goLogin();
}

void LoginController::loginActionFromOtherApp() {
  auto handOff = s_.appDelegate.takeHandOff();
  s_.appDelegate.setLoginFromOtherApp(false);
  // A hand-off missing any of its four parts was never taken.
  if (!handOff) return;
  // A link from a web page or a mail could name any server: where the
  // person has one, another one's link first says where it logs in.
  const std::optional<std::string> remembered = data::RememberedSettings(s_.preferences).serverIP();
  if (!remembered || remembered->empty() || core::serveraddress::sameServer(*remembered, handOff->serverIP)) {
    logInWithHandOff(*handOff);
    return;
  }
  LOG_INFO("login hand-off names another server than the remembered one; asking");
  std::weak_ptr<int> alive = alive_;
  view_.askQuestion(platform::localized(texts::kPrompt),
                    platform::localizedWithValues(texts::kHandOffToAnotherServer, {handOff->serverIP, *remembered}),
                    platform::localized(texts::kCancle), platform::localized(texts::kLogin),
                    [this, alive, handOff = *handOff](bool logIn) {
                      if (alive.expired() || !logIn) return;
                      logInWithHandOff(handOff);
                    });
}

void LoginController::logInWithHandOff(const core::LoginHandOff& handOff) {
  if (!beforeHandOff_) beforeHandOff_ = BeforeHandOff{fields_, keyringUnits_, accountEdited_, passwordEdited_};
  // Used as handed over: the connection manager cuts the account before "@".
  fields_.serverIP = handOff.serverIP;
  fields_.serverPort = handOff.serverPort;
  fields_.account = handOff.account;
  fields_.password = handOff.password;
  accountEdited_ = passwordEdited_ = true;  // a keyring answer leaves them
  keyringUnits_.clear();
  view_.showFields(fields_);
  handOver();
  goLogin();
}

void LoginController::restoreBeforeHandOff() {
  if (!beforeHandOff_) return;
  BeforeHandOff before = std::move(*beforeHandOff_);
  beforeHandOff_.reset();
  fields_ = std::move(before.fields);
  keyringUnits_ = std::move(before.keyringUnits);
  accountEdited_ = before.accountEdited;
  passwordEdited_ = before.passwordEdited;
  view_.showFields(fields_);
}

void LoginController::handOver() {
  s_.appDelegate.setUserAccount(fields_.account);
  s_.appDelegate.setUserPassword(fields_.password);
  // Every road to a login names the same server for files and documents.
  s_.prefs.loginServerIP = fields_.serverIP;
  s_.prefs.fileServerIP = fields_.serverIP;
  s_.prefs.docServerIP = fields_.serverIP;
  s_.prefs.imServerPort = core::KvxBaseFun::integerValue(fields_.serverPort);
}

void LoginController::goLogin() {
  loginPressed_ = true;
  retry_.cancelAll();
  view_.showProgress(platform::localized(texts::kLogining));
  s_.connection.setLoginViewDelegate(this);
  s_.connection.signIn();
}

// --- the outcome ---

void LoginController::connectionManagerDidSignIn(core::ConnectionManager&) {
  view_.showSuccess(platform::localized(texts::kLoginSuccessfully), kSuccessTime);
  auto& me = *s_.myUser.myUserInfo();
  me.password = s_.appDelegate.userPassword();
  data::RememberedSettings remembered(s_.preferences);
  remembered.setAccount(me.userAccount.value_or(""));
  remembered.setServerIP(fields_.serverIP);
  remembered.setServerPort(fields_.serverPort);
  s_.preferences.synchronize();
  // The password is kept (in the keyring, with its server and account)
  // only when the person asked for it.
  if (fields_.isRememberPassword) {
    s_.rememberedPassword.remember(me.password.value_or(""), fields_.serverIP, fields_.serverPort,
                                   me.userAccount.value_or(""), [](bool stored) {
                                     if (!stored) LOG_WARN("login: no keyring took the password; it is not remembered");
                                   });
  } else {
    s_.rememberedPassword.forget();
  }
  // The screen goes with this switch: nothing of it is used afterwards.
  LoginView& view = view_;
  s_.appDelegate.switchToMainController();
  view.dismissScreen();
}

void LoginController::connectionManagerFailedWithError(core::ConnectionManager&, std::int32_t code) {
  // Code 0: the notice stays until the time-out tells more.
  if (code == core::LoginErrorCodeConnectFailed) return;
  // A server code the table has no sentence for reads as the table's
  // sentence that names it; the code goes to the log as well.
  LOG_WARN("login refused with code " << code);
  view_.showError(core::loginErrorText(code), kErrorTime);
  // A link's login serves that link once: refused, it ends as any failure
  // does, so the fields show the person's own server, account and password
  // again at once, never the link's while a retry waits.
  if (code == core::LoginErrorCodeRetryConnect && !beforeHandOff_ && count_ < kMaxRetries) {
    ++count_;
    // The connection that carried the refusal closes as this call returns;
    // the new attempt is a whole sign-in of its own.
    retry_.after(kRetryDelay, [this] { goLogin(); });
    return;
  }
  restoreBeforeHandOff();
}

void LoginController::connectionManagerTimeroutWithCommand(core::ConnectionManager&, std::int32_t) {
  view_.showError(platform::localized(texts::kLoginTimeout), kErrorTime);
  restoreBeforeHandOff();
}

}  // namespace screens
