#include "core/AppDelegate.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/AccountServices.h"
#include "core/ConnectionManager.h"
#include "core/LoginErrorCodes.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"

namespace core {

namespace n = notifications;

AppDelegate::~AppDelegate() = default;

void AppDelegate::attach(Collaborators collaborators) {
  observers_.clear();
  c_.reset();
  c_.emplace(std::move(collaborators));
}

void AppDelegate::detach() {
  observers_.clear();
  c_.reset();
}

std::optional<LoginHandOff> AppDelegate::takeHandOff() {
  auto taken = std::move(handOff_);
  handOff_.reset();
  return taken;
}

// --- launch ---

void AppDelegate::applicationDidFinishLaunching() {
  if (!c_) return;
  setupConnectionObserver();
  c_->desktop.reachability.startNotifier([this] { reachabilityBeChanged(); });
  switchToLoginView();
}

void AppDelegate::setupConnectionObserver() {
  auto& centre = c_->notifications;
  auto notice = [this, &centre](const char* name, const char* text, NoticeStyle style,
                                std::optional<platform::Duration> shownFor) {
    observers_.push_back(centre.observe(name, [this, text, style, shownFor](const platform::Notification&) {
      showNotice(text, style, shownFor);
    }));
  };
  notice(n::kNetworkReconnectNotification, texts::kRetryToLogin, NoticeStyle::Dark, platform::seconds(1));
  notice(n::kNetworkConnectedNotification, texts::kLoginSuccessfully, NoticeStyle::Dark, platform::seconds(1));
  notice(n::kNetworkDisconnectedNotification, texts::kNoInternetConnection, NoticeStyle::Dark, std::nullopt);
  notice(n::kNetworkConnecteTimeoutNotification, texts::kWrongConnection, NoticeStyle::Error, std::nullopt);
  auto serverStop = [this, &centre](const char* name, bool isLogining) {
    observers_.push_back(centre.observe(name, [this, isLogining](const platform::Notification&) {
      showNotice(texts::kServerDisconnected, NoticeStyle::Dark, std::nullopt);
      c_->connection.disconnectFromServer();
      if (checkIfNetworkReachable()) {
        c_->connection.prepareToReconnectServer(isLogining);
      } else {
        // The monitor is a hint: attempts go on, seldom, until one connects
        // or the monitor reports the network back.
        c_->notifications.post(n::kNetworkDisconnectedNotification);
        c_->connection.retryWhileUnreachable();
      }
    }));
  };
  serverStop(n::kServerStopConnecteNotification, false);
  serverStop(n::kServerStopLoginingConnecteNotification, true);
}

void AppDelegate::showNotice(const char* text, NoticeStyle style, std::optional<platform::Duration> shownFor) {
  if (c_) c_->desktop.statusBar.show(platform::localized(text), style, shownFor);
}

// --- URL hand-off ---

namespace {

// An account as the server tells accounts apart: the part before "@", in lower case.
std::string loginName(const std::string& account) {
  std::string name = account.substr(0, account.find('@'));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char ch) { return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch); });
  return name;
}

}  // namespace

bool AppDelegate::applicationOpenURL(const std::string& url) {
  auto handOff = LoginHandOff::parse(url);
  if (!handOff) {
    // The URL is not logged: it may hold a password.
    LOG_WARN("login hand-off ignored: it needs an account, a password, a valid server address and a port");
    return true;
  }
  if (applicationCurrentView_ == CurrentViewMain) {
    // Signed in: the hand-off changes neither the session nor what the next
    // login screen shows. For another account the person is told how to
    // use it; for the signed-in one there is nothing to do.
    std::string signedIn = userAccount_.value_or("");
    if (c_) signedIn = c_->account.signedInAccount().value_or(signedIn);
    if (loginName(signedIn) != loginName(handOff->account)) {
      LOG_INFO("login hand-off for another account ignored while signed in");
      if (c_)
        c_->desktop.statusBar.show(
            platform::localizedWithValues(texts::kHandOffWhileSignedIn, {signedIn, handOff->account}),
            NoticeStyle::Dark, kHandOffNoticeTime);
    }
    return true;
  }
  // Held for the login screen, which logs in with it; what it remembers
  // becomes the link's only once that login succeeds.
  loginFromOtherApp_ = true;
  handOff_ = std::move(*handOff);
  if (c_) c_->notifications.post(n::kLoginFromOtherApp);
  return true;
}

// --- life cycle ---

void AppDelegate::applicationWillResignActive() {
  applicationState_ = ApplicationState::Inactive;
  if (c_) c_->notifications.post(n::kApplicationWillResignActiveNotification);
}

void AppDelegate::applicationDidBecomeActive() {
  applicationState_ = ApplicationState::Active;
  if (c_) c_->notifications.post(n::kApplicationDidBecomeActiveNotification);
}

void AppDelegate::applicationDidEnterBackground() {
  applicationState_ = ApplicationState::Background;
  if (!c_) return;
  auto& window = c_->desktop.window;
  auto task = std::make_shared<ApplicationWindow::BackgroundTaskId>(0);
  *task = window.beginBackgroundTask([this, task] {
    if (!c_) return;
    c_->connection.stopEnterBackgroundTimer();
    if (userStatus_ != UserStatusOffline) c_->connection.disconnectFromServer();
    c_->desktop.window.endBackgroundTask(*task);
  });
  c_->connection.setupEnterBackgroundTimer();
  c_->desktop.localNotices.setBadge(0);
}

void AppDelegate::applicationWillEnterForeground() {
  applicationState_ = ApplicationState::Inactive;
  if (!c_) return;
  c_->desktop.localNotices.cancelAll();
  c_->connection.setReconnectLoginCount(0);
  c_->connection.stopEnterBackgroundTimer();
  if (checkIfNetworkReachable())
    c_->connection.reconnectLoginServer();
  else
    c_->notifications.post(n::kNetworkDisconnectedNotification);
  c_->desktop.localNotices.setBadge(0);
}

void AppDelegate::applicationWillTerminate() {
  if (c_) c_->account.markUnfinishedMessagesFailed();
}

void AppDelegate::reachabilityBeChanged() {
  if (!c_) return;
  const bool reachable = c_->desktop.reachability.isInternetReachable();
  // Only losing or regaining the network acts: a move from one network that
  // reaches the server to another (another interface, a Wi-Fi roam) leaves
  // the session alone; should its connection be lost, that loss reports itself.
  if (reachable == isNetworkReachable_) return;
  if (reachable) {
    isNetworkReachable_ = true;
  } else {
    isNetworkReachable_ = false;
    if (c_->disconnectFileServer) c_->disconnectFileServer();
    c_->desktop.window.showAlert(platform::localized(texts::kNoInternetConnection),
                                 platform::localized(texts::kPleaseCheckTheNetwork),
                                 platform::localized(texts::kConfirm));
  }
  if (applicationCurrentView_ == CurrentViewLogin) return;
  if (isNetworkReachable_) {
    c_->connection.prepareToReconnect();
  } else {
    c_->connection.disconnectFromServer();
    // Should the monitor be wrong, an attempt now and then still gets back in.
    c_->connection.retryWhileUnreachable();
  }
}

// --- screens ---

void AppDelegate::presentLogin(bool fromLogout) {
  if (c_) c_->desktop.window.presentLoginScreen(fromLogout);
  applicationCurrentView_ = CurrentViewLogin;
}

void AppDelegate::switchToLoginView() { presentLogin(false); }

void AppDelegate::swithToLoginViewFromLoginout() { presentLogin(true); }

void AppDelegate::switchToMainController() {
  if (c_) c_->desktop.window.presentMainScreen();
  applicationCurrentView_ = CurrentViewMain;
}

void AppDelegate::resetTopView() {
  if (c_) c_->desktop.window.resetTopView();
}

bool AppDelegate::checkIfNetworkReachable() const {
  return !c_ || c_->desktop.reachability.isInternetReachable();
}

bool AppDelegate::checkIfNetworkUsingWifi() const { return !c_ || c_->desktop.reachability.isWifiReachable(); }

// --- notices ---

void AppDelegate::addLocalNotif(const std::string& text) {
  if (!c_ || applicationState_ == ApplicationState::Active) return;
  auto& notices = c_->desktop.localNotices;
  notices.postNow(text, notices.badge() + 1);
}

void AppDelegate::reconnectLoginRefused(std::int32_t code) {
  if (!c_) return;
  const std::string key = loginErrorTextKey(code);
  if (code == LoginErrorCodeRetryConnect) {
    // The reconnect tries again by itself.
    showNotice(key.c_str(), NoticeStyle::Error, std::nullopt);
    return;
  }
  LOG_WARN("reconnect: login refused with code " << code);
  c_->desktop.window.dismissAlerts();
  // A wrong password is not tried again by the login screen's automatic login.
  if (loginErrorRejectsCredentials(code))
    swithToLoginViewFromLoginout();
  else
    switchToLoginView();
  // One sentence, the server's code in brackets when the table has no sentence of its own for it.
  c_->desktop.window.showAlert(platform::localized(texts::kPrompt), loginErrorText(code),
                               platform::localized(texts::kConfirm));
  c_->account.endAccount();
}

void AppDelegate::showMultiLoginAlert() {
  if (!c_) return;
  c_->desktop.window.dismissAlerts();
  switchToLoginView();
  c_->desktop.window.showAlert(platform::localized(texts::kPrompt), platform::localized(texts::kKickedOff),
                               platform::localized(texts::kConfirm));
  c_->account.endAccount();
}

void AppDelegate::showFinishDownloadAttchement(const std::string& fileName) {
  std::size_t dot = fileName.rfind('.');
  std::string extension = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char ch) { return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch); });
  static constexpr std::array<const char*, 8> kQuiet = {"png", "bmp", "jpeg", "jpg", "aac", "wav", "mp3", "m4a"};
  if (std::find(kQuiet.begin(), kQuiet.end(), extension) != kQuiet.end()) return;
  if (!c_) return;
  c_->desktop.statusBar.show(platform::localized(texts::kAttachment) + "[" +
                                 platform::localized(texts::kDownloadedSuccessfully) + "]" + fileName,
                             NoticeStyle::Success, platform::seconds(2));
}

}  // namespace core
